/*
 * Provides gtest assertion helpers that compare a point or a rectangle against expected
 * coordinates within an absolute tolerance. They return an AssertionResult, so EXPECT_TRUE prints
 * both the actual and the expected values on failure. rectNear calls pointNear twice, once for the
 * origin and once for the size viewed as a point.
 */
#ifndef LANTERN_TEST_GEOMETRYEXPECTATIONS_H
#define LANTERN_TEST_GEOMETRYEXPECTATIONS_H

// Tolerant comparisons of geometry values that print both sides on failure.

#include <gtest/gtest.h>

#include <cmath>

#include "cocoa/CCGeometry.h"

namespace lantern_test {

inline ::testing::AssertionResult pointNear(const lantern::CCPoint& actual, float x, float y,
                                            float tolerance = 1e-5f)
{
    // Each axis is checked separately against the same tolerance, and a difference exactly equal
    // to the tolerance still passes because the test is <=.
    if (std::fabs(actual.x - x) <= tolerance && std::fabs(actual.y - y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y
                                         << "), expected (" << x << ", " << y << ")";
}

inline ::testing::AssertionResult rectNear(const lantern::CCRect& actual, float x, float y,
                                           float width, float height, float tolerance = 1e-5f)
{
    // The size is turned into a point so pointNear can check width and height with the same
    // per-axis rule used for the origin.
    const lantern::CCPoint size(actual.size);
    if (pointNear(actual.origin, x, y, tolerance) && pointNear(size, width, height, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "got (" << actual.origin.x << ", " << actual.origin.y << ", " << actual.size.width
        << ", " << actual.size.height << "), expected (" << x << ", " << y << ", " << width
        << ", " << height << ")";
}

}  // namespace lantern_test

#endif
