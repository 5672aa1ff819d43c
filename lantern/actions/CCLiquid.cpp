/*
 * Liquid effect: each update sets the grid's inner points from their resting positions, shifted
 * along x and y by sine waves that advance with time.
 */
#include "actions/CCLiquid.h"

#include <cmath>

#include "actions/ccGridActionSupport.h"
#include "effects/CCGrid3D.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCLiquid* CCLiquid::create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude)
{
    return createAutoreleased(new CCLiquid(), [&](CCLiquid* p) { return p->initWithDuration(duration, gridSize, waves, amplitude); });
}

bool CCLiquid::initWithDuration(float duration, const CCSize& gridSize, unsigned int waves, float amplitude)
{
    if (!CCGrid3DAction::initWithDuration(duration, gridSize))
    {
        return false;
    }
    m_nWaves = waves;
    m_fAmplitude = amplitude;
    return true;
}

CCObject* CCLiquid::copyWithZone(CCZone* pZone)
{
    return copyAs<CCLiquid>(pZone, [this](CCLiquid* pCopy) { pCopy->initWithDuration(m_fDuration, m_sGridSize, m_nWaves, m_fAmplitude); });
}

void CCLiquid::update(float time)
{
    // Border 1 leaves the outer ring of points unwritten, so the edges stay put.
    movePoints(
        [&](int i, int j, ccVertex3F& v) {
            const float x = v.x;
            const float y = v.y;
            // The time term completes m_nWaves full cycles over the duration. The position term
            // shifts each point's phase by 0.01 radian per unit, so neighbouring points sway
            // slightly out of step. x and y move independently, each by at most amplitude times
            // rate.
            v.x = x + sinf(kCCGridPi * time * m_nWaves * 2 + x * 0.01f) * m_fAmplitude * m_fAmplitudeRate;
            v.y = y + sinf(kCCGridPi * time * m_nWaves * 2 + y * 0.01f) * m_fAmplitude * m_fAmplitudeRate;
        }, 1);
}

NS_CC_END
