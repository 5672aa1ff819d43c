/*
 * Builds, applies and combines 2D affine transforms stored as six floats. Points and sizes map
 * straight through the components, and rectangles map through their four corners. Translate, Scale
 * and Rotate fold a new operation in on the input side of t, while Concat and Invert work out the
 * component products directly.
 */
#include "cocoa/CCAffineTransform.h"

#include <algorithm>
#include <cmath>

NS_CC_BEGIN

CCAffineTransform __CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty)
{
    return CCAffineTransform{a, b, c, d, tx, ty};
}

CCAffineTransform CCAffineTransformMakeIdentity()
{
    return CCAffineTransformIdentity;
}

CCPoint __CCPointApplyAffineTransform(const CCPoint& point, const CCAffineTransform& t)
{
    // The products are summed in double and rounded to float once, at the end.
    const double x = point.x;
    const double y = point.y;
    return CCPoint(static_cast<float>(t.a * x + t.c * y + t.tx),
                   static_cast<float>(t.b * x + t.d * y + t.ty));
}

CCSize __CCSizeApplyAffineTransform(const CCSize& size, const CCAffineTransform& t)
{
    const double w = size.width;
    const double h = size.height;
    return CCSize(static_cast<float>(t.a * w + t.c * h), static_cast<float>(t.b * w + t.d * h));
}

CCRect CCRectApplyAffineTransform(const CCRect& rect, const CCAffineTransform& t)
{
    const float left = rect.getMinX();
    const float right = rect.getMaxX();
    const float bottom = rect.getMinY();
    const float top = rect.getMaxY();

    // All four corners are mapped because under rotation or shear any of them can be the extreme
    // on an axis; a quarter turn (a 0, b 1, c -1, d 0) of (0, 0, 2, 1) gives corners (0,0), (0,2),
    // (-1,0), (-1,2) and bounds (-1, 0, 1, 2).
    const CCPoint corners[] = {
        CCPointApplyAffineTransform(CCPoint(left, bottom), t),
        CCPointApplyAffineTransform(CCPoint(right, bottom), t),
        CCPointApplyAffineTransform(CCPoint(left, top), t),
        CCPointApplyAffineTransform(CCPoint(right, top), t),
    };

    float minX = corners[0].x;
    float maxX = corners[0].x;
    float minY = corners[0].y;
    float maxY = corners[0].y;
    for (const CCPoint& corner : corners)
    {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return CCRect(minX, minY, maxX - minX, maxY - minY);
}

CCAffineTransform CCAffineTransformTranslate(const CCAffineTransform& t, float x, float y)
{
    // The offset goes through t's linear part before it is added to the old translation; identity
    // scaled by 2 and then translated by (3, 0) gets tx 6.
    return CCAffineTransform{t.a, t.b, t.c, t.d, t.tx + t.a * x + t.c * y, t.ty + t.b * x + t.d * y};
}

CCAffineTransform CCAffineTransformScale(const CCAffineTransform& t, float sx, float sy)
{
    return CCAffineTransform{t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty};
}

CCAffineTransform CCAffineTransformRotate(const CCAffineTransform& t, float angle)
{
    // angle is in radians, as std::sin and std::cos take it.
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    const float k = static_cast<float>(std::cos(static_cast<double>(angle)));
    // The rotation acts on points before t, so only the linear part changes; rotation about the
    // origin adds no offset, and tx and ty stay.
    return CCAffineTransform{t.a * k + t.c * s, t.b * k + t.d * s,
                             t.c * k - t.a * s, t.d * k - t.b * s,
                             t.tx, t.ty};
}

CCAffineTransform CCAffineTransformConcat(const CCAffineTransform& t1, const CCAffineTransform& t2)
{
    // t1's linear part and translation are both carried through t2's linear part, then t2's own
    // translation is added.
    return CCAffineTransform{t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,
                             t1.c * t2.a + t1.d * t2.c, t1.c * t2.b + t1.d * t2.d,
                             t1.tx * t2.a + t1.ty * t2.c + t2.tx,
                             t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

bool CCAffineTransformEqualToTransform(const CCAffineTransform& t1, const CCAffineTransform& t2)
{
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d
        && t1.tx == t2.tx && t1.ty == t2.ty;
}

CCAffineTransform CCAffineTransformInvert(const CCAffineTransform& t)
{
    // det holds the reciprocal of the determinant. The new offsets are minus the inverse linear
    // part applied to (tx, ty), so a pure translation by (5, 0) inverts to tx -5.
    const float det = 1.0f / (t.a * t.d - t.b * t.c);
    return CCAffineTransform{det * t.d, -det * t.b, -det * t.c, det * t.a,
                             det * (t.c * t.ty - t.d * t.tx), det * (t.b * t.tx - t.a * t.ty)};
}

NS_CC_END
