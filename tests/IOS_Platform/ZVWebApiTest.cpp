/*
 * Tests ZVWebApi against an AccountServerProcess, a local server whose journal records each
 * request's path and decoded parameters. startServer launches it, with optional switches, and
 * points the shared common data at its host. SetUp signs the shared session out and empties role
 * and area, and TearDown empties the common values, so tests share no state through the two
 * singletons. The cases cover each call's path and parameters, tokens and roles, how replies
 * decide success, server and transport errors, a missing common value and the raw pipeline.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "AccountServerProcess.h"
#include "PlatformException.h"
#include "ServiceException.h"
#include "ZVCommonData.h"
#include "ZVUserSession.h"
#include "ZVWebApi.h"

using lantern_test::AccountServerProcess;

namespace {

// Every call is expected to send each of these keys, whatever its own parameters are.
const char* const kCommonKeys[] = {"gameCode", "site",          "channel",     "appVersion", "gameVersion",
                                   "mode",     "uniqueKey",     "platform",    "model",      "systemVersion",
                                   "networkType", "appKey",     "sdkVersion",  "accessToken", "area"};

// A complete set of common values; appKey is present and empty, which differs from absent.
ZVCommonData::Values commonValues(const std::string& host)
{
    ZVCommonData::Values values;
    values.host = host;
    values.gameCode = "game01";
    values.site = "mobile_ios_pelk_tw";
    values.channel = "appstore";
    values.appVersion = "1.2.0";
    values.gameVersion = "7";
    values.uniqueKey = "0b5e3c44-1f0c-4ef2-9d43-2a1e5c7d9f10";
    values.platform = "ios";
    values.model = "iPhone Simulator";
    values.systemVersion = "6.1.0-13-amd64";
    values.networkType = "WIFI";
    values.appKey = "";
    values.sdkVersion = "1.0";
    return values;
}

class ZVWebApiTest : public ::testing::Test
{
protected:
    void startServer(const std::vector<std::string>& arguments = {})
    {
        // Replacing m_server destroys the previous server object. A failed ASSERT here leaves only
        // startServer, so the calling test goes on.
        m_server = std::make_unique<AccountServerProcess>(arguments);
        ASSERT_TRUE(m_server->running());
        ZVCommonData::sharedInstance()->setValues(commonValues(m_server->host()));
    }

    void SetUp() override
    {
        ZVUserSession* session = ZVUserSession::sharedInstance();
        session->clearSessionAndCache(false);
        session->setRoleId(std::nullopt);
        session->setRoleName(std::nullopt);
        session->setAreaId(0);
    }

    void TearDown() override { ZVCommonData::sharedInstance()->setValues(ZVCommonData::Values()); }

    Json::Value lastRequest()
    {
        const std::vector<Json::Value> journal = m_server->journal();
        // An empty journal gives a null value, whose fields read as empty strings, so checks fail
        // instead of crashing.
        return journal.empty() ? Json::Value() : journal.back();
    }

    std::unique_ptr<AccountServerProcess> m_server;
};

// Each call's path and own parameters, as the server decoded them.
struct CallCase
{
    const char* name;
    std::function<void(ZVWebApi&)> call;
    const char* path;
    std::vector<std::pair<std::string, std::string>> own;
};

TEST_F(ZVWebApiTest, EachCallPostsItsPathOwnAndCommonParameters)
{
    startServer();
    ZVWebApi().registerWithAuthValue("first", "pw");
    // Register runs before login, so the login case finds the account it made; the journal is
    // expected to show the password as ***.
    const CallCase cases[] = {
        {"active", [](ZVWebApi& api) { api.active(); }, "/user/active", {}},
        {"register", [](ZVWebApi& api) { api.registerWithAuthValue("a b+c~\xC3\xA9&=", "p w+%"); }, "/user/create",
         {{"authValue", "a b+c~\xC3\xA9&="}, {"passwd", "***"}}},
        {"login", [](ZVWebApi& api) { api.loginWithAuthValue("a b+c~\xC3\xA9&=", "p w+%"); }, "/user/login",
         {{"authValue", "a b+c~\xC3\xA9&="}, {"passwd", "***"}}},
        {"autoLogin", [](ZVWebApi& api) { api.autoLoginWithAuthValue("store-user", 3, "store-token", "app9"); },
         "/user/autoLogin",
         {{"authValue", "store-user"}, {"authValueType", "3"}, {"accessToken", "store-token"}, {"appId", "app9"}}},
    };
    for (const CallCase& c : cases)
    {
        ZVWebApi api;
        EXPECT_NO_THROW(c.call(api)) << c.name;
        const Json::Value request = lastRequest();
        EXPECT_EQ(request["path"].asString(), c.path) << c.name;
        for (const auto& own : c.own)
        {
            // The server's decoded value must equal the raw text, so escaping in transit is undone
            // exactly.
            EXPECT_EQ(request["params"][own.first].asString(), own.second) << c.name << " " << own.first;
        }
        for (const char* key : kCommonKeys)
        {
            EXPECT_TRUE(request["params"].isMember(key)) << c.name << " " << key;
        }
    }
}

TEST_F(ZVWebApiTest, SignedInCallsCarryTheSessionTokenAndRole)
{
    startServer();
    const Json::Value reply = ZVWebApi().registerWithAuthValue("player", "secret");
    ZVUserSession* session = ZVUserSession::sharedInstance();
    // The register reply's token and user id sign the session in.
    session->setAccessToken(reply["accessToken"].asString());
    session->setUserId(reply["userId"].asString());
    session->setAreaId(12);

    const Json::Value role = ZVWebApi().getRoleInfo();
    // A role lookup is expected to give a role id and a login sign.
    EXPECT_FALSE(role["roleId"].asString().empty());
    EXPECT_FALSE(role["loginSign"].asString().empty());
    // The area id is sent as text.
    EXPECT_EQ(lastRequest()["params"]["area"].asString(), "12");
    session->setRoleId(role["roleId"].asString());

    // The lambdas capture nothing; each request's roleId comes from the session set just above.
    const CallCase cases[] = {
        {"checkRoleName", [](ZVWebApi& api) { api.checkRoleName("\xE5\x90\x8D name"); }, "/game/check_role_name",
         {{"roleId", role["roleId"].asString()}, {"roleName", "\xE5\x90\x8D name"}}},
        {"share", [](ZVWebApi& api) { api.shareSuccess(); }, "/game/share", {{"roleId", role["roleId"].asString()}}},
    };
    for (const CallCase& c : cases)
    {
        ZVWebApi api;
        EXPECT_NO_THROW(c.call(api)) << c.name;
        const Json::Value request = lastRequest();
        EXPECT_EQ(request["path"].asString(), c.path) << c.name;
        EXPECT_EQ(request["params"]["accessToken"].asString(), reply["accessToken"].asString()) << c.name;
        for (const auto& own : c.own)
        {
            EXPECT_EQ(request["params"][own.first].asString(), own.second) << c.name << " " << own.first;
        }
    }
    // A taken name comes back as the server's error.
    try
    {
        // Checking the same name again is expected to fail.
        ZVWebApi().checkRoleName("\xE5\x90\x8D name");
        ADD_FAILURE() << "a taken name was accepted";
    }
    catch (const ServiceException& e)
    {
        EXPECT_NE(e.errorCode(), 0);
        EXPECT_EQ(e.reason(), "role name taken");
    }
}

TEST_F(ZVWebApiTest, CommonParametersCarryTheCommonDataAndSession)
{
    startServer();
    ZVWebApi().active();
    const Json::Value params = lastRequest()["params"];
    const ZVCommonData::Values common = commonValues(m_server->host());
    const std::pair<const char*, std::string> expected[] = {
        {"gameCode", *common.gameCode},       {"site", *common.site},
        {"channel", *common.channel},         {"appVersion", *common.appVersion},
        {"gameVersion", *common.gameVersion}, {"mode", "release"},
        {"uniqueKey", *common.uniqueKey},     {"platform", "ios"},
        {"model", *common.model},             {"systemVersion", *common.systemVersion},
        {"networkType", "WIFI"},              {"appKey", ""},
        {"sdkVersion", "1.0"},                {"accessToken", ""},
        {"area", "0"},
    };
    for (const auto& entry : expected)
    {
        EXPECT_EQ(params[entry.first].asString(), entry.second) << entry.first;
    }
    // No parameters beyond these 15; a signed-out session sends an empty token and area 0.
    EXPECT_EQ(params.size(), sizeof(expected) / sizeof(expected[0]));
}

TEST_F(ZVWebApiTest, TokenLoginsSendTheirOwnTokenOthersTheSessions)
{
    startServer();
    const Json::Value first = ZVWebApi().registerWithAuthValue("holder", "pw");
    ZVUserSession::sharedInstance()->setAccessToken(std::string("session-token"));

    // A token login sends the token it is given, not the session's, and gets back a new token for
    // the same account.
    const Json::Value rotated = ZVWebApi().loginWithAccessToken(first["accessToken"].asString(), 0);
    EXPECT_EQ(lastRequest()["params"]["accessToken"].asString(), first["accessToken"].asString());
    // authValueType goes as text, here 0.
    EXPECT_EQ(lastRequest()["params"]["authValueType"].asString(), "0");
    EXPECT_NE(rotated["accessToken"].asString(), first["accessToken"].asString());
    EXPECT_EQ(rotated["authValue"].asString(), "holder");

    // autoLogin also sends its own token.
    ZVWebApi().autoLoginWithAuthValue("store", 2, "given-token", "app");
    EXPECT_EQ(lastRequest()["params"]["accessToken"].asString(), "given-token");

    ZVWebApi().active();
    // Other calls carry the session's token.
    EXPECT_EQ(lastRequest()["params"]["accessToken"].asString(), "session-token");

    // The first token was rotated away.
    EXPECT_THROW(ZVWebApi().loginWithAccessToken(first["accessToken"].asString(), 0), ServiceException);
}

enum class Outcome
{
    Success,
    Service,
    JsonError,
};

struct FailureCase
{
    const char* name;
    std::vector<std::string> switches;
    Outcome outcome;
};

TEST_F(ZVWebApiTest, RepliesDecideBetweenSuccessAndFailure)
{
    // Each switch pair names a behaviour and the path that gets it; a missing returnStatus still
    // counts as success, while a bad escape or a reply that is not a JSON object throws a
    // PlatformException named json error.
    const FailureCase cases[] = {
        {"plain", {}, Outcome::Success},
        {"no returnStatus", {"--no-status", "/user/active"}, Outcome::Success},
        {"invalid escape", {"--invalid-escape", "/user/active"}, Outcome::JsonError},
        {"not an object", {"--non-object", "/user/active"}, Outcome::JsonError},
    };
    for (const FailureCase& c : cases)
    {
        // Each start replaces the previous case's server.
        startServer(c.switches);
        try
        {
            const Json::Value reply = ZVWebApi().active();
            EXPECT_EQ(c.outcome, Outcome::Success) << c.name;
            // A success must still be an object.
            EXPECT_TRUE(reply.isObject()) << c.name;
        }
        catch (const ServiceException& e)
        {
            EXPECT_EQ(c.outcome, Outcome::Service) << c.name << ": " << e.reason();
        }
        catch (const PlatformException& e)
        {
            EXPECT_EQ(c.outcome, Outcome::JsonError) << c.name;
            EXPECT_EQ(e.name(), "json error") << c.name;
            EXPECT_EQ(e.reason(), "json error") << c.name;
        }
    }
}

TEST_F(ZVWebApiTest, ServerErrorsThrowTheirCodeAndMessage)
{
    startServer();
    ZVWebApi().registerWithAuthValue("known", "right");
    struct Case
    {
        const char* name;
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {"wrong password", [] { ZVWebApi().loginWithAuthValue("known", "wrong"); }, "wrong account or password"},
        {"unknown account", [] { ZVWebApi().loginWithAuthValue("nobody", "right"); }, "wrong account or password"},
        {"taken account", [] { ZVWebApi().registerWithAuthValue("known", "x"); }, "account taken"},
        {"unknown token", [] { ZVWebApi().loginWithAccessToken("forged", 0); }, "token invalid"},
        {"signed-out role lookup", [] { ZVWebApi().getRoleInfo(); }, "token invalid"},
    };
    // The role lookup fails because SetUp left no token.
    for (const Case& c : cases)
    {
        try
        {
            c.call();
            ADD_FAILURE() << c.name << " succeeded";
        }
        catch (const ServiceException& e)
        {
            // The server's message is both errorMsg and name; a wrong password and an unknown
            // account share one message.
            EXPECT_NE(e.errorCode(), 0) << c.name;
            EXPECT_EQ(e.errorMsg(), c.message) << c.name;
            EXPECT_EQ(e.name(), c.message) << c.name;
        }
    }
}

TEST_F(ZVWebApiTest, TransportFailuresAreConnectErrors)
{
    // The silent server is the one case that waits out the silence limit: it reads the
    // request and never answers, and the call fails 10 s after it was sent (the request goes
    // at once over the loopback), not after libcurl's low-speed average has caught up.
    const std::pair<const char*, bool> cases[] = {{"refused connection", false}, {"silent server", true}};
    for (const auto& c : cases)
    {
        startServer(c.second ? std::vector<std::string>{"--silent", "/user/active"} : std::vector<std::string>{});
        if (!c.second)
        {
            // Starting and then dropping the server leaves its host with nothing listening, so the
            // connection is refused.
            const std::string host = m_server->host();
            m_server.reset();
            ZVCommonData::sharedInstance()->setValues(commonValues(host));
        }
        // The test times itself on the real steady clock.
        const auto sent = std::chrono::steady_clock::now();
        try
        {
            ZVWebApi().active();
            ADD_FAILURE() << c.first << ": the call succeeded";
        }
        catch (const ServiceException& e)
        {
            // Both transport failures surface with code 0 and reason connect error.
            EXPECT_EQ(e.errorCode(), 0) << c.first;
            EXPECT_EQ(e.reason(), "connect error") << c.first;
        }
        if (c.second)
        {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
            EXPECT_GE(seconds, 10.0);
            // The window allows up to 1 s of overhead past the 10 s silence limit.
            EXPECT_LT(seconds, 11.0);
            // One journal entry: the request arrived once and was not sent again.
            ASSERT_EQ(m_server->journal().size(), 1u);
        }
    }
}

TEST_F(ZVWebApiTest, AbsentCommonValueFailsBeforeSending)
{
    startServer();
    ZVCommonData::Values values = commonValues(m_server->host());
    // Only gameVersion is taken away, so the error must name it.
    values.gameVersion.reset();
    ZVCommonData::sharedInstance()->setValues(values);
    try
    {
        ZVWebApi().active();
        FAIL() << "a call without a game version was sent";
    }
    catch (const ServiceException&)
    {
        FAIL() << "a missing value is no server error";
    }
    catch (const PlatformException& e)
    {
        EXPECT_NE(e.reason().find("gameVersion"), std::string::npos) << e.reason();
    }
    // An empty journal shows the request never reached the server.
    EXPECT_TRUE(m_server->journal().empty());
}

TEST_F(ZVWebApiTest, PipelineReturnsTheRawReplyOfPathsOnTheServer)
{
    startServer();
    // Role and user id are set so the pipeline's request can be seen carrying them.
    ZVUserSession::sharedInstance()->setRoleId(std::string("77"));
    ZVUserSession::sharedInstance()->setUserId(std::string("5"));

    // A non-zero status comes back as text, unchecked.
    const std::optional<std::string> reply = ZVWebApi().serverPipelineForURL("/game/unknown");
    ASSERT_TRUE(reply.has_value());
    // The reply is checked only for the status text, since it comes back raw.
    EXPECT_NE(reply->find("\"returnStatus\": 1"), std::string::npos) << *reply;
    EXPECT_EQ(lastRequest()["path"].asString(), "/game/unknown");
    EXPECT_EQ(lastRequest()["params"]["roleId"].asString(), "77");
    EXPECT_EQ(lastRequest()["params"]["userId"].asString(), "5");

    const size_t sent = m_server->journal().size();
    // None of these is a path starting with a slash; each gives an empty reply and reaches no
    // server, as the unchanged journal count shows.
    for (const char* path : {"@evil.example/x", "game/x", "", "http://evil.example/x"})
    {
        const std::optional<std::string> refused = ZVWebApi().serverPipelineForURL(path);
        ASSERT_TRUE(refused.has_value()) << path;
        EXPECT_EQ(*refused, "") << path;
    }
    EXPECT_EQ(m_server->journal().size(), sent);
}

}
