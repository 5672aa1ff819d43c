#ifndef TALVOK_TALVOKDELEGATE_H
#define TALVOK_TALVOKDELEGATE_H

// The platform delegate: how a player logs in and out on this edition's channel. The base
// logs in against the account server itself, with the stored token or the login form;
// channel subclasses override it. The class in use is the one the property list's
// "Platform_Type" names in the registry of delegate classes. Main thread.

#include <functional>
#include <memory>
#include <string>

class TalvokDelegate
{
public:
    typedef std::function<void()> Task;
    typedef std::function<std::unique_ptr<TalvokDelegate>()> Factory;

    static const int kStoreChannelAuthValueType = 28;

    virtual ~TalvokDelegate() = default;

    // The registry: each class is made once, on its first use, and lives for the process.
    static void registerClass(const std::string& name, Factory factory);
    // The shared instance of the named class, or null when no class has that name.
    static TalvokDelegate* ShareSelf(const std::string& name);
    // The class "Platform_Type" names; null (a line logged) when there is none.
    static TalvokDelegate* GetNowDelegate();
    static void SetTouchEnable(bool enable);
    // Forgets the instances made so far (tests).
    static void purgeInstances();

    virtual void initConnection();
    virtual void login();
    virtual void PlatFormLoginout();
    void GameLoginout();
    virtual void EnterPlatformCenter() {}
    void autoLoginWithAuthValue(const std::string& authValue, int authValueType, const std::string& accessToken,
                                Task success, Task fail);

    bool isInInit() const;
    bool IsInRunning() const;
    virtual std::string getSDKVersion() const { return std::string(); }
    std::string getSDKUserId() const;
    std::string getCurrentAuthValue() const;
    std::string getDeviceId() const;
    std::string getRoleId() const;
    std::string getRoleName() const;
    std::string getAreaId() const;
    bool isDebug() const;
    std::string getModeValue() const;
    std::string getCurrentHost() const;
    int getAuthValueTypeByCurrentSite() const;
    std::string dealToken(const std::string& token, const std::string& userId, const std::string& appId) const;
    bool autoLoginAfterInit() const;

    void disableLoginBtn();
    void showProgress(const std::string& label);
    void closeProgress();
    void alertApplicationCloseTip(const std::string& message);
    void ExitApplication();
    void playVideo();

    virtual void onGameViewInited() {}
    virtual void showToolBar() {}
    virtual void setGameInfoDataSource() {}
    virtual void didFinishLaunchingWithOptions() {}
    virtual void applicationWillResignActive() {}
    virtual void applicationDidBecomeActive() {}
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void applicationWillTerminate() {}
    virtual bool handleUrl(const std::string&) { return true; }
    virtual bool openURL(const std::string&, const std::string&) { return true; }

    const std::string& appId() const { return m_appId; }
    void setAppId(const std::string& appId) { m_appId = appId; }

protected:
    std::string m_appId;

private:
    void presentLoginForm();

    // A token login in flight: another login then does nothing.
    bool m_tokenLoginRunning = false;
};

#endif
