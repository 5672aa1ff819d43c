#ifndef LANTERN_CCPAGETURN3D_H
#define LANTERN_CCPAGETURN3D_H

// Curls the picture like a page around a cone from its bottom-right corner.

#include "actions/CCGrid3DAction.h"

NS_CC_BEGIN

class CC_DLL CCPageTurn3D : public CCGrid3DAction
{
public:
    static CCPageTurn3D* create(float duration, const CCSize& gridSize);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
};

NS_CC_END

#endif
