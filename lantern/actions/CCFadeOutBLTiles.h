#ifndef LANTERN_CCFADEOUTBLTILES_H
#define LANTERN_CCFADEOUTBLTILES_H

// Fades the picture out tile by tile, from the top-right to the bottom-left.

#include "actions/CCFadeOutTRTiles.h"

NS_CC_BEGIN

class CC_DLL CCFadeOutBLTiles : public CCFadeOutTRTiles
{
public:
    static CCFadeOutBLTiles* create(float duration, const CCSize& gridSize);

    float testFunc(const CCSize& pos, float time) override;

    CCObject* copyWithZone(CCZone* pZone) override;
};

NS_CC_END

#endif
