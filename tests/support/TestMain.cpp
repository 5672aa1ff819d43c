// Test main shared by every test executable.
#include <gtest/gtest.h>

#include "support/EngineTestEnvironment.h"
#include "support/GLLibraries.h"

int main(int argc, char** argv)
{
    lantern_test::keepGLLibrariesLoaded();
    ::testing::InitGoogleTest(&argc, argv);
    lantern_test::installEngineTestEnvironment();
    return RUN_ALL_TESTS();
}
