/*
 * Tests the bounds of the two growable pointer arrays: ccArray, whose stored objects are retained,
 * and ccCArray, which stores raw pointers. Creating or growing past kMaxArrayCapacity is refused
 * with a message on stdout and leaves the record unchanged. Doubling stops at the limit, and a
 * record full at the limit takes no more entries. fillTo sets num directly, so each test must
 * bring num back down before freeing: either to 0, or to 1 with the one real object moved into
 * slot 0. Retain counts on a stack CCObject show that appends retain and freeing releases.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "cocoa/CCObject.h"
#include "support/data_support/ccCArray.h"

using namespace lantern;

namespace {

// Used to look for a phrase in the text captured from stdout.
bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// Pretends the first count slots are taken: they stay null, which the helpers skip when they
// release, so a record can be brought to the limit without millions of objects.
template <typename Record>
void fillTo(Record* arr, unsigned int count)
{
    arr->num = count;
}

TEST(ccArray, CapacitiesAboveTheLimitAreRefused)
{
    // Each capacity is one past the limit or far beyond it. Both kinds of array must return null,
    // and the capture spans both calls, so the message may come from either one.
    for (unsigned int capacity : {kMaxArrayCapacity + 1, 4000000000u, UINT_MAX})
    {
        testing::internal::CaptureStdout();
        ccArray* objects = ccArrayNew(capacity);
        ccCArray* values = ccCArrayNew(capacity);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(nullptr, objects) << capacity;
        EXPECT_EQ(nullptr, values) << capacity;
        EXPECT_TRUE(contains(log, "above the limit")) << log;
    }
    // The limit itself is accepted and allocated exactly, so only capacities strictly above it are
    // refused.
    ccArray* largest = ccArrayNew(kMaxArrayCapacity);
    ASSERT_NE(nullptr, largest);
    EXPECT_EQ(kMaxArrayCapacity, largest->max);
    ccArrayFree(largest);
}

TEST(ccArray, RoomBeyondTheLimitIsRefusedAndTheRecordKept)
{
    ccArray* arr = ccArrayNew(2);
    CCObject a;
    ASSERT_TRUE(ccArrayAppendObjectWithResize(arr, &a));
    testing::internal::CaptureStdout();
    // UINT_MAX extra would wrap num + extra around to a small value, and kMaxArrayCapacity extra
    // with num 1 lands one past the limit; both must be refused.
    EXPECT_FALSE(ccArrayEnsureExtraCapacity(arr, UINT_MAX));
    EXPECT_FALSE(ccArrayEnsureExtraCapacity(arr, kMaxArrayCapacity));
    EXPECT_TRUE(contains(testing::internal::GetCapturedStdout(), "above the limit"));
    // A refusal leaves max, num and the stored pointer untouched.
    EXPECT_EQ(2u, arr->max);
    ASSERT_EQ(1u, arr->num);
    EXPECT_EQ(&a, arr->arr[0]);
    // num 1 plus 100 extra needs 101 slots. max becomes 128, the first power of two at or above
    // 101, not 101 itself.
    EXPECT_TRUE(ccArrayEnsureExtraCapacity(arr, 100));
    EXPECT_EQ(128u, arr->max);
    ccArrayFree(arr);
    // A count back at 1 shows that the append retained a once and ccArrayFree released it once.
    EXPECT_EQ(1u, a.retainCount());
}

TEST(ccArray, DoublingStopsAtTheLimitAndAFullRecordStoresNothing)
{
    // Three quarters of the limit doubles to the limit itself, not past it.
    ccArray* arr = ccArrayNew(kMaxArrayCapacity / 4 * 3);
    ASSERT_NE(nullptr, arr);
    EXPECT_TRUE(ccArrayDoubleCapacity(arr));
    EXPECT_EQ(kMaxArrayCapacity, arr->max);

    CCObject a;
    // With num one below the limit, the append fills index kMaxArrayCapacity - 1 and retains a, so
    // num now equals max.
    fillTo(arr, kMaxArrayCapacity - 1);
    EXPECT_TRUE(ccArrayAppendObjectWithResize(arr, &a));
    testing::internal::CaptureStdout();
    // With num == max == limit, every growth path must fail, including appending the array to
    // itself, which would need num more slots.
    EXPECT_FALSE(ccArrayDoubleCapacity(arr));
    EXPECT_FALSE(ccArrayAppendObjectWithResize(arr, &a));
    EXPECT_FALSE(ccArrayInsertObjectAtIndex(arr, &a, 0));
    EXPECT_FALSE(ccArrayAppendArrayWithResize(arr, arr));
    EXPECT_TRUE(contains(testing::internal::GetCapturedStdout(), "limit"));
    EXPECT_EQ(kMaxArrayCapacity, arr->num);
    EXPECT_EQ(kMaxArrayCapacity, arr->max);
    // 2 is the object's own count plus the one successful append; the four refused calls retained
    // nothing.
    EXPECT_EQ(2u, a.retainCount());
    // Only the real object is left for the release walk.
    arr->arr[0] = arr->arr[kMaxArrayCapacity - 1];
    fillTo(arr, 1);
    ccArrayFree(arr);
    // Back at 1: the single release came from slot 0, and the slot at the end is no longer inside
    // num.
    EXPECT_EQ(1u, a.retainCount());
}

TEST(ccCArray, AFullRecordAtTheLimitStoresNothing)
{
    ccCArray* arr = ccCArrayNew(kMaxArrayCapacity);
    ASSERT_NE(nullptr, arr);
    int v = 0;
    // num is one below max, so exactly one slot is left for the next append.
    fillTo(arr, kMaxArrayCapacity - 1);
    testing::internal::CaptureStdout();
    // The last slot is still taken, though no free one can follow it.
    EXPECT_TRUE(ccCArrayAppendValue(arr, &v));
    EXPECT_EQ(&v, arr->arr[kMaxArrayCapacity - 1]);
    // Now num == max at the limit, so appending and inserting both fail and log.
    EXPECT_FALSE(ccCArrayAppendValue(arr, &v));
    EXPECT_FALSE(ccCArrayInsertValueAtIndex(arr, &v, 0));
    EXPECT_TRUE(contains(testing::internal::GetCapturedStdout(), "limit"));
    EXPECT_EQ(kMaxArrayCapacity, arr->num);
    // Slot 0 is still null, which shows the refused insert shifted nothing.
    EXPECT_EQ(nullptr, arr->arr[0]);
    fillTo(arr, 0);
    ccCArrayFree(arr);
}

TEST(ccArray, NewWithZeroCapacityHoldsOneSlot)
{
    // Capacity 0 is rounded up to one slot. The first append fits, and each later append into a
    // full array doubles max: 1, then 2, then 4.
    ccArray* arr = ccArrayNew(0);
    EXPECT_EQ(1u, arr->max);
    CCObject a;
    ccArrayAppendObjectWithResize(arr, &a);
    EXPECT_EQ(1u, arr->max);
    ccArrayAppendObjectWithResize(arr, &a);
    EXPECT_EQ(2u, arr->max);
    ccArrayAppendObjectWithResize(arr, &a);
    EXPECT_EQ(4u, arr->max);
    // 4 is the object's own count plus three appends; each duplicate is retained again.
    EXPECT_EQ(4u, a.retainCount());
    ccArrayFree(arr);
    // ccArrayFree also clears the caller's pointer, as this check shows.
    EXPECT_EQ(nullptr, arr);
    EXPECT_EQ(1u, a.retainCount());
}

TEST(ccArray, ShrinkKeepsOneSlotWhenEmpty)
{
    ccArray* arr = ccArrayNew(8);
    // An empty array shrinks to one slot, not zero, and a second shrink changes nothing.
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
    // Unlike ccArray, which fills up to max first, ccCArray grows as soon as an append would take
    // the last slot: one value in max 1 doubles max to 2.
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
    // With 3 of 4 slots used, only one free slot remains, so the insert doubles max to 8. Values
    // from index 1 on shift up by one.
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
    // Only the first &a, at index 0, is removed, and the rest shift down in order: [a, b, a]
    // becomes [b, a].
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

TEST(ccArray, IndexNearAGuessFallsBackToTheScan)
{
    CCObject a, b, absent;
    ccArray* arr = ccArrayNew(4);
    ccArrayAppendObject(arr, &a);
    ccArrayAppendObject(arr, &b);
    const struct
    {
        CCObject* object;
        unsigned int guess;
        unsigned int expected;
    } cases[] = {
        {&b, 1, 1}, {&b, 0, 1}, {&a, 7, 0}, {&a, CC_INVALID_INDEX, 0}, {&absent, 0, CC_INVALID_INDEX},
        {&absent, 2, CC_INVALID_INDEX},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ccArrayGetIndexOfObjectNear(arr, c.object, c.guess), c.expected) << "guess " << c.guess;
    }
    ccArrayFree(arr);
}

}
