#ifndef LANTERN_CCSHATTEREDTILES3D_H
#define LANTERN_CCSHATTEREDTILES3D_H

// Shatters the picture once, on its first update, into tiles moved by whole random offsets;
// the pieces then hold still, also when the same action is started again.

#include "actions/CCTiledGrid3DAction.h"

NS_CC_BEGIN

class CC_DLL CCShatteredTiles3D : public CCTiledGrid3DAction
{
public:
    CCShatteredTiles3D()
        : m_nRandrange(0)
        , m_bOnce(false)
        , m_bShatterZ(false)
    {
    }

    static CCShatteredTiles3D* create(float duration, const CCSize& gridSize, int range, bool shatterZ);
    using CCTiledGrid3DAction::initWithDuration;
    bool initWithDuration(float duration, const CCSize& gridSize, int range, bool shatterZ);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    int m_nRandrange;
    bool m_bOnce;
    bool m_bShatterZ;
};

NS_CC_END

#endif
