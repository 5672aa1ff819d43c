#include <gtest/gtest.h>

#include "support/data_support/ccCArray.h"

using namespace lantern;

namespace {

TEST(ccArray, NewWithZeroCapacityHoldsOneSlot)
{
    ccArray* arr = ccArrayNew(0);
    EXPECT_EQ(1u, arr->max);
    CCObject a;
    ccArrayAppendObjectWithResize(arr, &a);
    EXPECT_EQ(1u, arr->max);
    ccArrayAppendObjectWithResize(arr, &a);
    EXPECT_EQ(2u, arr->max);
    ccArrayAppendObjectWithResize(arr, &a);
    EXPECT_EQ(4u, arr->max);
    EXPECT_EQ(4u, a.retainCount());
    ccArrayFree(arr);
    EXPECT_EQ(nullptr, arr);
    EXPECT_EQ(1u, a.retainCount());
}

TEST(ccArray, ShrinkKeepsOneSlotWhenEmpty)
{
    ccArray* arr = ccArrayNew(8);
    ccArrayShrink(arr);
    EXPECT_EQ(1u, arr->max);
    ccArrayShrink(arr);
    EXPECT_EQ(1u, arr->max);
    ccArrayFree(arr);
}

TEST(ccCArray, AppendKeepsAFreeSlot)
{
    ccCArray* arr = ccCArrayNew(1);
    int v = 0;
    ccCArrayAppendValue(arr, &v);
    EXPECT_EQ(1u, arr->num);
    EXPECT_EQ(2u, arr->max);
    ccCArrayFree(arr);
}

TEST(ccCArray, InsertDoublesWhenOneSlotWouldRemain)
{
    ccCArray* arr = ccCArrayNew(4);
    int values[4] = {0, 1, 2, 3};
    for (int i = 0; i < 3; ++i)
    {
        ccCArrayAppendValue(arr, &values[i]);
    }
    ASSERT_EQ(4u, arr->max);
    ccCArrayInsertValueAtIndex(arr, &values[3], 1);
    EXPECT_EQ(8u, arr->max);
    ASSERT_EQ(4u, arr->num);
    EXPECT_EQ(&values[0], arr->arr[0]);
    EXPECT_EQ(&values[3], arr->arr[1]);
    EXPECT_EQ(&values[1], arr->arr[2]);
    EXPECT_EQ(&values[2], arr->arr[3]);
    ccCArrayFree(arr);
}

TEST(ccCArray, RemoveValueTakesTheFirstOccurrenceKeepingOrder)
{
    ccCArray* arr = ccCArrayNew(2);
    int a = 0;
    int b = 1;
    ccCArrayAppendValue(arr, &a);
    ccCArrayAppendValue(arr, &b);
    ccCArrayAppendValue(arr, &a);
    ccCArrayRemoveValue(arr, &a);
    ASSERT_EQ(2u, arr->num);
    EXPECT_EQ(&b, arr->arr[0]);
    EXPECT_EQ(&a, arr->arr[1]);
    EXPECT_TRUE(ccCArrayContainsValue(arr, &a));
    ccCArrayRemoveValue(arr, &a);
    EXPECT_FALSE(ccCArrayContainsValue(arr, &a));
    ccCArrayRemoveAllValues(arr);
    EXPECT_EQ(0u, arr->num);
    ccCArrayFree(arr);
}

}
