/*
 * Shakes each tile of the target's tiled grid on every update and ignores progress. moveTiles
 * hands over each tile's quad, and ccGridShakeQuad moves it by offsets drawn from m_nRandrange,
 * including z when m_bShakeZ is set.
 */
#include "actions/CCShakyTiles3D.h"

#include "actions/ccGridActionSupport.h"
#include "effects/CCTiledGrid3D.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCShakyTiles3D* CCShakyTiles3D::create(float duration, const CCSize& gridSize, int range, bool shakeZ)
{
    return createAutoreleased(new CCShakyTiles3D(), [&](CCShakyTiles3D* p) { return p->initWithDuration(duration, gridSize, range, shakeZ); });
}

bool CCShakyTiles3D::initWithDuration(float duration, const CCSize& gridSize, int range, bool shakeZ)
{
    // A failed base setup is passed on and leaves the range and flag unset.
    if (!CCTiledGrid3DAction::initWithDuration(duration, gridSize))
    {
        return false;
    }
    m_nRandrange = range;
    m_bShakeZ = shakeZ;
    return true;
}

CCObject* CCShakyTiles3D::copyWithZone(CCZone* pZone)
{
    return copyAs<CCShakyTiles3D>(pZone, [this](CCShakyTiles3D* pCopy) { pCopy->initWithDuration(m_fDuration, m_sGridSize, m_nRandrange, m_bShakeZ); });
}

void CCShakyTiles3D::update(float time)
{
    CC_UNUSED_PARAM(time);
    moveTiles([&](int i, int j, ccQuad3& q) {
        ccGridShakeQuad(&q, m_nRandrange, m_bShakeZ);
    });
}

NS_CC_END
