/*
 * Moves each vertex of a 3D grid along z by a sine wave through movePoints. The phase grows by
 * 2·kCCGridPi·m_nWaves over the run and shifts with the vertex's x plus y.
 */
#include "actions/CCWaves3D.h"

#include <cmath>

#include "actions/ccGridActionSupport.h"
#include "effects/CCGrid3D.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCWaves3D* CCWaves3D::create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude)
{
    return createAutoreleased(new CCWaves3D(), [&](CCWaves3D* p) { return p->initWithDuration(duration, gridSize, waves, amplitude); });
}

bool CCWaves3D::initWithDuration(float duration, const CCSize& gridSize, unsigned int waves, float amplitude)
{
    if (!CCGrid3DAction::initWithDuration(duration, gridSize))
    {
        return false;
    }
    m_nWaves = waves;
    m_fAmplitude = amplitude;
    return true;
}

CCObject* CCWaves3D::copyWithZone(CCZone* pZone)
{
    return copyAs<CCWaves3D>(pZone, [this](CCWaves3D* pCopy) { pCopy->initWithDuration(m_fDuration, m_sGridSize, m_nWaves, m_fAmplitude); });
}

void CCWaves3D::update(float time)
{
    movePoints(
        [&](int i, int j, ccVertex3F& v) {
            // At time 0 the offset is sin(0.01·(x+y)) times amplitude and rate: x + y = 157 gives
            // nearly the full amplitude, and x + y = 0 gives none.
            v.z += sinf(kCCGridPi * time * m_nWaves * 2 + (v.x + v.y) * 0.01f) * m_fAmplitude * m_fAmplitudeRate;
        });
}

NS_CC_END
