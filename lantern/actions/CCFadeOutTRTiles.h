#ifndef LANTERN_CCFADEOUTTRTILES_H
#define LANTERN_CCFADEOUTTRTILES_H

// Fades the picture out tile by tile in a sweep from the bottom-left to the top-right: tiles
// shrink towards their centres, then vanish. Its subclasses sweep the other ways.

#include "actions/CCTiledGrid3DAction.h"

NS_CC_BEGIN

class CC_DLL CCFadeOutTRTiles : public CCTiledGrid3DAction
{
public:
    static CCFadeOutTRTiles* create(float duration, const CCSize& gridSize);

    // How far the sweep is from the tile at progress t: 0 switches it off, below 1 shrinks it,
    // 1 and above leaves it whole.
    virtual float testFunc(const CCSize& pos, float time);
    // The resting corners.
    void turnOnTile(const CCPoint& pos);
    // All four corners at (0, 0, 0): the tile vanishes.
    void turnOffTile(const CCPoint& pos);
    // Shrinks the tile towards its centre by 1 - distance of the grid's step.
    virtual void transformTile(const CCPoint& pos, float distance);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    // The step of the target's grid, or (0, 0) without one.
    CCPoint gridStep();
};

NS_CC_END

#endif
