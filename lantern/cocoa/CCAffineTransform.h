#ifndef LANTERN_CCAFFINETRANSFORM_H
#define LANTERN_CCAFFINETRANSFORM_H

// 2D affine transforms of node positions: (x, y) maps to (a x + c y + tx, b x + d y + ty).

#include "cocoa/CCGeometry.h"

NS_CC_BEGIN

struct CCAffineTransform
{
    float a, b, c, d;
    float tx, ty;
};

// An aggregate constant, so it is ready before any other static initialiser runs.
inline constexpr CCAffineTransform CCAffineTransformIdentity{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

CCAffineTransform __CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty);
inline CCAffineTransform CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty)
{
    return __CCAffineTransformMake(a, b, c, d, tx, ty);
}

CCAffineTransform CCAffineTransformMakeIdentity();

CCPoint __CCPointApplyAffineTransform(const CCPoint& point, const CCAffineTransform& t);
inline CCPoint CCPointApplyAffineTransform(const CCPoint& point, const CCAffineTransform& t)
{
    return __CCPointApplyAffineTransform(point, t);
}

// The translation does not apply to a size.
CCSize __CCSizeApplyAffineTransform(const CCSize& size, const CCAffineTransform& t);
inline CCSize CCSizeApplyAffineTransform(const CCSize& size, const CCAffineTransform& t)
{
    return __CCSizeApplyAffineTransform(size, t);
}

// The axis-aligned bounds of the transformed rectangle.
CCRect CCRectApplyAffineTransform(const CCRect& rect, const CCAffineTransform& t);

// Translate, Scale and Rotate put their operation before t: it acts on points first.
CCAffineTransform CCAffineTransformTranslate(const CCAffineTransform& t, float x, float y);
CCAffineTransform CCAffineTransformScale(const CCAffineTransform& t, float sx, float sy);
CCAffineTransform CCAffineTransformRotate(const CCAffineTransform& t, float angle);
// t1 followed by t2.
CCAffineTransform CCAffineTransformConcat(const CCAffineTransform& t1, const CCAffineTransform& t2);
// Exact comparison of all six components.
bool CCAffineTransformEqualToTransform(const CCAffineTransform& t1, const CCAffineTransform& t2);
// A singular transform gives non-finite components.
CCAffineTransform CCAffineTransformInvert(const CCAffineTransform& t);

NS_CC_END

#endif
