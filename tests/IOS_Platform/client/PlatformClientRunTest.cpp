// Runs the client executable on a bundle that goes through the platform layer, against the
// local account server.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "AccountServerProcess.h"
#include "UpdateStaging.h"
#include "ZVCommonData.h"
#include "ZVWebApi.h"
#include "platform/linux/CCUserDefaultsStore.h"
#include "support/ChildProcess.h"
#include "support/GLPixels.h"
#include "support/ScopedClientFolders.h"

using lantern_test::AccountServerProcess;

namespace {

// A run that takes longer than this is taken for a hang and killed.
const std::chrono::seconds kRunTimeout(120);
const char* const kStartScript = "print('start.lua reached with ' .. tostring(#'x'))\n";

struct ClientRun
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

class PlatformClientRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = lantern_test::makeTemporaryFolder();
        m_bundle = m_root + "/bundle";
        std::filesystem::create_directories(m_bundle + "/res/scripts");
        std::filesystem::create_directories(m_root + "/Documents");
        // The session a previous run left is written here with the client's own store.
        m_clientFolders.reset(new lantern_test::ScopedClientFolders(m_root + "/Documents", m_root + "/config/lantern-client"));
        writeInfoPlist("");
        ASSERT_TRUE(lantern_test::writeWholeFile(m_bundle + "/res/version", "8"));
        ASSERT_TRUE(lantern_test::writeWholeFile(m_bundle + "/res/scripts/start.lua", kStartScript));
    }

    // The bundle's Info.plist with the extra entries given as XML.
    void writeInfoPlist(const std::string& extraEntries)
    {
        ASSERT_TRUE(lantern_test::writeWholeFile(
            m_bundle + "/Info.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>CFBundleVersion</key><string>1.0</string>"
            "<key>Platform_Type</key><string>TalvokDelegate</string>"
            "<key>GameSet</key><dict><key>gameCode</key><string>g1</string><key>site</key><string>test</string>"
            "<key>channel</key><string>c1</string><key>appVersion</key><string>1.0</string></dict>" +
                extraEntries + "</dict></plist>\n"));
    }

    void TearDown() override
    {
        m_clientFolders.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    std::string storePath() const { return m_root + "/config/lantern-client/" + lantern::CCUserDefaultsStore::kFileName; }

    std::optional<std::string> storedToken() const
    {
        lantern::CCUserDefaultsStore store(storePath());
        std::string token;
        if (!store.getString("ACCESSTOKEN", &token))
        {
            return std::nullopt;
        }
        return token;
    }

    // A session a previous run left: the token of a fresh account on the server.
    std::string storeSessionOf(const AccountServerProcess& server)
    {
        ZVCommonData::Values values;
        values.host = server.host();
        values.gameCode = values.site = values.channel = values.appVersion = values.gameVersion = "1";
        values.uniqueKey = values.platform = values.model = values.systemVersion = "x";
        values.networkType = values.appKey = values.sdkVersion = "1";
        ZVCommonData::sharedInstance()->setValues(values);
        const std::string token = ZVWebApi().registerWithAuthValue("player", "pw")["accessToken"].asString();
        ZVCommonData::sharedInstance()->setValues(ZVCommonData::Values());
        std::filesystem::create_directories(m_root + "/config/lantern-client");
        lantern::CCUserDefaultsStore store(storePath());
        store.setString("ACCESSTOKEN", token);
        store.setString("AUTHVALUE", "player");
        store.setString("AUTHVALUETYPE", "1");
        EXPECT_TRUE(store.synchronize());
        return token;
    }

    ClientRun run(int port, int frames = 30, const std::vector<std::string>& extraArguments = {},
                  const std::vector<std::string>& environment = {"LANTERN_NETWORK"})
    {
        std::vector<std::string> arguments = {
            CLIENT_BINARY, "--headless", "--bundle", m_bundle, "--documents", m_root + "/Documents", "--frames",
            std::to_string(frames),
            "--fixed-dt", "0.02", "--debug-log", "--account-server", "127.0.0.1:" + std::to_string(port)};
        arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
        std::vector<std::string> changes = environment;
        changes.push_back("XDG_CONFIG_HOME=" + m_root + "/config");
        const lantern_test::ChildRun child =
            lantern_test::runChild(arguments, changes, m_root + "/stdout.txt", m_root + "/stderr.txt", kRunTimeout);
        return ClientRun{child.exitCode, child.out, child.err};
    }

    int requests(const AccountServerProcess& server, const std::string& path) const
    {
        int count = 0;
        for (const Json::Value& request : server.journal())
        {
            count += request["path"].asString() == path ? 1 : 0;
        }
        return count;
    }

    static bool reachedStart(const ClientRun& run) { return run.err.find("start.lua reached with 1") != std::string::npos; }

    std::string m_root;
    std::string m_bundle;
    std::unique_ptr<lantern_test::ScopedClientFolders> m_clientFolders;
};

TEST_F(PlatformClientRunTest, StoredTokenReachesTheGameAndIsRotated)
{
    AccountServerProcess server;
    ASSERT_TRUE(server.running());
    const std::string token = storeSessionOf(server);

    const ClientRun first = run(server.port());
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_TRUE(reachedStart(first)) << first.err;
    const std::optional<std::string> rotated = storedToken();
    ASSERT_TRUE(rotated.has_value());
    EXPECT_FALSE(rotated->empty());
    EXPECT_NE(*rotated, token);
    EXPECT_EQ(requests(server, "/user/active"), 1);
    EXPECT_EQ(lantern_test::readWholeFile(m_root + "/Documents/res/version"), "8");

    // The next start signs in with the rotated token and sends no activation.
    const ClientRun second = run(server.port());
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_TRUE(reachedStart(second)) << second.err;
    EXPECT_EQ(requests(server, "/user/active"), 1);
    EXPECT_EQ(requests(server, "/user/tokenLogin"), 2);
    EXPECT_NE(storedToken(), rotated);
}

struct FailedRunCase
{
    const char* name;
    std::vector<std::string> switches;
    bool forgedToken;
    bool serverStopped;
};

TEST_F(PlatformClientRunTest, FailedSignInLeavesTheGameUnstartedAndTheTokenAsItWas)
{
    const FailedRunCase cases[] = {
        {"rejected token", {}, true, false},
        {"refused connection", {}, false, true},
        {"broken reply", {"--invalid-escape", "/user/tokenLogin"}, false, false},
    };
    for (const FailedRunCase& c : cases)
    {
        TearDown();
        SetUp();
        auto server = std::make_unique<AccountServerProcess>(c.switches);
        ASSERT_TRUE(server->running());
        const int port = server->port();
        std::string token = storeSessionOf(*server);
        if (c.forgedToken)
        {
            lantern::CCUserDefaultsStore store(storePath());
            store.setString("ACCESSTOKEN", "forged");
            ASSERT_TRUE(store.synchronize());
            token = "forged";
        }
        if (c.serverStopped)
        {
            server.reset();
        }
        const ClientRun result = run(port);
        EXPECT_EQ(result.exitCode, 0) << c.name << "\n" << result.err;
        EXPECT_FALSE(reachedStart(result)) << c.name << "\n" << result.err;
        EXPECT_NE(result.out.find("login form shown"), std::string::npos) << c.name << "\n" << result.out;
        EXPECT_EQ(storedToken(), std::optional<std::string>(token)) << c.name;
    }
}

TEST_F(PlatformClientRunTest, AFolderAsTheDocumentsVersionEndsWithExitOne)
{
    // The activation is still in flight when the exception ends the run: the client waits
    // for it before the libraries under it are taken down.
    AccountServerProcess server({"--silent", "/user/active"});
    ASSERT_TRUE(server.running());
    std::filesystem::create_directories(m_root + "/Documents/res/version");
    const ClientRun result = run(server.port());
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("exception: version文件错误"), std::string::npos) << result.err;
    EXPECT_FALSE(reachedStart(result));
    EXPECT_EQ(requests(server, "/user/active"), 1);
}


TEST_F(PlatformClientRunTest, AnUpdateKilledWhileMovingIsFinishedBeforeTheStartReadsDocuments)
{
    // What a run killed half-way through moving a patch into Documents leaves: its journal,
    // one file moved, the version not yet.
    const std::string documents = m_root + "/Documents";
    ASSERT_TRUE(lantern_test::writeWholeFile(documents + "/res/version", "9"));
    ASSERT_TRUE(lantern_test::writeWholeFile(documents + "/res/a.txt", "old"));
    {
        UpdateStaging staging(documents);
        ASSERT_TRUE(staging.prepare());
        ASSERT_TRUE(lantern_test::writeWholeFile(staging.folder() + "/res/a.txt", "new"));
        ASSERT_TRUE(lantern_test::writeWholeFile(staging.folder() + "/res/version", "10"));
        int steps = 0;
        // The journal, a.txt set aside and moved: the kill comes before the fourth step.
        staging.setStepObserver([&steps] {
            if (++steps == 4)
            {
                throw std::runtime_error("killed");
            }
        });
        EXPECT_THROW(staging.commit(), std::runtime_error);
    }
    ASSERT_EQ(lantern_test::readWholeFile(documents + "/res/a.txt"), "new");
    ASSERT_EQ(lantern_test::readWholeFile(documents + "/res/version"), "9");

    AccountServerProcess server;
    ASSERT_TRUE(server.running());
    storeSessionOf(server);
    const ClientRun result = run(server.port());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(reachedStart(result)) << result.err;
    EXPECT_EQ(lantern_test::readWholeFile(documents + "/res/version"), "10");
    EXPECT_EQ(lantern_test::readWholeFile(documents + "/res/a.txt"), "new");
    EXPECT_FALSE(std::filesystem::exists(documents + "/.update/journal"));
    EXPECT_FALSE(std::filesystem::exists(documents + "/.update/backup"));
    // The login sends the version the finished move brought.
    int logins = 0;
    for (const Json::Value& request : server.journal())
    {
        if (request["path"].asString() == "/user/tokenLogin")
        {
            ++logins;
            EXPECT_EQ(request["params"]["gameVersion"].asString(), "10");
        }
    }
    EXPECT_EQ(logins, 1);
}

TEST_F(PlatformClientRunTest, AStalledPatchHoldsFixedFramesUntilItsSilenceLimitFailsIt)
{
    // The patch's first bytes come, then the server holds the transfer silent for a minute.
    // Fixed frames wait for the download's next bytes, so the frame after them is the same
    // on every machine; the silence limit (2 s here) ends the wait, failing the update, and
    // the run goes on to its frame limit with Documents as they were.
    const std::string patches = m_root + "/patches";
    std::filesystem::create_directories(patches);
    ASSERT_TRUE(lantern_test::writeWholeFile(patches + "/p9.zip", std::string(4096, 'z')));
    ASSERT_TRUE(lantern_test::writeWholeFile(
        m_root + "/server.json",
        "{\"update\": {\"folder\": \"" + patches + "\", \"patches\": [{\"version\": 9, \"file\": \"p9.zip\"}]}}"));
    AccountServerProcess server({"--config", m_root + "/server.json", "--patch-stall", "p9.zip:100"});
    ASSERT_TRUE(server.running());
    storeSessionOf(server);
    const ClientRun result = run(server.port(), 100, {}, {"LANTERN_NETWORK", "LANTERN_DOWNLOAD_STALL_SECONDS=2"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("update view downloading"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("update failed: a patch did not download"), std::string::npos) << result.out;
    EXPECT_FALSE(reachedStart(result)) << result.err;
    EXPECT_EQ(requests(server, "/patches/p9.zip"), 1);
    EXPECT_FALSE(std::filesystem::exists(m_root + "/Documents/.update/downloads/p9.zip"));
}

// A landscape picture: a gradient from left to right with a bright band along its top, so a
// picture turned or cut shows.
lantern_test::RGBAImage landscapePicture(uint8_t red, uint8_t blue)
{
    lantern_test::RGBAImage picture;
    picture.width = 96;
    picture.height = 64;
    for (int y = 0; y < picture.height; ++y)
    {
        for (int x = 0; x < picture.width; ++x)
        {
            const uint8_t shade = static_cast<uint8_t>(40 + x * 150 / picture.width);
            const bool band = y < 8;
            picture.pixels.insert(picture.pixels.end(),
                                  {band ? uint8_t(230) : red, shade, band ? uint8_t(230) : blue, 255});
        }
    }
    return picture;
}

// A bundle whose "Direction" is 1, with its splash, on a 960 x 640 surface: the splash, the
// account form and an alert laid out in the landscape surface (reviewed frames), backgrounds
// picked by the surface's sides as the portrait table names them, and every control of the
// form on screen and usable by taps, up to the game.
class LandscapeClientRunTest : public PlatformClientRunTest
{
protected:
    void SetUp() override
    {
        PlatformClientRunTest::SetUp();
        writeInfoPlist("<key>Direction</key><integer>1</integer><key>Show Talvok Splash</key><true/>");
        // The names a 640 x 960 screen takes, as a landscape game ships them.
        ASSERT_TRUE(lantern_test::writePng(landscapePicture(200, 60), m_bundle + "/Talvok_Splash640.png"));
        ASSERT_TRUE(lantern_test::writePng(landscapePicture(30, 160), m_bundle + "/Login_Bg640.png"));
    }

    // Frames on the landscape surface with a script; the last goes to shot.
    ClientRun runLandscape(int port, int frames, const std::string& script, const std::string& shot,
                           const std::vector<std::string>& environment = {"LANTERN_NETWORK"})
    {
        std::vector<std::string> arguments = {"--size", "960x640", "--screenshot", shot};
        if (!script.empty())
        {
            EXPECT_TRUE(lantern_test::writeWholeFile(m_root + "/run.ui", script));
            arguments.insert(arguments.end(), {"--ui-script", m_root + "/run.ui"});
        }
        return run(port, frames, arguments, environment);
    }

    ::testing::AssertionResult shotMatches(const std::string& shot, const std::string& reference)
    {
        lantern_test::RGBAImage frame;
        if (!lantern_test::readPng(shot, &frame))
        {
            return ::testing::AssertionFailure() << "no screenshot " << shot;
        }
        // Text is antialiased by FreeType; a few levels either way are the same picture.
        return lantern_test::matchesReference(frame, reference, 3);
    }
};

TEST_F(LandscapeClientRunTest, TheSplashTheFormAndAnAlertFillTheLandscapeSurface)
{
    AccountServerProcess server;
    ASSERT_TRUE(server.running());
    struct Case
    {
        const char* reference;
        int frames;
        const char* script;
        std::vector<std::string> environment;
    };
    const Case cases[] = {
        // Half-way through its two seconds (frames of 0.02 s) the splash is alone on the screen.
        {"screens_landscape_splash", 50, "", {"LANTERN_NETWORK"}},
        // A tap on no control puts the keyboard, and the caret, away.
        {"screens_landscape_form", 3000, "type loginAuthValueTF player\ntap-at 480 610\nwait 20\nquit\n",
         {"LANTERN_NETWORK"}},
        {"screens_landscape_alert", 150, "", {"LANTERN_NETWORK=off"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reference);
        const std::string shot = m_root + "/" + c.reference + ".png";
        const ClientRun result = runLandscape(server.port(), c.frames, c.script, shot, c.environment);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(shotMatches(shot, c.reference));
    }
}

TEST_F(LandscapeClientRunTest, EveryControlOfTheFormIsReachedByTapsUpToTheGame)
{
    AccountServerProcess server;
    ASSERT_TRUE(server.running());
    struct Case
    {
        const char* name;
        const char* script;
    };
    // Each step taps a control at its centre: one off the surface would never be hit.
    const Case cases[] = {
        {"register",
         "tap goRegisterBtn\nwait 30\ntap goLoginBtn\nwait 30\ntap goRegisterBtn\nwait 30\n"
         "type regAuthValueTF player\ntype regPasswordTF pw\ntap regBtn\nwait-game\nwait 5\nquit\n"},
        {"close and log in",
         "tap closeBtn\nwait 10\ntap-at 480 320\ntype loginAuthValueTF player\ntype loginpPasswordTF pw\n"
         "tap loginBtn\nwait-game\nwait 5\nquit\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        std::filesystem::remove_all(m_root + "/config", ignored);
        const ClientRun result = runLandscape(server.port(), 3000, c.script, m_root + "/game.png");
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(reachedStart(result)) << result.err;
    }
}

}
