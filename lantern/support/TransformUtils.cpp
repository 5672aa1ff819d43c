/*
 * Places a, b, c, d in the upper-left 2x2 block and tx, ty in the fourth column; everything else
 * is identity.
 */
#include "support/TransformUtils.h"

#include <algorithm>

NS_CC_BEGIN

void CGAffineToGL(const CCAffineTransform* t, float* m)
{
    if (!t || !m)
        return;
    std::fill(m, m + 16, 0.0f);
    m[0] = t->a;
    m[1] = t->b;
    m[4] = t->c;
    m[5] = t->d;
    m[10] = 1.0f;
    m[12] = t->tx;
    m[13] = t->ty;
    m[15] = 1.0f;
}

NS_CC_END
