/*
 * Gives each bundle test its own temporary folder and runs the real client binary in it. SetUp
 * creates the folder, and TearDown deletes it with rm -rf. runClient builds one shell command,
 * sends standard output and error to files in that folder, then reads both back.
 */
#include "BundleRunFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace lantern_test {

void BundleRunTest::SetUp()
{
    // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array.
    char folder[] = "/tmp/lantern-bundle-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_root = folder;
}

void BundleRunTest::TearDown()
{
    const std::string command = "rm -rf '" + m_root + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

ClientRun BundleRunTest::runClient(const std::string& bundle, const std::string& size, int frames,
                                   const char* fixedDt, const std::string& screenshot)
{
    const std::string out = m_root + "/stdout.txt";
    const std::string err = m_root + "/stderr.txt";
    std::string command = std::string("'") + CLIENT_BINARY + "' --bundle '" + bundle + "' --documents '" + m_root +
                          "/Documents' --headless --size " + size + " --frames " + std::to_string(frames) +
                          " --debug-log";
    // Without --fixed-dt the client runs on real time.
    if (fixedDt)
        command += std::string(" --fixed-dt ") + fixedDt;
    if (!screenshot.empty())
        command += " --screenshot '" + screenshot + "'";
    command += " > '" + out + "' 2> '" + err + "'";
    ClientRun run;
    // This is the raw std::system result, so only a clean zero exit passes the callers' checks.
    run.status = std::system(command.c_str());
    run.log = readWholeFile(err);
    run.output = readWholeFile(out);
    return run;
}

}
