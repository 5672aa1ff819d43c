/*
 * Builds and runs the tile wave. create makes an autoreleased action through the shared helper.
 * initWithDuration sets up the tiled grid first, then stores the wave count and height. Each
 * update gives every tile one depth, taken from a sine of time and of the tile's bottom-left
 * corner.
 */
#include "actions/CCWavesTiles3D.h"

#include <cmath>

#include "actions/ccGridActionSupport.h"
#include "effects/CCTiledGrid3D.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCWavesTiles3D* CCWavesTiles3D::create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude)
{
    return createAutoreleased(new CCWavesTiles3D(), [&](CCWavesTiles3D* p) { return p->initWithDuration(duration, gridSize, waves, amplitude); });
}

bool CCWavesTiles3D::initWithDuration(float duration, const CCSize& gridSize, unsigned int waves, float amplitude)
{
    if (!CCTiledGrid3DAction::initWithDuration(duration, gridSize))
    {
        return false;
    }
    m_nWaves = waves;
    m_fAmplitude = amplitude;
    return true;
}

CCObject* CCWavesTiles3D::copyWithZone(CCZone* pZone)
{
    // The copy is re-initialised from duration, grid size, waves and amplitude only, so its
    // amplitude rate starts at the constructor's 1.
    return copyAs<CCWavesTiles3D>(pZone, [this](CCWavesTiles3D* pCopy) { pCopy->initWithDuration(m_fDuration, m_sGridSize, m_nWaves, m_fAmplitude); });
}

void CCWavesTiles3D::update(float time)
{
    moveTiles([&](int i, int j, ccQuad3& q) {
        // The phase advances by 2·pi·waves as time goes from 0 to 1, so m_nWaves full periods play
        // over the run; for example, 2 waves at time 0.25 add pi. The corner term adds 0.01 radian
        // per point of x + y, so tiles on the same diagonal rise together.
        const float z =
            sinf(kCCGridPi * time * m_nWaves * 2 + (q.bl.x + q.bl.y) * 0.01f) * m_fAmplitude * m_fAmplitudeRate;
        // All four corners take the same z, so each tile moves as a flat piece instead of bending.
        q.bl.z = z;
        q.br.z = z;
        q.tl.z = z;
        q.tr.z = z;
    });
}

NS_CC_END
