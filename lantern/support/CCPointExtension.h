#ifndef LANTERN_CCPOINTEXTENSION_H
#define LANTERN_CCPOINTEXTENSION_H

// Vector arithmetic on CCPoint: products, angles, clamping, interpolation and line
// intersection. Scripts reach every one of these under the same name.

#include "cocoa/CCGeometry.h"

NS_CC_BEGIN

inline CCPoint ccp(float x, float y) { return CCPoint(x, y); }

inline CCPoint ccpNeg(const CCPoint& v) { return -v; }
inline CCPoint ccpAdd(const CCPoint& a, const CCPoint& b) { return a + b; }
inline CCPoint ccpSub(const CCPoint& a, const CCPoint& b) { return a - b; }
inline CCPoint ccpMult(const CCPoint& v, float s) { return v * s; }

inline CCPoint ccpMidpoint(const CCPoint& a, const CCPoint& b)
{
    return CCPoint((a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f);
}

inline float ccpDot(const CCPoint& a, const CCPoint& b) { return a.x * b.x + a.y * b.y; }
inline float ccpCross(const CCPoint& a, const CCPoint& b) { return a.x * b.y - a.y * b.x; }

// Turned 90 degrees counter-clockwise.
inline CCPoint ccpPerp(const CCPoint& v) { return CCPoint(-v.y, v.x); }
// Turned 90 degrees clockwise.
inline CCPoint ccpRPerp(const CCPoint& v) { return CCPoint(v.y, -v.x); }

// Projection of a onto b; a zero b gives non-finite values.
inline CCPoint ccpProject(const CCPoint& a, const CCPoint& b)
{
    return ccpMult(b, ccpDot(a, b) / ccpDot(b, b));
}

// Complex multiplication: a rotated by the angle of b and scaled by its length.
inline CCPoint ccpRotate(const CCPoint& a, const CCPoint& b)
{
    return CCPoint(a.x * b.x - a.y * b.y, a.x * b.y + a.y * b.x);
}

// The inverse of ccpRotate for a unit b.
inline CCPoint ccpUnrotate(const CCPoint& a, const CCPoint& b)
{
    return CCPoint(a.x * b.x + a.y * b.y, a.y * b.x - a.x * b.y);
}

inline float ccpLengthSQ(const CCPoint& v) { return ccpDot(v, v); }
inline float ccpDistanceSQ(const CCPoint& a, const CCPoint& b) { return ccpLengthSQ(a - b); }

float ccpLength(const CCPoint& v);
float ccpDistance(const CCPoint& a, const CCPoint& b);
// A zero vector normalises to (1, 0) so that angle code never sees NaN.
CCPoint ccpNormalize(const CCPoint& v);
CCPoint ccpForAngle(float a);
float ccpToAngle(const CCPoint& v);
CCPoint ccpLerp(const CCPoint& a, const CCPoint& b, float alpha);

// Bounds given the wrong way round are swapped.
float clampf(float value, float minInclusive, float maxInclusive);
CCPoint ccpClamp(const CCPoint& p, const CCPoint& minInclusive, const CCPoint& maxInclusive);

CCPoint ccpFromSize(const CCSize& s);
bool ccpFuzzyEqual(const CCPoint& a, const CCPoint& b, float variance);
CCPoint ccpCompMult(const CCPoint& a, const CCPoint& b);
float ccpAngleSigned(const CCPoint& a, const CCPoint& b);
// Unsigned angle between the two vectors, in [0, pi].
float ccpAngle(const CCPoint& a, const CCPoint& b);
CCPoint ccpRotateByAngle(const CCPoint& v, const CCPoint& pivot, float angle);

// Intersection of the infinite lines AB and CD at A + S(B - A) = C + T(D - C).
// Parallel lines succeed only when they coincide, with S and T left unscaled.
// S and T may be null.
bool ccpLineIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D,
                      float* S, float* T);
bool ccpSegmentIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D);
// (0, 0) when the lines do not intersect.
CCPoint ccpIntersectPoint(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D);

NS_CC_END

#endif
