#ifndef LANTERN_CCFADEOUTDOWNTILES_H
#define LANTERN_CCFADEOUTDOWNTILES_H

// Fades the picture out tile by tile, row by row from the top down; tiles shrink vertically only.

#include "actions/CCFadeOutUpTiles.h"

NS_CC_BEGIN

class CC_DLL CCFadeOutDownTiles : public CCFadeOutUpTiles
{
public:
    static CCFadeOutDownTiles* create(float duration, const CCSize& gridSize);

    float testFunc(const CCSize& pos, float time) override;

    CCObject* copyWithZone(CCZone* pZone) override;
};

NS_CC_END

#endif
