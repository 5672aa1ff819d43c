#ifndef TALVOK_STORECHANNELSDK_H
#define TALVOK_STORECHANNELSDK_H

// The store channel's account SDK as the adapter drives it, and the callbacks it sends
// back (on the main thread). On Linux there is no such SDK: this base logs each call and
// never calls back.

#include <string>

class StoreChannelSdkDelegate
{
public:
    virtual ~StoreChannelSdkDelegate() = default;
    virtual void cancelUpdateCallBack() = 0;
    virtual void loginCallBack(const std::string& token) = 0;
    virtual void quickLogCallBack(const std::string& token) = 0;
    virtual void logOutCallBack() = 0;
};

class StoreChannelSdk
{
public:
    virtual ~StoreChannelSdk() = default;

    virtual void setDelegate(StoreChannelSdkDelegate* delegate);
    // Ends in cancelUpdateCallBack when no update is taken.
    virtual void checkUpdate();
    virtual void setLoginOption(int option);
    virtual void showLoginView();
    virtual void logout();
    virtual void showAccountSettings();
};

#endif
