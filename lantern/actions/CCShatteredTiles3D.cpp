/*
 * Breaks the target's tiled grid apart once. The first update that finds a drawable tiled grid
 * moves every quad through ccGridShakeQuad and sets m_bOnce, and later updates return at once.
 * Progress is ignored.
 */
#include "actions/CCShatteredTiles3D.h"

#include "actions/ccGridActionSupport.h"
#include "effects/CCTiledGrid3D.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCShatteredTiles3D* CCShatteredTiles3D::create(float duration, const CCSize& gridSize, int range, bool shatterZ)
{
    return createAutoreleased(new CCShatteredTiles3D(), [&](CCShatteredTiles3D* p) { return p->initWithDuration(duration, gridSize, range, shatterZ); });
}

bool CCShatteredTiles3D::initWithDuration(float duration, const CCSize& gridSize, int range, bool shatterZ)
{
    if (!CCTiledGrid3DAction::initWithDuration(duration, gridSize))
    {
        return false;
    }
    m_nRandrange = range;
    m_bShatterZ = shatterZ;
    // Only init clears m_bOnce. A restart of the same object never shatters again, but a copy,
    // which is built through init, does.
    m_bOnce = false;
    return true;
}

CCObject* CCShatteredTiles3D::copyWithZone(CCZone* pZone)
{
    return copyAs<CCShatteredTiles3D>(pZone, [this](CCShatteredTiles3D* pCopy) { pCopy->initWithDuration(m_fDuration, m_sGridSize, m_nRandrange, m_bShatterZ); });
}

void CCShatteredTiles3D::update(float time)
{
    CC_UNUSED_PARAM(time);
    // An update without a drawable grid does not use up the single shatter.
    if (m_bOnce || !drawableTiledGrid())
    {
        return;
    }
    moveTiles([&](int i, int j, ccQuad3& q) {
        ccGridShakeQuad(&q, m_nRandrange, m_bShatterZ);
    });
    m_bOnce = true;
}

NS_CC_END
