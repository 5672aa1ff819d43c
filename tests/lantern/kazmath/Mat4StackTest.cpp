/*
 * Tests km_mat4_stack directly through a fixture that initialises a fresh stack before each case
 * and releases it afterwards. The cases cover the starting capacity, growth in steps of fifty,
 * order and values surviving growth, pushing the stack's own top, refusing an empty pop, and
 * release. The cases read the struct's fields directly, so they depend on its layout as well as
 * its behaviour.
 */
#include <gtest/gtest.h>

#include "lantern/kazmath/KazmathExpectations.h"

using namespace lantern_test;

namespace {

class Mat4StackTest : public ::testing::Test
{
protected:
    void SetUp() override { km_mat4_stack_initialize(&stack); }
    void TearDown() override { km_mat4_stack_release(&stack); }

    km_mat4_stack stack;
};

TEST_F(Mat4StackTest, StartsEmptyWithRoomForThirty)
{
    EXPECT_EQ(stack.capacity, 30);
    EXPECT_EQ(stack.item_count, 0);
    EXPECT_EQ(stack.top, nullptr);
}

TEST_F(Mat4StackTest, GrowsByFiftyWhenAPushFillsItAndKeepsEveryMatrix)
{
    const kmMat4 bottom = identity();
    km_mat4_stack_push(&stack, &bottom);

    for (int i = 1; i <= 31; ++i)
    {
        const kmMat4 m = translation(static_cast<float>(i), 0, 0);
        km_mat4_stack_push(&stack, &m);
        // After push i the stack holds i+1 items, so the 30th item (i = 29) already raises
        // capacity to 80: growth happens when a push fills the stack, not when it overflows.
        EXPECT_EQ(stack.capacity, i < 29 ? 30 : 80) << "after push " << i;
        // Comparing against the current storage after growth confirms top is recomputed from the
        // new block.
        EXPECT_EQ(stack.top, &stack.storage[i]) << "after push " << i;
    }

    EXPECT_TRUE(matrixNear(stack.storage[0], identity(), 0));
    for (int i = 31; i >= 1; --i)
    {
        EXPECT_TRUE(matrixNear(*stack.top, translation(static_cast<float>(i), 0, 0), 0)) << i;
        // A null output pops without copying the matrix anywhere.
        km_mat4_stack_pop(&stack, nullptr);
    }
    EXPECT_EQ(stack.top, &stack.storage[0]);
}

TEST_F(Mat4StackTest, GrowsAgainAfterTheEightiethPush)
{
    const kmMat4 m = identity();
    for (int i = 1; i <= 80; ++i)
    {
        km_mat4_stack_push(&stack, &m);
        EXPECT_EQ(stack.capacity, i < 30 ? 30 : (i < 80 ? 80 : 130)) << "after push " << i;
    }
}

TEST_F(Mat4StackTest, PushingItsOwnTopAcrossGrowthCopiesIt)
{
    const kmMat4 first = translation(1, 2, 3);
    km_mat4_stack_push(&stack, &first);
    for (int i = 0; i < 40; ++i)
        km_mat4_stack_push(&stack, stack.top);
    EXPECT_EQ(stack.item_count, 41);
    EXPECT_TRUE(matrixNear(*stack.top, first, 0));
}

TEST_F(Mat4StackTest, PopOnEmptyStackIsRefused)
{
    const kmMat4 m = translation(1, 0, 0);
    km_mat4_stack_push(&stack, &m);
    km_mat4_stack_pop(&stack, nullptr);
    EXPECT_EQ(stack.item_count, 0);
    EXPECT_EQ(stack.top, nullptr);

    // A second pop on the empty stack leaves item_count at 0 and top null, and the next push still
    // lands at storage[0].
    km_mat4_stack_pop(&stack, nullptr);
    EXPECT_EQ(stack.item_count, 0);
    EXPECT_EQ(stack.top, nullptr);

    km_mat4_stack_push(&stack, &m);
    EXPECT_EQ(stack.top, &stack.storage[0]);
}

TEST_F(Mat4StackTest, ReleaseEmptiesTheStack)
{
    const kmMat4 m = identity();
    km_mat4_stack_push(&stack, &m);
    // Release zeroes every field, so the fixture's TearDown then releases an already emptied
    // stack.
    km_mat4_stack_release(&stack);
    EXPECT_EQ(stack.capacity, 0);
    EXPECT_EQ(stack.item_count, 0);
    EXPECT_EQ(stack.top, nullptr);
    EXPECT_EQ(stack.storage, nullptr);
}

}  // namespace
