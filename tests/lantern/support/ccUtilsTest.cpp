/*
 * Checks ccNextPOT against a table: 0 stays 0, powers of two map to themselves, and every other
 * value rounds up, including 2^30 + 1 to 2^31.
 */
#include <gtest/gtest.h>

#include "support/ccUtils.h"

using namespace lantern;

namespace {

TEST(NextPOT, GivesSmallestPowerOfTwoNotBelow)
{
    struct Case
    {
        unsigned long x;
        unsigned long expected;
    };
    const Case cases[] = {
        {0, 0},        {1, 1},        {2, 2},           {3, 4},
        {1000, 1024},  {1024, 1024},  {1025, 2048},     {(1ul << 30) + 1, 1ul << 31},
        {1ul << 31, 1ul << 31},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ccNextPOT(c.x), c.expected) << c.x;
}

}  // namespace
