// The demo bundle's whole road, run by the client executable headless against the local
// account server with the demo's config: the splash, the account form typed into by the
// demo's login script, the resource patch downloaded and unpacked, the game showing what the
// patch brought; then a second start that logs in by token and downloads nothing. The
// password is typed, never kept: no file the client writes and no line it logs holds it.

#include <gtest/gtest.h>
#include <json/reader.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "AccountServerProcess.h"
#include "support/ChildProcess.h"
#include "support/GLPixels.h"

using lantern_test::AccountServerProcess;

namespace {

// A run that takes longer than this is taken for a hang and killed.
const std::chrono::seconds kRunTimeout(180);
const char* const kFixedDt = "0.0333";
// Only a cap: the login script ends the run 60 frames into the game.
const char* const kFrameCap = "3000";
// The splash lasts 2 s of the frame clock, 60 frames: half-way it is alone on the screen.
const char* const kSplashFrames = "30";
const char* const kPatchRequest = "/patches/demo-2.zip";
const char* const kPasswordMark = "@password@";
const char* const kAgainScript = "wait-game\nwait 60\nquit\n";

struct ClientRun
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

class WholeRoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = lantern_test::makeTemporaryFolder();
        ASSERT_FALSE(m_root.empty());
        Json::Value config;
        std::istringstream source(lantern_test::readWholeFile(DEMO_SERVER_CONFIG));
        std::string errors;
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), source, &config, &errors)) << errors;
        m_password = config["accounts"][0]["passwd"].asString();
        ASSERT_FALSE(m_password.empty());
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    // The demo's login script with the password put in, as tools/run-client.sh writes it.
    std::string loginScript()
    {
        std::string text = lantern_test::readWholeFile(std::string(DEMO_BUNDLE) + "/login.ui");
        const size_t mark = text.find(kPasswordMark);
        EXPECT_NE(mark, std::string::npos);
        if (mark != std::string::npos)
        {
            text.replace(mark, std::string(kPasswordMark).size(), m_password);
        }
        return writeScript("login.ui", text);
    }

    std::string writeScript(const std::string& name, const std::string& text)
    {
        const std::string path = m_root + "/" + name;
        EXPECT_TRUE(lantern_test::writeWholeFile(path, text));
        return path;
    }

    // One start of the client on the demo bundle, its Documents and settings kept between
    // starts; the last frame goes to shot.
    ClientRun run(const AccountServerProcess& server, const std::vector<std::string>& extra, const std::string& shot,
                  const std::string& name)
    {
        std::vector<std::string> arguments = {
            CLIENT_BINARY, "--headless", "--bundle", DEMO_BUNDLE, "--documents", documents(), "--fixed-dt", kFixedDt,
            "--debug-log", "--screenshot", shot, "--account-server", "127.0.0.1:" + std::to_string(server.port())};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const lantern_test::ChildRun child = lantern_test::runChild(
            arguments, {"LANTERN_NETWORK", "ALSOFT_DRIVERS=null", "XDG_CONFIG_HOME=" + m_root + "/config"},
            m_root + "/" + name + ".out", m_root + "/" + name + ".err", kRunTimeout);
        return ClientRun{child.exitCode, child.out, child.err};
    }

    std::string documents() const { return m_root + "/Documents"; }

    static int requests(const AccountServerProcess& server, const std::string& path)
    {
        int count = 0;
        for (const Json::Value& request : server.journal())
        {
            count += request["path"].asString() == path ? 1 : 0;
        }
        return count;
    }

    // The files under a folder whose bytes hold the text.
    static std::vector<std::string> filesHolding(const std::string& folder, const std::string& text)
    {
        std::vector<std::string> found;
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        {
            if (it->is_regular_file() && lantern_test::readWholeFile(it->path().string()).find(text) != std::string::npos)
            {
                found.push_back(it->path().string());
            }
        }
        return found;
    }

    std::string m_root;
    std::string m_password;
};

TEST_F(WholeRoadTest, TheDemoLogsInTakesThePatchAndTheNextStartLogsInByToken)
{
    AccountServerProcess server({"--config", DEMO_SERVER_CONFIG});
    ASSERT_TRUE(server.running());

    const std::string firstShot = m_root + "/first.png";
    const ClientRun first = run(server, {"--frames", kFrameCap, "--ui-script", loginScript()}, firstShot, "first");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.out.find("platform: update view downloading"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("platform: update view unpacking patches"), std::string::npos) << first.out;
    EXPECT_EQ(requests(server, "/user/login"), 1);
    EXPECT_EQ(requests(server, kPatchRequest), 1);
    EXPECT_EQ(lantern_test::readWholeFile(documents() + "/res/version"), "2");
    // The archive stays where it was downloaded, in the update's own folder.
    EXPECT_TRUE(std::filesystem::exists(documents() + "/.update/downloads/demo-2.zip"));
    EXPECT_FALSE(std::filesystem::exists(documents() + "/demo-2.zip"));
    lantern_test::RGBAImage frame;
    ASSERT_TRUE(lantern_test::readPng(firstShot, &frame));
    EXPECT_TRUE(lantern_test::matchesReference(frame, "whole_road_game", 8));

    // The stored token signs in; the resources are at the patch's version, so nothing is
    // offered and the game shows the same.
    const std::string againShot = m_root + "/again.png";
    const ClientRun again =
        run(server, {"--frames", kFrameCap, "--ui-script", writeScript("again.ui", kAgainScript)}, againShot, "again");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(requests(server, "/user/tokenLogin"), 1);
    EXPECT_EQ(requests(server, "/user/login"), 1);
    EXPECT_EQ(requests(server, kPatchRequest), 1);
    EXPECT_EQ(again.out.find("platform: update view downloading"), std::string::npos) << again.out;
    ASSERT_TRUE(lantern_test::readPng(againShot, &frame));
    EXPECT_TRUE(lantern_test::matchesReference(frame, "whole_road_game", 8));

    EXPECT_EQ(filesHolding(documents(), m_password), std::vector<std::string>());
    EXPECT_EQ(filesHolding(m_root + "/config", m_password), std::vector<std::string>());
    for (const ClientRun* log : {&first, &again})
    {
        EXPECT_EQ(log->out.find(m_password), std::string::npos);
        EXPECT_EQ(log->err.find(m_password), std::string::npos);
    }
    // The server's journal masks it too.
    EXPECT_EQ(filesHolding(server.folder(), m_password), std::vector<std::string>());
}

TEST_F(WholeRoadTest, TheSplashShowsAloneForItsTwoSeconds)
{
    AccountServerProcess server({"--config", DEMO_SERVER_CONFIG});
    ASSERT_TRUE(server.running());
    const std::string shot = m_root + "/splash.png";
    const ClientRun result = run(server, {"--frames", kSplashFrames}, shot, "splash");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Nothing has been asked of the server yet.
    EXPECT_EQ(requests(server, "/user/active"), 0);
    lantern_test::RGBAImage frame;
    ASSERT_TRUE(lantern_test::readPng(shot, &frame));
    EXPECT_TRUE(lantern_test::matchesReference(frame, "whole_road_splash", 8));
}

TEST_F(WholeRoadTest, ClosingTheWindowDuringTheSplashEndsTheRunBeforeAnythingIsAsked)
{
    AccountServerProcess server({"--config", DEMO_SERVER_CONFIG});
    ASSERT_TRUE(server.running());
    // Past the splash's 60 frames, unless the close ends the run.
    const ClientRun result =
        run(server, {"--frames", "200", "--ui-script", writeScript("close.ui", "wait 5\nquit\n")},
            m_root + "/closed.png", "closed");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(requests(server, "/user/active"), 0);
    EXPECT_EQ(result.out.find("login form shown"), std::string::npos) << result.out;
}

TEST_F(WholeRoadTest, TheCommittedDemoFilesAreWhatTheToolsWrite)
{
    const std::string source = LANTERN_SOURCE_DIR;
    const std::string written = m_root + "/written";
    const std::string command = "python3 -B '" + source + "/tools/make-demo-patch.py' --out '" + written +
                                "/demo-2.zip' && python3 -B '" + source + "/tools/make-demo-assets.py' --out '" +
                                written + "/images' --fonts '" + written + "/fonts' --extensions '" + written +
                                "/extensions' --controls '" + written + "/controls' --screens '" + written + "/screens'";
    ASSERT_EQ(std::system(command.c_str()), 0);

    // The patch is stored, not deflated: the same bytes whatever zlib is installed.
    EXPECT_EQ(lantern_test::readWholeFile(written + "/demo-2.zip"),
              lantern_test::readWholeFile(source + "/tools/account-server/demo/patches/demo-2.zip"));
    const char* const pictures[] = {"Talvok_Splash640.png", "Login_Bg640.png", "Login_Logo640.png",
                                    "Update_Spinner.png"};
    for (const char* name : pictures)
    {
        SCOPED_TRACE(name);
        lantern_test::RGBAImage made;
        lantern_test::RGBAImage committed;
        ASSERT_TRUE(lantern_test::readPng(written + "/screens/" + name, &made));
        ASSERT_TRUE(lantern_test::readPng(std::string(DEMO_BUNDLE) + "/" + name, &committed));
        EXPECT_EQ(made.width, committed.width);
        EXPECT_EQ(made.height, committed.height);
        EXPECT_TRUE(made.pixels == committed.pixels);
    }
}

}
