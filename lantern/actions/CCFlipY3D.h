#ifndef LANTERN_CCFLIPY3D_H
#define LANTERN_CCFLIPY3D_H

// Flips the picture over its horizontal axis in depth, on a grid of one cell.

#include "actions/CCFlipX3D.h"

NS_CC_BEGIN

class CC_DLL CCFlipY3D : public CCFlipX3D
{
public:
    static CCFlipY3D* create(float duration);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
};

NS_CC_END

#endif
