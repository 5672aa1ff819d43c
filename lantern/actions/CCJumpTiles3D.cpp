/*
 * Tile effect. Each update computes two depth offsets for the time and adds one of them to all
 * four corners of each tile, so a tile moves as a whole and stays flat.
 */
#include "actions/CCJumpTiles3D.h"

#include <cmath>

#include "actions/ccGridActionSupport.h"
#include "effects/CCTiledGrid3D.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCJumpTiles3D* CCJumpTiles3D::create(float duration, const CCSize& gridSize, unsigned int jumps, float amplitude)
{
    return createAutoreleased(new CCJumpTiles3D(), [&](CCJumpTiles3D* p) { return p->initWithDuration(duration, gridSize, jumps, amplitude); });
}

bool CCJumpTiles3D::initWithDuration(float duration, const CCSize& gridSize, unsigned int jumps, float amplitude)
{
    if (!CCTiledGrid3DAction::initWithDuration(duration, gridSize))
    {
        return false;
    }
    m_nJumps = jumps;
    m_fAmplitude = amplitude;
    return true;
}

CCObject* CCJumpTiles3D::copyWithZone(CCZone* pZone)
{
    return copyAs<CCJumpTiles3D>(pZone, [this](CCJumpTiles3D* pCopy) { pCopy->initWithDuration(m_fDuration, m_sGridSize, m_nJumps, m_fAmplitude); });
}

void CCJumpTiles3D::update(float time)
{
    const float sinz = sinf(kCCGridPi * time * m_nJumps * 2) * m_fAmplitude * m_fAmplitudeRate;
    // sin(π(x + 1)) equals −sin(πx), so this is sinz negated. With 1 jump at time 0.25, sinz is
    // the full amplitude and sinz2 its negative.
    const float sinz2 = sinf(kCCGridPi * (time * m_nJumps * 2 + 1)) * m_fAmplitude * m_fAmplitudeRate;
    moveTiles([&](int i, int j, ccQuad3& q) {
        // Tiles with an even i + j take sinz and odd ones take sinz2, which gives the chessboard
        // pattern.
        const float dz = (i + j) % 2 == 0 ? sinz : sinz2;
        q.bl.z += dz;
        q.br.z += dz;
        q.tl.z += dz;
        q.tr.z += dz;
    });
}

NS_CC_END
