/*
 * Shared builders and gtest assertions for the kazmath tests. matrixFromRows turns a row-major
 * list into kmMat4's column-major mat array. The small builders wrap kazmath fill calls that write
 * into a local and return it by value. matrixNear and vec3Near compare component by component
 * within a tolerance and report the first mismatch.
 */
#ifndef LANTERN_TEST_KAZMATHEXPECTATIONS_H
#define LANTERN_TEST_KAZMATHEXPECTATIONS_H

// Builders and tolerant comparisons for matrix tests; matrices are written row by row
// so that they read as on paper.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "kazmath/kazmath.h"

namespace lantern_test {

inline kmMat4 matrixFromRows(std::initializer_list<float> rows)
{
    kmMat4 m;
    int i = 0;
    for (float value : rows)
    {
        // Entry i is row i/4, column i%4, stored at row + 4*column; for example i = 1 (row 0,
        // column 1) lands in mat[4].
        m.mat[(i / 4) + 4 * (i % 4)] = value;
        ++i;
    }
    return m;
}

inline kmVec3 vec3(float x, float y, float z)
{
    kmVec3 v;
    return *kmVec3Fill(&v, x, y, z);
}

inline kmMat4 translation(float x, float y, float z)
{
    kmMat4 m;
    return *kmMat4Translation(&m, x, y, z);
}

inline kmMat4 identity()
{
    kmMat4 m;
    return *kmMat4Identity(&m);
}

inline ::testing::AssertionResult matrixNear(const kmMat4& actual, const kmMat4& expected,
                                             float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
    {
        // The test is written as a negated <= so that a NaN on either side fails instead of
        // passing.
        if (!(std::fabs(actual.mat[i] - expected.mat[i]) <= tolerance))
            return ::testing::AssertionFailure() << "mat[" << i << "] is " << actual.mat[i]
                                                 << ", expected " << expected.mat[i];
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult vec3Near(const kmVec3& actual, float x, float y, float z,
                                           float tolerance = 1e-5f)
{
    // All three components must be within tolerance; a tolerance of 0 demands exact equality.
    if (std::fabs(actual.x - x) <= tolerance && std::fabs(actual.y - y) <= tolerance
        && std::fabs(actual.z - z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << ", "
                                         << actual.z << "), expected (" << x << ", " << y
                                         << ", " << z << ")";
}

// Where m takes the point (x, y, z).
inline kmVec3 transformPoint(const kmMat4& m, float x, float y, float z)
{
    kmVec3 v = vec3(x, y, z);
    // Transforms v in place as a point; the perspective tests only pass because the result is
    // divided by w.
    return *kmVec3TransformCoord(&v, &v, &m);
}

}  // namespace lantern_test

#endif
