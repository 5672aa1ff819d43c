#ifndef LANTERN_CCGEOMETRY_H
#define LANTERN_CCGEOMETRY_H

// Single-precision 2D value types of the engine: points (also used as vectors),
// sizes and rectangles. The y axis points up; angles are in radians.

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CC_DLL CCSize
{
public:
    float width;
    float height;

    constexpr CCSize() : width(0.0f), height(0.0f) {}
    constexpr CCSize(float w, float h) : width(w), height(h) {}
    constexpr CCSize(const CCSize& other) = default;
    CCSize& operator=(const CCSize& other) = default;

    void setSize(float w, float h);
    // Each component within the single-precision epsilon.
    bool equals(const CCSize& target) const;
};

class CC_DLL CCPoint
{
public:
    float x;
    float y;

    constexpr CCPoint() : x(0.0f), y(0.0f) {}
    constexpr CCPoint(float px, float py) : x(px), y(py) {}
    constexpr CCPoint(const CCPoint& other) = default;
    constexpr explicit CCPoint(const CCSize& size) : x(size.width), y(size.height) {}
    CCPoint& operator=(const CCPoint& other) = default;

    CCPoint operator+(const CCPoint& right) const { return CCPoint(x + right.x, y + right.y); }
    CCPoint operator-(const CCPoint& right) const { return CCPoint(x - right.x, y - right.y); }
    CCPoint operator-() const { return CCPoint(-x, -y); }
    CCPoint operator*(float s) const { return CCPoint(x * s, y * s); }
    // No test for 0: the result follows IEEE arithmetic.
    CCPoint operator/(float s) const { return CCPoint(x / s, y / s); }

    // Each component within the single-precision epsilon.
    bool equals(const CCPoint& target) const;
    // Each component of target within [this - variance, this + variance], bounds included.
    bool fuzzyEquals(const CCPoint& target, float variance) const;
    // Signed angle from this vector to other; a zero vector counts as (1, 0).
    float getAngle(const CCPoint& other) const;
    // This point turned counter-clockwise about pivot.
    CCPoint rotateByAngle(const CCPoint& pivot, float angle) const;
};

class CC_DLL CCRect
{
public:
    CCPoint origin;  // the corner with the smallest coordinates
    CCSize size;     // expected non-negative

    constexpr CCRect() = default;
    constexpr CCRect(float x, float y, float width, float height)
        : origin(x, y), size(width, height) {}
    constexpr CCRect(const CCRect& other) = default;
    CCRect& operator=(const CCRect& other) = default;

    void setRect(float x, float y, float width, float height);
    // All four components within the single-precision epsilon.
    bool equals(const CCRect& rect) const;

    float getMinX() const;
    float getMidX() const;
    float getMaxX() const;
    float getMinY() const;
    float getMidY() const;
    float getMaxY() const;

    // All edges count as inside.
    bool containsPoint(const CCPoint& point) const;
    // Rectangles that only touch intersect.
    bool intersectsRect(const CCRect& rect) const;
};

inline CCPoint CCPointMake(float x, float y) { return CCPoint(x, y); }
inline CCSize CCSizeMake(float width, float height) { return CCSize(width, height); }
inline CCRect CCRectMake(float x, float y, float width, float height)
{
    return CCRect(x, y, width, height);
}

inline constexpr CCPoint CCPointZero{};
inline constexpr CCSize CCSizeZero{};
inline constexpr CCRect CCRectZero{};

NS_CC_END

#endif
