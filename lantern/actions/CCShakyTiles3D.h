#ifndef LANTERN_CCSHAKYTILES3D_H
#define LANTERN_CCSHAKYTILES3D_H

// Shakes every tile by whole random offsets, drawn anew on every update. A range of 0 or
// below moves nothing.

#include "actions/CCTiledGrid3DAction.h"

NS_CC_BEGIN

class CC_DLL CCShakyTiles3D : public CCTiledGrid3DAction
{
public:
    CCShakyTiles3D()
        : m_nRandrange(0)
        , m_bShakeZ(false)
    {
    }

    static CCShakyTiles3D* create(float duration, const CCSize& gridSize, int range, bool shakeZ);
    using CCTiledGrid3DAction::initWithDuration;
    bool initWithDuration(float duration, const CCSize& gridSize, int range, bool shakeZ);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    int m_nRandrange;
    bool m_bShakeZ;
};

NS_CC_END

#endif
