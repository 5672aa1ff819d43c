#ifndef LANTERN_CCFLIPX3D_H
#define LANTERN_CCFLIPX3D_H

// Flips the picture over its vertical axis in depth, on a grid of one cell.

#include "actions/CCGrid3DAction.h"

NS_CC_BEGIN

class CC_DLL CCFlipX3D : public CCGrid3DAction
{
public:
    static CCFlipX3D* create(float duration);
    using CCGrid3DAction::initWithDuration;
    // A grid of 1 x 1.
    virtual bool initWithDuration(float duration);
    // False unless the size is exactly 1 x 1.
    virtual bool initWithSize(const CCSize& gridSize, float duration);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    // Turns the cell's two edges about the grid's middle: the left and right edges, or with
    // alongY the bottom and top ones.
    void flip(float time, bool alongY);
};

NS_CC_END

#endif
