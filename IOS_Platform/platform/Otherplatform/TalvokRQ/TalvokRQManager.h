#ifndef TALVOK_TALVOKRQMANAGER_H
#define TALVOK_TALVOKRQMANAGER_H

// The platform delegate of the store channel: login, logout and the account screens go to
// the store's account SDK, and the SDK's login results become automatic logins against the
// account server (account type 28).

#include <memory>

#include "StoreChannelSdk.h"
#include "TalvokDelegate.h"

class TalvokRQManager : public TalvokDelegate, public StoreChannelSdkDelegate
{
public:
    static const char* const kClassName;

    // Uses the SDK given, or the logging base when none is.
    explicit TalvokRQManager(std::unique_ptr<StoreChannelSdk> sdk = nullptr);

    void initConnection() override;
    void login() override;
    void PlatFormLoginout() override;
    void EnterPlatformCenter() override;

    void cancelUpdateCallBack() override;
    void loginCallBack(const std::string& token) override;
    void quickLogCallBack(const std::string& token) override;
    void logOutCallBack() override;

private:
    std::unique_ptr<StoreChannelSdk> m_sdk;
};

#endif
