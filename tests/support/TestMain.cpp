// Test main shared by every test executable.
#include <gtest/gtest.h>

#include "support/EngineTestEnvironment.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    lantern_test::installEngineTestEnvironment();
    return RUN_ALL_TESTS();
}
