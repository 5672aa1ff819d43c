#ifndef LANTERN_TEST_BUNDLERUNFIXTURE_H
#define LANTERN_TEST_BUNDLERUNFIXTURE_H

// For the bundle tests: the real client run headless on a bundle for a fixed number of
// frames of a fixed time, in a temporary folder of its own per case.

#include <string>

#include <gtest/gtest.h>

#include "support/FileContents.h"

namespace lantern_test {

// What a client run left: its exit status, its debug log (standard error) and its standard
// output.
struct ClientRun
{
    int status = -1;
    std::string log;
    std::string output;
};

class BundleRunTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the client on the bundle with its Documents in the temporary folder, on a surface
    // of size ("320x480") for frames of fixedDt seconds (real time when null), saving the last
    // frame to screenshot (when not empty).
    ClientRun runClient(const std::string& bundle, const std::string& size, int frames, const char* fixedDt = nullptr,
                        const std::string& screenshot = std::string());

    std::string m_root;
};

}

#endif
