#ifndef LANTERN_CCFADEOUTUPTILES_H
#define LANTERN_CCFADEOUTUPTILES_H

// Fades the picture out tile by tile, row by row from the bottom up; tiles shrink vertically only.

#include "actions/CCFadeOutTRTiles.h"

NS_CC_BEGIN

class CC_DLL CCFadeOutUpTiles : public CCFadeOutTRTiles
{
public:
    static CCFadeOutUpTiles* create(float duration, const CCSize& gridSize);

    float testFunc(const CCSize& pos, float time) override;
    // Shrinks the tile vertically towards its centre by 1 - distance of the grid's step.
    void transformTile(const CCPoint& pos, float distance) override;

    CCObject* copyWithZone(CCZone* pZone) override;
};

NS_CC_END

#endif
