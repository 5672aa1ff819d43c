/*
 * Sways each vertex of a 3D grid within its plane through movePoints. m_bVertical adds an x offset
 * driven by the vertex's y, and m_bHorizontal adds a y offset driven by its x. Both are sine waves
 * whose phase grows by 2·kCCGridPi·m_nWaves over the run.
 */
#include "actions/CCWaves.h"

#include <cmath>

#include "actions/ccGridActionSupport.h"
#include "effects/CCGrid3D.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCWaves* CCWaves::create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude, bool horizontal, bool vertical)
{
    return createAutoreleased(new CCWaves(), [&](CCWaves* p) { return p->initWithDuration(duration, gridSize, waves, amplitude, horizontal, vertical); });
}

bool CCWaves::initWithDuration(float duration, const CCSize& gridSize, unsigned int waves, float amplitude, bool horizontal, bool vertical)
{
    if (!CCGrid3DAction::initWithDuration(duration, gridSize))
    {
        return false;
    }
    m_nWaves = waves;
    m_fAmplitude = amplitude;
    m_bHorizontal = horizontal;
    m_bVertical = vertical;
    return true;
}

CCObject* CCWaves::copyWithZone(CCZone* pZone)
{
    return copyAs<CCWaves>(pZone, [this](CCWaves* pCopy) { pCopy->initWithDuration(m_fDuration, m_sGridSize, m_nWaves, m_fAmplitude, m_bHorizontal, m_bVertical); });
}

void CCWaves::update(float time)
{
    movePoints(
        [&](int i, int j, ccVertex3F& v) {
            if (m_bVertical)
            {
                // The phase shifts by 0.01 per unit of y: at time 0, a point at y 157 gets about
                // sin(1.57), nearly the full amplitude times the rate.
                v.x += sinf(kCCGridPi * time * m_nWaves * 2 + v.y * 0.01f) * m_fAmplitude * m_fAmplitudeRate;
            }
            if (m_bHorizontal)
            {
                // This runs after the vertical step, so with both flags set it reads the x that
                // was just moved.
                v.y += sinf(kCCGridPi * time * m_nWaves * 2 + v.x * 0.01f) * m_fAmplitude * m_fAmplitudeRate;
            }
        });
}

NS_CC_END
