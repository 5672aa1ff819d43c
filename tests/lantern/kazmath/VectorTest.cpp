/*
 * Tests kazmath vector helpers through lantern_test helpers: transforming points and 4-vectors
 * with a 4x4 matrix, cross product, normalising, subtracting and assigning 3-vectors, and the
 * degree and square utilities. Each test builds its inputs, calls one routine and compares the
 * result with expected components.
 */
#include <gtest/gtest.h>

#include "lantern/kazmath/KazmathExpectations.h"

using namespace lantern_test;

namespace {

TEST(Vec3TransformCoord, IdentityKeepsThePoint)
{
    EXPECT_TRUE(vec3Near(transformPoint(identity(), 1, 2, 3), 1, 2, 3, 0));
}

// translation(1,0,0) with mat[15] set to 2 turns (3,4,6,1) into (4,4,6,2); dividing by that w of 2
// gives (2,2,3).
TEST(Vec3TransformCoord, DividesByResultingW)
{
    kmMat4 m = translation(1, 0, 0);
    m.mat[15] = 2;
    EXPECT_TRUE(vec3Near(transformPoint(m, 3, 4, 6), 2, 2, 3));
}

TEST(Vec4Transform, TranslatesOnlyPointsWithNonZeroW)
{
    const kmMat4 move = translation(10, 20, 30);
    kmVec4 point;
    kmVec4Fill(&point, 1, 2, 3, 1);
    kmVec4Transform(&point, &point, &move);
    EXPECT_FLOAT_EQ(point.x, 11);
    EXPECT_FLOAT_EQ(point.y, 22);
    EXPECT_FLOAT_EQ(point.z, 33);
    EXPECT_FLOAT_EQ(point.w, 1);

    kmVec4 direction;
    kmVec4Fill(&direction, 1, 2, 3, 0);
    // A w of 0 multiplies the translation column by zero, so the direction keeps its x of 1 and z
    // of 3.
    kmVec4Transform(&direction, &direction, &move);
    EXPECT_FLOAT_EQ(direction.x, 1);
    EXPECT_FLOAT_EQ(direction.z, 3);
}

TEST(Vec3, CrossFollowsTheRightHandRule)
{
    kmVec3 x = vec3(1, 0, 0);
    const kmVec3 y = vec3(0, 1, 0);
    kmVec3 z;
    EXPECT_TRUE(vec3Near(*kmVec3Cross(&z, &x, &y), 0, 0, 1, 0));
    EXPECT_TRUE(vec3Near(*kmVec3Cross(&z, &y, &x), 0, 0, -1, 0));
    // In place: the inputs are read before the output is written.
    EXPECT_TRUE(vec3Near(*kmVec3Cross(&x, &x, &y), 0, 0, 1, 0));
}

TEST(Vec3, NormalizeGivesUnitLengthInPlace)
{
    kmVec3 v = vec3(2, 3, 6);
    // 2*2 + 3*3 + 6*6 = 49, so the length is 7 and normalising divides each component by 7.
    EXPECT_FLOAT_EQ(kmVec3Length(&v), 7);
    kmVec3Normalize(&v, &v);
    EXPECT_TRUE(vec3Near(v, 2.0f / 7, 3.0f / 7, 6.0f / 7, 1e-6f));
}

TEST(Vec3, SubtractAndAssignIncludingSelfAssignment)
{
    kmVec3 a = vec3(5, 7, 9);
    kmVec3 b = vec3(1, 2, 3);
    kmVec3 difference;
    EXPECT_TRUE(vec3Near(*kmVec3Subtract(&difference, &a, &b), 4, 5, 6, 0));
    EXPECT_TRUE(vec3Near(*kmVec3Assign(&b, &a), 5, 7, 9, 0));
    EXPECT_TRUE(vec3Near(*kmVec3Assign(&a, &a), 5, 7, 9, 0));
}

TEST(Utility, DegreesToRadiansUsesTheCoarseFactor)
{
    EXPECT_FLOAT_EQ(kmDegreesToRadians(180), 3.14154f);
    // The expected value is 3.14154, and it must fall short of M_PI by more than 5e-5.
    EXPECT_GT(M_PI - kmDegreesToRadians(180), 5e-5);
    EXPECT_FLOAT_EQ(kmSQR(-3), 9);
}

}  // namespace
