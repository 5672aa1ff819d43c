// A bundle whose start.lua drives the game runtime, run by the client: it reads a data
// table naming the server, polls a platform event and exchanges one message with a local
// echo server, then ends the run itself.

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "BundleRunFixture.h"
#include "GameTestServer.h"

namespace {

class GameBundleRun : public lantern_test::BundleRunTest
{
protected:
    void SetUp() override
    {
        BundleRunTest::SetUp();
        m_bundle = m_root + "/bundle";
        const std::string copy = "mkdir -p '" + m_bundle + "/res/scripts' '" + m_bundle + "/res/data' && cp '" +
                                 GAME_BUNDLE + "/Info.plist' '" + m_bundle + "/' && cp '" + GAME_BUNDLE +
                                 "/res/scripts/start.lua' '" + m_bundle + "/res/scripts/'";
        ASSERT_EQ(std::system(copy.c_str()), 0);
        ASSERT_TRUE(m_server.start());
        m_server.setEcho(true);
        lantern_test::writeWholeFile(m_bundle + "/res/data/servers.csv",
                  "\xEF\xBB\xBFhost,port\r\n// the local echo server\r\n127.0.0.1," + std::to_string(m_server.port()) +
                      "\r\n");
    }

    void TearDown() override
    {
        m_server.stop();
        BundleRunTest::TearDown();
    }

    std::string m_bundle;
    GameTestServer m_server;
};

}

TEST_F(GameBundleRun, TheScriptReadsATablePollsAnEventAndTalksToTheServer)
{
    // The script ends the run once the echo is back; the frame limit is a hang guard only.
    const lantern_test::ClientRun run = runClient(m_bundle, "64x64", 600);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.log.find("LUA ERROR"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("table 2x2 127.0.0.1 " + std::to_string(m_server.port())), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("event 4 {\"isConnected\":0}"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("received 21 hello"), std::string::npos) << run.log;
    ASSERT_TRUE(m_server.waitForConnections(1, std::chrono::seconds(1)));
    EXPECT_EQ(m_server.received(0).substr(4), std::string("\x05\0\0\0hello", 9));
}
