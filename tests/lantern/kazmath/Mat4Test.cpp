/*
 * Checks kmMat4 routines against hand-worked results. Points are pushed through matrices with
 * transformPoint, so products read as column-vector maths: in A*B, B acts first. The cases cover
 * multiplication order and aliasing, inversion of known, general and singular matrices, axis-angle
 * rotation, both projections and the look-at view. Failure paths must return null and leave a
 * pre-filled output untouched.
 */
#include <gtest/gtest.h>

#include "lantern/kazmath/KazmathExpectations.h"

using namespace lantern_test;

namespace {

TEST(Mat4Multiply, RightHandMatrixActsFirst)
{
    kmMat4 scale;
    kmMat4Scaling(&scale, 2, 2, 2);
    const kmMat4 move = translation(10, 0, 0);

    kmMat4 product;
    kmMat4Multiply(&product, &move, &scale);
    // move*scale: (1,0,0) is scaled to (2,0,0), then moved to (12,0,0).
    EXPECT_TRUE(vec3Near(transformPoint(product, 1, 0, 0), 12, 0, 0));
    kmMat4Multiply(&product, &scale, &move);
    // scale*move: (1,0,0) is moved to (11,0,0), then scaled to (22,0,0).
    EXPECT_TRUE(vec3Near(transformPoint(product, 1, 0, 0), 22, 0, 0));
}

TEST(Mat4Multiply, OutputMayAliasEitherInput)
{
    const kmMat4 a = matrixFromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    const kmMat4 b = matrixFromRows({0, 1, 0, 2, 1, 0, 3, 0, 0, 4, 0, 1, 5, 0, 1, 0});
    kmMat4 expected;
    kmMat4Multiply(&expected, &a, &b);
    // Row 0 of a times the columns of b, worked by hand.
    EXPECT_FLOAT_EQ(expected.mat[0], 1 * 0 + 2 * 1 + 3 * 0 + 4 * 5);
    // mat[4] is row 0, column 1: (1,2,3,4)·(1,0,4,0) = 1 + 12 = 13.
    EXPECT_FLOAT_EQ(expected.mat[4], 1 * 1 + 2 * 0 + 3 * 4 + 4 * 0);

    kmMat4 left = a;
    // The output aliases the left input; the result matches only if a is fully read before out is
    // written.
    kmMat4Multiply(&left, &left, &b);
    EXPECT_TRUE(matrixNear(left, expected, 0));
    kmMat4 right = b;
    kmMat4Multiply(&right, &a, &right);
    EXPECT_TRUE(matrixNear(right, expected, 0));
}

TEST(Mat4Inverse, InvertsKnownMatrices)
{
    kmMat4 half;
    kmMat4Scaling(&half, 0.5f, 0.5f, 0.5f);
    kmMat4 twice;
    kmMat4Scaling(&twice, 2, 2, 2);

    struct Case
    {
        const char* name;
        kmMat4 m;
        kmMat4 inverse;
    };
    // A permutation matrix's inverse is its transpose, which is how the last expectation was
    // built.
    const Case cases[] = {
        {"translation", translation(3, 4, 5), translation(-3, -4, -5)},
        {"scaling", half, twice},
        {"needs row swaps",
         matrixFromRows({0.5f, 0.5f, 0, 0, 0.5f, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
         matrixFromRows({0, 2, 0, 0, 2, -2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        {"permutation",
         matrixFromRows({0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}),
         matrixFromRows({0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1})},
    };
    for (const Case& c : cases)
    {
        kmMat4 out;
        // Success returns the output pointer itself, not just any non-null value.
        ASSERT_EQ(kmMat4Inverse(&out, &c.m), &out) << c.name;
        EXPECT_TRUE(matrixNear(out, c.inverse)) << c.name;
    }
}

TEST(Mat4Inverse, ProductWithInverseIsIdentity)
{
    const kmMat4 m = matrixFromRows({2, -1, 0, 3, 1, 3, -2, 0, 0, 5, 1, -1, 4, 0, 2, 1});
    kmMat4 inverse;
    ASSERT_NE(kmMat4Inverse(&inverse, &m), nullptr);
    kmMat4 product;
    kmMat4Multiply(&product, &m, &inverse);
    // The inverse of a general matrix is only approximate, so the product is compared with a 1e-5
    // tolerance.
    EXPECT_TRUE(matrixNear(product, identity(), 1e-5f));
}

TEST(Mat4Inverse, SingularMatrixGivesNullAndLeavesOutputAlone)
{
    // zeroRow has an all-zero second row and equalRows repeats its first row, so both have
    // determinant zero.
    const kmMat4 zeroRow = matrixFromRows({1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 1, 0, 0, 1});
    const kmMat4 equalRows = matrixFromRows({1, 2, 3, 4, 1, 2, 3, 4, 0, 0, 1, 0, 0, 0, 0, 1});
    for (const kmMat4& singular : {zeroRow, equalRows})
    {
        // A sentinel translation makes any write to out visible.
        kmMat4 out = translation(7, 8, 9);
        EXPECT_EQ(kmMat4Inverse(&out, &singular), nullptr);
        EXPECT_TRUE(matrixNear(out, translation(7, 8, 9), 0));
    }
}

TEST(Mat4RotationAxisAngle, TurnsCounterClockwiseAboutNormalisedAxis)
{
    // The axis has length 5; x only turns onto y if the routine normalises it.
    kmVec3 axis = vec3(0, 0, 5);
    kmMat4 rotation;
    kmMat4RotationAxisAngle(&rotation, &axis, static_cast<float>(M_PI / 2));
    EXPECT_TRUE(vec3Near(transformPoint(rotation, 1, 0, 0), 0, 1, 0));
    // Rotation about z carries y onto -x and keeps z = 7.
    EXPECT_TRUE(vec3Near(transformPoint(rotation, 0, 1, 7), -1, 0, 7));

    axis = vec3(1, 0, 0);
    kmMat4RotationAxisAngle(&rotation, &axis, static_cast<float>(M_PI / 2));
    // About x, +y turns onto +z, counter-clockwise seen from the positive axis.
    EXPECT_TRUE(vec3Near(transformPoint(rotation, 0, 1, 0), 0, 0, 1));
}

TEST(Mat4PerspectiveProjection, DegenerateArgumentsGiveNullAndLeaveOutputAlone)
{
    struct Case
    {
        const char* name;
        float fovY, aspect, zNear, zFar;
    };
    const Case cases[] = {
        {"zNear equals zFar", 60, 1.5f, 10, 10},
        {"zero aspect", 60, 0, 1, 100},
        {"zero field of view", 0, 1.5f, 1, 100},
    };
    for (const Case& c : cases)
    {
        kmMat4 out = translation(7, 8, 9);
        EXPECT_EQ(kmMat4PerspectiveProjection(&out, c.fovY, c.aspect, c.zNear, c.zFar), nullptr)
            << c.name;
        EXPECT_TRUE(matrixNear(out, translation(7, 8, 9), 0)) << c.name;
    }
}

TEST(Mat4PerspectiveProjection, MapsNearAndFarPlanesToClipRange)
{
    kmMat4 out = translation(7, 8, 9);
    // fovY is in degrees: 90 degrees, aspect 2, near 1, far 3.
    ASSERT_EQ(kmMat4PerspectiveProjection(&out, 90, 2, 1, 3), &out);
    // The coarse degree factor leaves the cotangent of 45 degrees slightly above 1.
    EXPECT_NEAR(out.mat[5], 1.0f, 1e-4);
    EXPECT_NEAR(out.mat[0], 0.5f, 1e-4);
    // (far+near)/(near-far) = 4/-2 = -2, and 2*far*near/(near-far) = 6/-2 = -3 at mat[14].
    EXPECT_FLOAT_EQ(out.mat[10], -2);
    EXPECT_FLOAT_EQ(out.mat[11], -1);
    EXPECT_FLOAT_EQ(out.mat[14], -3);
    EXPECT_FLOAT_EQ(out.mat[15], 0);
    EXPECT_FLOAT_EQ(out.mat[12], 0);
    // At (0,0,-1), z' = -2*-1 - 3 = -1 and w = 1, giving -1; at (0,0,-3), z' = 3 and w = 3, giving
    // 1.
    EXPECT_TRUE(vec3Near(transformPoint(out, 0, 0, -1), 0, 0, -1));
    EXPECT_TRUE(vec3Near(transformPoint(out, 0, 0, -3), 0, 0, 1));
}

TEST(Mat4OrthographicProjection, MapsTheBoxOntoClipCube)
{
    kmMat4 out;
    kmMat4OrthographicProjection(&out, 0, 640, 0, 960, -1024, 1024);
    EXPECT_TRUE(vec3Near(transformPoint(out, 0, 0, 0), -1, -1, 0));
    EXPECT_TRUE(vec3Near(transformPoint(out, 640, 960, 0), 1, 1, 0));
    // z = 1024 is minus the near value, and the depth offset (far+near) is zero, so it maps to -1.
    EXPECT_TRUE(vec3Near(transformPoint(out, 320, 480, 1024), 0, 0, -1));
}

TEST(Mat4LookAt, MovesEyeToOriginLookingDownNegativeZ)
{
    const kmVec3 center = vec3(0, 0, 0);
    const kmVec3 up = vec3(0, 3, 0);
    kmVec3 eye = vec3(0, 0, 5);
    kmMat4 view;
    // The up vector has length 3, and an eye on +z looking at the origin yields a pure
    // translation.
    kmMat4LookAt(&view, &eye, &center, &up);
    EXPECT_TRUE(matrixNear(view, translation(0, 0, -5)));

    eye = vec3(5, 0, 0);
    kmMat4LookAt(&view, &eye, &center, &up);
    // The eye maps to the origin, the target lies 5 ahead on -z, and world up stays up.
    EXPECT_TRUE(vec3Near(transformPoint(view, 5, 0, 0), 0, 0, 0));
    EXPECT_TRUE(vec3Near(transformPoint(view, 0, 0, 0), 0, 0, -5));
    EXPECT_TRUE(vec3Near(transformPoint(view, 0, 1, 0), 0, 1, -5));
}

}  // namespace
