#ifndef LANTERN_TRANSFORMUTILS_H
#define LANTERN_TRANSFORMUTILS_H

// Expands a 2D affine transform into the 4x4 matrix the matrix stacks work with.

#include "cocoa/CCAffineTransform.h"

NS_CC_BEGIN

// m receives 16 floats in column-major order; z passes through unchanged.
void CGAffineToGL(const CCAffineTransform* t, float* m);

NS_CC_END

#endif
