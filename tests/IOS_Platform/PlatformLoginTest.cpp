/*
 * Runs login and logout through the platform layer against the local test server of
 * PlatformRoadTest, whose frame loop (runFrames, runUntil) drives queued work and whose recorders
 * count engine runs, updater checks, screens and statistics events. launch marks the first start
 * in user defaults and starts the platform manager; with a usable stored session this sends one
 * token login whose reply rotates the stored token and starts the game once. Helpers read the
 * stored token, drain queued game events and build a login reply. ScriptedStoreSdk plays the store
 * channel from a queue of tokens, so the adapter's turning of SDK logins into automatic logins can
 * be checked.
 */
#include <deque>
#include <sstream>

#include "BackgroundQueue.h"
#include "BusinessManager.h"
#include "JSONUtils.h"
#include "PlatForm_Manager.h"
#include "PlatformException.h"
#include "PlatformRoadFixture.h"
#include "TalvokDelegate.h"
#include "TalvokPlatform.h"
#include "TalvokRQManager.h"
#include "ZVCommonData.h"
#include "ZVCommonUtils.h"
#include "ZVUserSession.h"
#include "ZVWebApi.h"
#include "platform/linux/CCUserDefaultsStore.h"

using lantern_test::PlatformRoadTest;

namespace {

std::optional<std::string> storedToken()
{
    // An absent key gives nullopt; a cleared session leaves empty text, as the logout checks show.
    return ZVCommonUtils::getUserDefaultsForKey("ACCESSTOKEN");
}

std::vector<int> takeGameEvents()
{
    // GetCurrentEvent hands out one queued event per call until it returns null, so this drains
    // the queue; a first call throws away events left from setup.
    std::vector<int> events;
    while (PlatformEventInfo* event = TalvokPlatform::GetCurrentEvent())
    {
        events.push_back(event->eventType);
    }
    return events;
}

Json::Value loginReply(const std::string& token)
{
    // A successful reply in the shape DealLoginInfo reads: status 0, session keys, and areas and
    // update information held as JSON text inside strings.
    Json::Value reply(Json::objectValue);
    reply["returnStatus"] = 0;
    reply["userId"] = "5";
    reply["accessToken"] = token;
    reply["authValue"] = "player";
    reply["authValueType"] = 1;
    reply["gameAreaPropses"] = "[{\"areaId\": 1}]";
    reply["gameVersionInfos"] = "{\"appNeedUpdate\": false, \"resourceUpdateConfigs\": []}";
    return reply;
}

class PlatformLoginTest : public PlatformRoadTest
{
protected:
    void launch()
    {
        ZVCommonUtils::setUserDefaults("true", "FirstStart");
        Platform_Manager::sharePlatformManager()->didFinishLaunching();
    }
};

TEST_F(PlatformLoginTest, StoredTokenSignsInRotatesTheTokenAndStartsTheGameOnce)
{
    writeBundle();
    startServer();
    const std::string token = registerAccount("player");
    storeSession(token, "player", "1");
    launch();
    // The test stops here unless runUntil reports that the engine started.
    ASSERT_TRUE(runUntil([&] { return m_engine.runs > 0; }));

    // Exactly one token login is sent, and its reply replaces the stored token with a new one that
    // the session holds too.
    EXPECT_EQ(requestCount("/user/tokenLogin"), 1);
    const std::optional<std::string> rotated = storedToken();
    ASSERT_TRUE(rotated.has_value());
    EXPECT_NE(*rotated, token);
    EXPECT_EQ(ZVUserSession::sharedInstance()->accessToken(), rotated);
    EXPECT_EQ(BusinessManager::shared()->state(), BusinessManager::kStateRunning);
    EXPECT_EQ(m_updater.checks, 1);
    EXPECT_TRUE(m_screens.saw("progress 获取用户信息"));
    EXPECT_TRUE(m_screens.saw("progress closed"));
    EXPECT_FALSE(m_screens.saw("login form"));
    // The last request sent game version 8 as a parameter.
    EXPECT_EQ(m_server->journal().back()["params"]["gameVersion"].asString(), "8");

    // A later login reply (after a logout) only lets touches through again.
    BusinessManager::shared()->setState(BusinessManager::kStateLoggedOut);
    // With the state set to logged out, a new reply stores its token and areas and re-enables
    // touches, but neither checks for updates nor runs the engine again.
    BusinessManager::shared()->DealLoginInfo(loginReply("later"));
    runFrames(2);
    EXPECT_EQ(m_updater.checks, 1);
    EXPECT_EQ(m_engine.runs, 1);
    EXPECT_EQ(m_engine.touches, std::vector<bool>{true});
    EXPECT_EQ(storedToken(), std::optional<std::string>("later"));
    EXPECT_EQ(BusinessManager::shared()->gameAreas(), "[{\"areaId\": 1}]");
}

struct FailedTokenCase
{
    const char* name;
    std::vector<std::string> switches;
    bool serverUp;
    bool validToken;
};

TEST_F(PlatformLoginTest, FailedTokenLoginShowsTheFormAndKeepsTheToken)
{
    // Each case breaks the token login one way: the server rejects a forged token, the server is
    // gone, or a server switch makes its tokenLogin reply unparseable or not an object.
    const FailedTokenCase cases[] = {
        {"rejected token", {}, true, false},
        {"refused connection", {}, false, true},
        {"broken reply", {"--invalid-escape", "/user/tokenLogin"}, true, true},
        {"reply that is no object", {"--non-object", "/user/tokenLogin"}, true, true},
    };
    for (const FailedTokenCase& c : cases)
    {
        // TearDown then SetUp give each case a fresh fixture, since gtest runs them only once per
        // test.
        TearDown();
        SetUp();
        writeBundle();
        startServer(c.switches);
        const std::string token = c.validToken ? registerAccount("player") : std::string("forged");
        if (!c.serverUp)
        {
            // The token is registered first and the server then dropped, so the login meets a
            // refused connection with a token that would have been valid.
            m_server.reset();
        }
        storeSession(token, "player", "1");
        launch();
        ASSERT_TRUE(runUntil([&] { return m_screens.loginFormShown(); })) << c.name;
        runFrames(2);
        EXPECT_EQ(m_engine.runs, 0) << c.name;
        EXPECT_EQ(m_updater.checks, 0) << c.name;
        // A failed login keeps the stored token, leaves the state at initialising and still closes
        // the progress screen.
        EXPECT_EQ(storedToken(), std::optional<std::string>(token)) << c.name;
        EXPECT_EQ(BusinessManager::shared()->state(), BusinessManager::kStateInitialising) << c.name;
        EXPECT_TRUE(m_screens.saw("progress closed")) << c.name;
    }
}

struct StoredSessionCase
{
    const char* name;
    const char* token;
    const char* type;  // null: not stored
};

TEST_F(PlatformLoginTest, StoredSessionWithoutTokenOrTypeShowsTheFormWithoutARequest)
{
    // Each case stores a session lacking something a token login needs: a type of 0, no type, an
    // empty token, or a type that is not a number; none may send a request.
    const StoredSessionCase cases[] = {
        {"type 0", "tok", "0"},
        {"type absent", "tok", nullptr},
        {"empty token", "", "1"},
        {"type not a number", "tok", "x"},
    };
    for (const StoredSessionCase& c : cases)
    {
        TearDown();
        SetUp();
        writeBundle();
        startServer();
        storeSession(c.token, "player", c.type ? c.type : "");
        if (!c.type)
        {
            // storeSession wrote an empty type, so the key is removed to make it absent rather
            // than empty.
            lantern::CCUserDefaultsStore::standardStore()->removeKey("AUTHVALUETYPE");
        }
        launch();
        runFrames(2);
        EXPECT_TRUE(m_screens.loginFormShown()) << c.name;
        EXPECT_EQ(requestCount("/user/tokenLogin"), 0) << c.name;
    }
}

TEST_F(PlatformLoginTest, LoginDoesNothingWhileATokenLoginRunsOrTheFormIsUp)
{
    writeBundle();
    startServer();
    storeSession(registerAccount("player"), "player", "1");
    launch();
    runFrames(1);
    TalvokDelegate* delegate = TalvokDelegate::GetNowDelegate();
    ASSERT_NE(delegate, nullptr);
    // The token login of initConnection is in flight.
    delegate->login();
    delegate->login();
    ASSERT_TRUE(runUntil([&] { return m_engine.runs > 0; }));
    EXPECT_EQ(requestCount("/user/tokenLogin"), 1);

    // After the session is cleared, the first login shows the form and the second, with the form
    // up, shows it no second time.
    ZVUserSession::sharedInstance()->clearSessionAndCache(true);
    delegate->login();
    delegate->login();
    int forms = 0;
    for (const std::string& call : m_screens.calls)
    {
        forms += call.find("login form") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(forms, 1);
}

TEST_F(PlatformLoginTest, UnreadableUpdateInformationIsRefusedBeforeAnythingIsApplied)
{
    writeBundle();
    BusinessManager::shared()->setState(BusinessManager::kStateInitialising);
    ZVUserSession::sharedInstance()->setAccessToken(std::string("before"));
    for (const char* infos : {"{", "[1]", "\"text\""})
    {
        // Each reply's update information is broken text, an array or a string; DealLoginInfo must
        // throw a json error before changing the token, areas, state or updater.
        Json::Value reply = loginReply("after");
        reply["gameVersionInfos"] = infos;
        try
        {
            BusinessManager::shared()->DealLoginInfo(reply);
            ADD_FAILURE() << infos << " was applied";
        }
        catch (const PlatformException& e)
        {
            EXPECT_EQ(e.name(), "json error") << infos;
        }
        EXPECT_EQ(ZVUserSession::sharedInstance()->accessToken(), std::optional<std::string>("before")) << infos;
        EXPECT_EQ(BusinessManager::shared()->gameAreas(), "") << infos;
        EXPECT_EQ(BusinessManager::shared()->state(), BusinessManager::kStateInitialising) << infos;
        EXPECT_EQ(m_updater.checks, 0) << infos;
    }
    // A reply without update information or session keys applies what it has.
    Json::Value bare(Json::objectValue);
    // A reply with only an access token stores it, leaves the user id unset and still runs one
    // update check.
    bare["accessToken"] = "bare";
    BusinessManager::shared()->DealLoginInfo(bare);
    EXPECT_EQ(ZVUserSession::sharedInstance()->accessToken(), std::optional<std::string>("bare"));
    EXPECT_FALSE(ZVUserSession::sharedInstance()->userId().has_value());
    EXPECT_EQ(m_updater.checks, 1);
}

TEST_F(PlatformLoginTest, LogoutTable)
{
    writeBundle();
    TalvokDelegate* delegate = TalvokDelegate::GetNowDelegate();
    ASSERT_NE(delegate, nullptr);
    takeGameEvents();
    // Game logout acts only while running: it queues events 102 and 103 and moves to logged out,
    // while the other states stay as they are with no events.
    struct Case
    {
        int state;
        std::vector<int> events;
        int stateAfter;
    } cases[] = {
        {BusinessManager::kStateInitialising, {}, BusinessManager::kStateInitialising},
        {BusinessManager::kStateLoggedOut, {}, BusinessManager::kStateLoggedOut},
        {BusinessManager::kStateRunning, {102, 103}, BusinessManager::kStateLoggedOut},
    };
    for (const Case& c : cases)
    {
        BusinessManager::shared()->setState(c.state);
        delegate->GameLoginout();
        EXPECT_EQ(takeGameEvents(), c.events) << c.state;
        EXPECT_EQ(BusinessManager::shared()->state(), c.stateAfter) << c.state;
    }

    // Not running: the stored session goes and nothing else happens.
    storeSession("tok", "player", "1");
    // The session is loaded from the stored keys so platform logout has one to clear; outside
    // running it empties the stored token and auth value without showing the form or queuing
    // events.
    ZVUserSession::buildSessionFromCache();
    BusinessManager::shared()->setState(BusinessManager::kStateInitialising);
    delegate->PlatFormLoginout();
    EXPECT_EQ(storedToken(), std::optional<std::string>(""));
    EXPECT_EQ(ZVCommonUtils::getUserDefaultsForKey("AUTHVALUE"), std::optional<std::string>(""));
    EXPECT_FALSE(m_screens.loginFormShown());
    EXPECT_TRUE(takeGameEvents().empty());

    // Running: the game hears of it and the form comes up.
    BusinessManager::shared()->setState(BusinessManager::kStateRunning);
    // While running, platform logout also queues the game's logout events, shows the form and
    // moves to logged out.
    delegate->PlatFormLoginout();
    EXPECT_EQ(takeGameEvents(), (std::vector<int>{102, 103}));
    EXPECT_TRUE(m_screens.loginFormShown());
    EXPECT_EQ(BusinessManager::shared()->state(), BusinessManager::kStateLoggedOut);
}

TEST_F(PlatformLoginTest, AreaSelectionFetchesTheRoleAndKeepsWhatItStoredOnFailure)
{
    for (bool withSign : {true, false})
    {
        TearDown();
        SetUp();
        writeBundle();
        // The --omit switch makes the server leave loginSign out of its get_role reply, which the
        // second round expects to fail.
        startServer(withSign ? std::vector<std::string>{} : std::vector<std::string>{"--omit", "/game/get_role:loginSign"});
        const std::string token = registerAccount("player");
        ZVCommonData::sharedInstance()->initData();
        ZVCommonData::sharedInstance()->setGameVersion(std::string("8"));
        ZVUserSession::sharedInstance()->setAccessToken(token);
        ZVUserSession::sharedInstance()->setAuthValue(std::string("player"));
        BusinessManager::shared()->setState(BusinessManager::kStateRunning);

        // Selecting area 4 stores the area and role id on the session and sends six statistics
        // calls in order in both rounds; an empty role name is recorded as "roleName ".
        const std::string role = BusinessManager::shared()->onAreaSelected(4);
        EXPECT_EQ(ZVUserSession::sharedInstance()->areaId(), 4);
        const std::optional<std::string> roleId = ZVUserSession::sharedInstance()->roleId();
        ASSERT_TRUE(roleId.has_value());
        const std::vector<std::string> statistics = {"server 4",     "roleId " + *roleId, "roleName ",
                                                     "account player", "login player",    "register player"};
        EXPECT_EQ(m_statistics.calls, statistics);
        // With a sign the role comes back as JSON text holding the role id and sign; without one
        // the result is empty and the network error tip shows, yet the area and role id stay
        // stored.
        if (withSign)
        {
            const std::optional<Json::Value> parsedParsed = JSONUtils::buildWithString(std::string(role));
            ASSERT_TRUE(parsedParsed.has_value()) << role;
            const Json::Value& parsed = *parsedParsed;
            EXPECT_EQ(parsed["roleId"].asString(), *roleId);
            EXPECT_FALSE(parsed["loginSign"].asString().empty());
            EXPECT_FALSE(m_screens.saw("tip 网络连接错误"));
        }
        else
        {
            EXPECT_EQ(role, "");
            EXPECT_TRUE(m_screens.saw("tip 网络连接错误"));
        }
    }

    // Logged out: a new login starts instead, without a request.
    const size_t sent = m_server->journal().size();
    // Logged out, area selection returns empty text and shows the form; the journal keeps its
    // size, so no request went out.
    BusinessManager::shared()->setState(BusinessManager::kStateLoggedOut);
    EXPECT_EQ(BusinessManager::shared()->onAreaSelected(2), "");
    EXPECT_TRUE(m_screens.loginFormShown());
    EXPECT_EQ(m_server->journal().size(), sent);
}

// The store SDK's side, scripted: its update check is always cancelled and each login
// view hands over the next token of the script.
class ScriptedStoreSdk : public StoreChannelSdk
{
public:
    explicit ScriptedStoreSdk(std::deque<std::string> tokens) : m_tokens(std::move(tokens)) {}

    // The delegate is kept in a static so the test can reach it after the adapter has taken
    // ownership of the SDK.
    void setDelegate(StoreChannelSdkDelegate* delegate) override { s_delegate = delegate; }
    void checkUpdate() override { s_delegate->cancelUpdateCallBack(); }
    void setLoginOption(int option) override { s_calls.push_back("option " + std::to_string(option)); }
    // Each login view hands the next scripted token straight to the delegate; with the queue empty
    // it only records its call.
    void showLoginView() override
    {
        s_calls.push_back("login view");
        if (!m_tokens.empty())
        {
            const std::string token = m_tokens.front();
            m_tokens.pop_front();
            s_delegate->loginCallBack(token);
        }
    }
    void logout() override { s_calls.push_back("logout"); }

    static StoreChannelSdkDelegate* s_delegate;
    static std::vector<std::string> s_calls;

private:
    std::deque<std::string> m_tokens;
};

StoreChannelSdkDelegate* ScriptedStoreSdk::s_delegate = nullptr;
std::vector<std::string> ScriptedStoreSdk::s_calls;

TEST_F(PlatformLoginTest, StoreAdapterTurnsSdkLoginsIntoAutomaticLogins)
{
    // The statics outlive a single test, so the call log is cleared first.
    ScriptedStoreSdk::s_calls.clear();
    // The empty token is refused, so the SDK's login view comes back with the next one.
    TalvokDelegate::registerClass("ScriptedStore", [] {
        return std::make_unique<TalvokRQManager>(std::make_unique<ScriptedStoreSdk>(std::deque<std::string>{"", "store-1"}));
    });
    writeBundle("<key>Platform_Type</key><string>ScriptedStore</string>\n");
    startServer();
    launch();
    ASSERT_TRUE(runUntil([&] { return m_engine.runs > 0; }, 2000));

    const std::vector<std::string> sdkCalls = {"option 1", "login view", "option 1", "login view"};
    EXPECT_EQ(ScriptedStoreSdk::s_calls, sdkCalls);
    // Both tokens, the empty one included, reach the server as automatic logins; the last sends
    // auth value type 28 with store-1, an empty auth value and an empty app id.
    EXPECT_EQ(requestCount("/user/autoLogin"), 2);
    const Json::Value last = m_server->journal().back()["params"];
    EXPECT_EQ(last["authValueType"].asString(), "28");
    EXPECT_EQ(last["accessToken"].asString(), "store-1");
    EXPECT_EQ(last["authValue"].asString(), "");
    EXPECT_EQ(last["appId"].asString(), "");
    // The exact order of statistics events, in which 5 and 6 each occur twice.
    const std::vector<std::string> events = {"1", "2", "3", "5", "6", "5", "6", "11"};
    EXPECT_EQ(m_statistics.events, events);
    // The store's logins never store a token of their own beyond what the reply gave.
    EXPECT_EQ(ZVUserSession::sharedInstance()->values().authValueType, std::optional<std::string>("28"));

    // A quick login after that is one more automatic login; its reply only re-enables touches.
    ScriptedStoreSdk::s_delegate->quickLogCallBack("store-2");
    ASSERT_TRUE(runUntil([&] { return !m_engine.touches.empty(); }, 2000));
    EXPECT_EQ(requestCount("/user/autoLogin"), 3);
    EXPECT_EQ(m_engine.runs, 1);
    // Background work is drained before the test ends, so none of it runs against the torn-down
    // fixture.
    BackgroundQueue::sharedQueue()->waitUntilIdle();
}

}
