// A bundle whose start.lua drives the game runtime, run by the client: it reads a data
// table naming the server, polls a platform event and exchanges one message with a local
// echo server, then ends the run itself.

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "GameTestServer.h"

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

void writeFile(const std::string& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

class GameBundleRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/lantern-game-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_root = folder;
        m_bundle = m_root + "/bundle";
        const std::string copy = "mkdir -p '" + m_bundle + "/res/scripts' '" + m_bundle + "/res/data' && cp '" +
                                 GAME_BUNDLE + "/Info.plist' '" + m_bundle + "/' && cp '" + GAME_BUNDLE +
                                 "/res/scripts/start.lua' '" + m_bundle + "/res/scripts/'";
        ASSERT_EQ(std::system(copy.c_str()), 0);
        ASSERT_TRUE(m_server.start());
        m_server.setEcho(true);
        writeFile(m_bundle + "/res/data/servers.csv",
                  "\xEF\xBB\xBFhost,port\r\n// the local echo server\r\n127.0.0.1," + std::to_string(m_server.port()) +
                      "\r\n");
    }

    void TearDown() override
    {
        m_server.stop();
        const std::string command = "rm -rf '" + m_root + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    std::string m_root;
    std::string m_bundle;
    GameTestServer m_server;
};

}

TEST_F(GameBundleRun, TheScriptReadsATablePollsAnEventAndTalksToTheServer)
{
    const std::string log = m_root + "/stderr.txt";
    // The script ends the run once the echo is back; the frame limit is a hang guard only.
    const std::string command = std::string("'") + CLIENT_BINARY + "' --bundle '" + m_bundle + "' --documents '" +
                                m_root + "/Documents' --headless --size 64x64 --frames 600 --debug-log > '" +
                                m_root + "/stdout.txt' 2> '" + log + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(log);
    const std::string err = readFile(log);
    EXPECT_EQ(err.find("LUA ERROR"), std::string::npos) << err;
    EXPECT_NE(err.find("table 2x2 127.0.0.1 " + std::to_string(m_server.port())), std::string::npos) << err;
    EXPECT_NE(err.find("event 4 {\"isConnected\":0}"), std::string::npos) << err;
    EXPECT_NE(err.find("received 21 hello"), std::string::npos) << err;
    ASSERT_TRUE(m_server.waitForConnections(1, std::chrono::seconds(1)));
    EXPECT_EQ(m_server.received(0).substr(4), std::string("\x05\0\0\0hello", 9));
}
