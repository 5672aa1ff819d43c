/*
 * Free functions on 2D points and floats: lengths, normalising, angles, interpolation, clamping,
 * and the intersection of lines and segments. ccpLineIntersect computes the parameters S along AB
 * and T along CD, and ccpSegmentIntersect and ccpIntersectPoint build on those values.
 */
#include "support/CCPointExtension.h"

#include <cfloat>
#include <cmath>
#include <utility>

NS_CC_BEGIN

namespace {

bool samePoint(const CCPoint& a, const CCPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

void storeIfWanted(float* out, float value)
{
    if (out)
        *out = value;
}

}  // namespace

float ccpLength(const CCPoint& v)
{
    return std::sqrt(ccpLengthSQ(v));
}

float ccpDistance(const CCPoint& a, const CCPoint& b)
{
    return ccpLength(a - b);
}

CCPoint ccpNormalize(const CCPoint& v)
{
    const float length = ccpLength(v);
    // A zero vector has no direction, so (1, 0) is returned instead of dividing by zero.
    if (length == 0.0f)
        return CCPoint(1.0f, 0.0f);
    return v / length;
}

CCPoint ccpForAngle(float a)
{
    return CCPoint(std::cos(a), std::sin(a));
}

float ccpToAngle(const CCPoint& v)
{
    return std::atan2(v.y, v.x);
}

CCPoint ccpLerp(const CCPoint& a, const CCPoint& b, float alpha)
{
    // An alpha of 0 gives a, 1 gives b and 0.5 the midpoint; values outside 0 to 1 extrapolate.
    return a * (1.0f - alpha) + b * alpha;
}

float clampf(float value, float minInclusive, float maxInclusive)
{
    // Bounds given in the wrong order are swapped, so clampf(5, 10, 0) gives 5 and clampf(15, 10,
    // 0) gives 10.
    if (minInclusive > maxInclusive)
        std::swap(minInclusive, maxInclusive);
    if (value < minInclusive)
        return minInclusive;
    if (value < maxInclusive)
        return value;
    return maxInclusive;
}

CCPoint ccpClamp(const CCPoint& p, const CCPoint& minInclusive, const CCPoint& maxInclusive)
{
    return CCPoint(clampf(p.x, minInclusive.x, maxInclusive.x),
                   clampf(p.y, minInclusive.y, maxInclusive.y));
}

CCPoint ccpFromSize(const CCSize& s)
{
    return CCPoint(s);
}

bool ccpFuzzyEqual(const CCPoint& a, const CCPoint& b, float variance)
{
    return a.fuzzyEquals(b, variance);
}

CCPoint ccpCompMult(const CCPoint& a, const CCPoint& b)
{
    return CCPoint(a.x * b.x, a.y * b.y);
}

float ccpAngleSigned(const CCPoint& a, const CCPoint& b)
{
    return a.getAngle(b);
}

float ccpAngle(const CCPoint& a, const CCPoint& b)
{
    // Two unit vectors can have a float dot product just beyond +-1; acos would
    // then give NaN for vectors that are in fact parallel.
    const float dot = clampf(ccpDot(ccpNormalize(a), ccpNormalize(b)), -1.0f, 1.0f);
    const float angle = std::acos(dot);
    // Results below FLT_EPSILON snap to exactly 0.
    if (std::fabs(angle) < FLT_EPSILON)
        return 0.0f;
    return angle;
}

CCPoint ccpRotateByAngle(const CCPoint& v, const CCPoint& pivot, float angle)
{
    return v.rotateByAngle(pivot, angle);
}

bool ccpLineIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D,
                      float* S, float* T)
{
    // A segment whose two ends are the same point has no direction, so it defines no line to
    // intersect.
    if (samePoint(A, B) || samePoint(C, D))
        return false;

    const CCPoint BA = B - A;
    const CCPoint DC = D - C;
    const CCPoint AC = A - C;
    // denom is the cross product of the two directions, and zero means parallel. For example, with
    // A(0,0), B(2,0), C(1,-1) and D(1,1): BA=(2,0), DC=(0,2), AC=(-1,1), so denom=4, s=2 and t=2.
    // That gives S=T=0.5, meeting at (1,0).
    const float denom = DC.y * BA.x - DC.x * BA.y;
    const float s = DC.x * AC.y - DC.y * AC.x;
    const float t = BA.x * AC.y - BA.y * AC.x;

    if (denom == 0.0f)
    {
        // Parallel: only coinciding lines meet, and then S and T stay unscaled.
        storeIfWanted(S, s);
        storeIfWanted(T, t);
        return s == 0.0f || t == 0.0f;
    }

    storeIfWanted(S, s / denom);
    storeIfWanted(T, t / denom);
    return true;
}

bool ccpSegmentIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D)
{
    float s = 0.0f;
    float t = 0.0f;
    if (!ccpLineIntersect(A, B, C, D, &s, &t))
        return false;
    // Both parameters must lie in 0 to 1 inclusive, so segments that touch at an endpoint count as
    // intersecting.
    return s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f;
}

CCPoint ccpIntersectPoint(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D)
{
    float s = 0.0f;
    float t = 0.0f;
    if (!ccpLineIntersect(A, B, C, D, &s, &t))
        return CCPointZero;
    // The point is taken S of the way from A toward B.
    return CCPoint(A.x + s * (B.x - A.x), A.y + s * (B.y - A.y));
}

NS_CC_END
