/*
 * Checks the affine transform helpers against hand-computed results. A transform made from (a, b,
 * c, d, tx, ty) maps (x, y) to (a·x + c·y + tx, b·x + d·y + ty). Concat applies its first argument
 * and then its second. Translate, Scale and Rotate apply their step to the point before the given
 * transform. apply is shorthand for mapping one point.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "cocoa/CCAffineTransform.h"
#include "lantern/cocoa/GeometryExpectations.h"
#include "support/TransformUtils.h"

using namespace lantern;
using lantern_test::pointNear;
using lantern_test::rectNear;

namespace {

// cos of this float angle is not exactly zero, so rotated results are compared with pointNear
// rather than exactly.
const float kHalfPi = static_cast<float>(M_PI / 2);

CCPoint apply(const CCAffineTransform& t, float x, float y)
{
    return CCPointApplyAffineTransform(CCPoint(x, y), t);
}

TEST(AffineTransform, IdentityConstantAndMakerAgree)
{
    EXPECT_TRUE(CCAffineTransformEqualToTransform(CCAffineTransformIdentity,
                                                  CCAffineTransformMakeIdentity()));
    EXPECT_TRUE(CCAffineTransformEqualToTransform(CCAffineTransformIdentity,
                                                  CCAffineTransformMake(1, 0, 0, 1, 0, 0)));
}

TEST(AffineTransform, EqualToTransformIsExact)
{
    const CCAffineTransform t = CCAffineTransformMake(1, 2, 3, 4, 5, 6);
    EXPECT_TRUE(CCAffineTransformEqualToTransform(t, CCAffineTransformMake(1, 2, 3, 4, 5, 6)));
    // 6.0000005f is the next float above 6, and even that difference makes the transforms unequal.
    EXPECT_FALSE(CCAffineTransformEqualToTransform(t, CCAffineTransformMake(1, 2, 3, 4, 5, 6.0000005f)));
}

TEST(AffineTransform, PointApplyMapsLinearPartThenTranslates)
{
    const CCAffineTransform t = CCAffineTransformMake(1, 2, 3, 4, 5, 6);
    // (1, 1) maps to (1 + 3 + 5, 2 + 4 + 6) = (9, 12).
    EXPECT_TRUE(pointNear(apply(t, 1, 1), 1 + 3 + 5, 2 + 4 + 6));
}

TEST(AffineTransform, PointApplySumsInDoublePrecision)
{
    // In float, 2^24 + 1 rounds back to 2^24 before the translation is added.
    const CCAffineTransform t = CCAffineTransformMake(1, 0, 1, 1, 1, 0);
    // Exactly, 1·2^24 + 1·1 + 1 = 16777218, which a float can hold; summing step by step in float
    // ends at 16777216 instead.
    EXPECT_EQ(apply(t, 16777216.0f, 1).x, 16777218.0f);
}

TEST(AffineTransform, SizeApplyIgnoresTranslation)
{
    const CCAffineTransform t = CCAffineTransformMake(2, 0, 0, 3, 100, 200);
    // (4, 5) scaled by 2 and 3 gives (8, 15); the 100 and 200 offsets must not appear.
    const CCSize size = CCSizeApplyAffineTransform(CCSize(4, 5), t);
    EXPECT_FLOAT_EQ(size.width, 8);
    EXPECT_FLOAT_EQ(size.height, 15);
}

TEST(AffineTransform, ConcatAppliesFirstThenSecond)
{
    const CCAffineTransform translate = CCAffineTransformMake(1, 0, 0, 1, 5, 0);
    const CCAffineTransform scale = CCAffineTransformMake(2, 0, 0, 2, 0, 0);
    // Translate then scale: (1,0) → (6,0) → (12,0). Scale then translate: (1,0) → (2,0) → (7,0).
    EXPECT_TRUE(pointNear(apply(CCAffineTransformConcat(translate, scale), 1, 0), 12, 0));
    EXPECT_TRUE(pointNear(apply(CCAffineTransformConcat(scale, translate), 1, 0), 7, 0));
}

TEST(AffineTransform, TranslateScaleAndRotateActBeforeTheTransform)
{
    const CCAffineTransform scale = CCAffineTransformMake(2, 0, 0, 2, 0, 0);
    // The point moves by 5 first, to (6,0), and is then scaled to (12,0).
    EXPECT_TRUE(pointNear(apply(CCAffineTransformTranslate(scale, 5, 0), 1, 0), 12, 0));

    const CCAffineTransform translate = CCAffineTransformMake(1, 0, 0, 1, 5, 0);
    // Scale first: (1,1) → (2,3), then translated to (7,3). Rotation first: (1,0) → (0,1), then
    // (5,1).
    EXPECT_TRUE(pointNear(apply(CCAffineTransformScale(translate, 2, 3), 1, 1), 7, 3));
    EXPECT_TRUE(pointNear(apply(CCAffineTransformRotate(translate, kHalfPi), 1, 0), 5, 1));
}

TEST(AffineTransform, RotateTurnsCounterClockwise)
{
    const CCAffineTransform t = CCAffineTransformRotate(CCAffineTransformIdentity, kHalfPi);
    EXPECT_TRUE(pointNear(apply(t, 1, 0), 0, 1));
    EXPECT_TRUE(pointNear(apply(t, 0, 1), -1, 0));
}

TEST(AffineTransform, RectApplyGivesBoundsOfTheMappedCorners)
{
    const CCAffineTransform rotate = CCAffineTransformRotate(CCAffineTransformIdentity, kHalfPi);
    // Corners of (0,0,2,1) land at (0,0), (0,2), (-1,0) and (-1,2), bounded by origin (-1,0) and
    // size (1,2).
    EXPECT_TRUE(rectNear(CCRectApplyAffineTransform(CCRect(0, 0, 2, 1), rotate), -1, 0, 1, 2));

    const CCAffineTransform mirror = CCAffineTransformMake(-1, 0, 0, 1, 10, 0);
    // x ↦ 10 − x sends the span 1..4 to 6..9, so the origin moves to 6 while width and height
    // stay.
    EXPECT_TRUE(rectNear(CCRectApplyAffineTransform(CCRect(1, 2, 3, 4), mirror), 6, 2, 3, 4));
}

TEST(AffineTransform, InvertUndoesTheTransform)
{
    // Scale, rotation and translation together give the inverse a full linear part and offset;
    // 1e-4 allows for float rounding.
    const CCAffineTransform t = CCAffineTransformTranslate(
        CCAffineTransformRotate(CCAffineTransformMake(2, 0, 0, 3, 0, 0), 0.5f), 7, -4);
    const CCAffineTransform roundTrip = CCAffineTransformConcat(t, CCAffineTransformInvert(t));
    EXPECT_TRUE(pointNear(apply(roundTrip, 3, 9), 3, 9, 1e-4f));
    EXPECT_TRUE(pointNear(apply(CCAffineTransformInvert(t), apply(t, 1, 2).x, apply(t, 1, 2).y),
                          1, 2, 1e-4f));
}

TEST(AffineTransform, ToGLFillsColumnMajorMatrix)
{
    float m[16];
    // Prefilled with 42 so any entry CGAffineToGL leaves unwritten fails the comparison.
    for (float& v : m)
        v = 42;
    const CCAffineTransform t = CCAffineTransformMake(1, 2, 3, 4, 5, 6);
    CGAffineToGL(&t, m);
    // Column-major: a, b form the first column and c, d the second, z passes through, and tx, ty
    // sit in the fourth column.
    const float expected[16] = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], expected[i]) << "element " << i;
}

}  // namespace
