#ifndef TALVOK_BUSINESSMANAGER_H
#define TALVOK_BUSINESSMANAGER_H

// The business side of the platform layer: platform initialisation (first-start
// activation, the Documents resource version, the game's callback table, the delegate's
// connection), every login reply, the server-area list, the platform state, the calls the
// game makes that need the account server, and the start of the engine. Main thread,
// except the bodies of the background requests, which hand their results to the main queue.

#include <json/value.h>

#include <functional>
#include <string>

#include "Talvok_Singleton.h"

namespace CSJson = Json;

class BusinessManager
{
public:
    enum State
    {
        kStateNone = 0,
        kStateInitialising = 1,
        kStateRunning = 2,
        kStateLoggedOut = 3,
    };

    typedef std::function<void()> Task;

    static BusinessManager* shared() { return Talvok_Singleton<BusinessManager>::GetInstancePtr(); }

    void Init();
    // Settles the Documents resource folder, then queues the completion on the main queue.
    // Throws PlatformException "init error" when a version file can not be read or the
    // folder can not be made again.
    void UnzipRes(Task completion);
    int refreshDocRes();
    void AsyncAutoLogin(const std::string& authValue, int authValueType, const std::string& accessToken,
                        const std::string& appId, bool showProgress, Task success, Task fail);
    // Reads the whole reply before applying anything: throws PlatformException "json
    // error" when it is no object or its update information can not be read.
    void DealLoginInfo(const CSJson::Value& reply);
    // DealLoginInfo as every login path calls it: any exception of the handling is logged
    // and comes back as its reason, for the path's own failure; empty when applied.
    std::string HandleLoginReply(const CSJson::Value& reply);
    static void StartGame();
    void exit();
    void RunCallBack();
    void setCallBack(Task callBack) { m_callBack = std::move(callBack); }

    // The game's calls.
    std::string onAreaSelected(int areaId);
    int ChekcRoleName(const char* name);
    std::string serverPipeline(const char* path);
    void showAnnounce(int x, int y, int width, int height, bool vbar, bool hbar, int areaId, int type);
    void openMemberCenter();
    void CloseWebView();
    static void Init_PlatformCallBack();

    int state() const { return m_state; }
    void setState(int state) { m_state = state; }
    const std::string& gameAreas() const { return m_gameAreas; }

    // Back to the state at process start (tests, and a second run in one process).
    void reset();

private:
    void completeInit();

    int m_state = kStateNone;
    std::string m_gameAreas;
    Task m_callBack;
};

#endif
