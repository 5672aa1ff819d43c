/*
 * Implements the comparisons, rectangle edges and vector angle math of the geometry types.
 * Equality uses an absolute epsilon, while containment and intersection include edges.
 */
#include "cocoa/CCGeometry.h"

#include "support/CCPointExtension.h"

#include <cfloat>
#include <cmath>

NS_CC_BEGIN

namespace {

bool nearlyEqual(float a, float b)
{
    // An absolute tolerance: from magnitude 1 up, where adjacent floats lie at least FLT_EPSILON
    // apart, it accepts only exact equality.
    return std::fabs(a - b) < FLT_EPSILON;
}

bool withinVariance(float value, float centre, float variance)
{
    return value >= centre - variance && value <= centre + variance;
}

}  // namespace

// CCSize

void CCSize::setSize(float w, float h)
{
    width = w;
    height = h;
}

bool CCSize::equals(const CCSize& target) const
{
    return nearlyEqual(width, target.width) && nearlyEqual(height, target.height);
}

// CCPoint

bool CCPoint::equals(const CCPoint& target) const
{
    return nearlyEqual(x, target.x) && nearlyEqual(y, target.y);
}

bool CCPoint::fuzzyEquals(const CCPoint& target, float variance) const
{
    return withinVariance(target.x, x, variance) && withinVariance(target.y, y, variance);
}

float CCPoint::getAngle(const CCPoint& other) const
{
    const CCPoint a = ccpNormalize(*this);
    const CCPoint b = ccpNormalize(other);
    // atan2 of cross over dot gives the signed angle between -pi and pi: from (1,0) to (0,1),
    // cross 1 and dot 0 give pi/2.
    const float angle = std::atan2(ccpCross(a, b), ccpDot(a, b));
    // Snaps rounding noise from near-parallel vectors to exactly 0.
    if (std::fabs(angle) < FLT_EPSILON)
        return 0.0f;
    return angle;
}

CCPoint CCPoint::rotateByAngle(const CCPoint& pivot, float angle) const
{
    const float dx = x - pivot.x;
    const float dy = y - pivot.y;
    const float cosa = std::cos(angle);
    const float sina = std::sin(angle);
    // The rotation matrix applied to the offset from pivot: (1,0) about the origin by pi/2 gives
    // (0,1) up to rounding.
    return CCPoint(pivot.x + cosa * dx - sina * dy, pivot.y + sina * dx + cosa * dy);
}

// CCRect

void CCRect::setRect(float x, float y, float width, float height)
{
    origin = CCPoint(x, y);
    size = CCSize(width, height);
}

bool CCRect::equals(const CCRect& rect) const
{
    return origin.equals(rect.origin) && size.equals(rect.size);
}

float CCRect::getMinX() const
{
    return origin.x;
}

float CCRect::getMidX() const
{
    return static_cast<float>(origin.x + size.width * 0.5);
}

float CCRect::getMaxX() const
{
    return origin.x + size.width;
}

float CCRect::getMinY() const
{
    return origin.y;
}

float CCRect::getMidY() const
{
    return static_cast<float>(origin.y + size.height * 0.5);
}

float CCRect::getMaxY() const
{
    return origin.y + size.height;
}

bool CCRect::containsPoint(const CCPoint& point) const
{
    return point.x >= getMinX() && point.x <= getMaxX()
        && point.y >= getMinY() && point.y <= getMaxY();
}

bool CCRect::intersectsRect(const CCRect& rect) const
{
    // Separating-axis test: they miss only when one lies wholly past the other's edge. A right
    // edge at 10 against a left edge at 10 is not less, so touching counts.
    return !(getMaxX() < rect.getMinX() || rect.getMaxX() < getMinX()
             || getMaxY() < rect.getMinY() || rect.getMaxY() < getMinY());
}

NS_CC_END
