/*
 * Grid action that, on each update, raises the depth of each vertex movePoints hands it that lies
 * within the radius of the centre point, by a sine wave over time and distance scaled by
 * amplitude, amplitude rate and a falloff.
 */
#include "actions/CCRipple3D.h"

#include <cmath>

#include "actions/ccGridActionSupport.h"
#include "effects/CCGrid3D.h"
#include "support/CCAutoreleaseCreate.h"
#include "support/CCPointExtension.h"

NS_CC_BEGIN

CCRipple3D* CCRipple3D::create(float duration, const CCSize& gridSize, const CCPoint& position, float radius, unsigned int waves, float amplitude)
{
    return createAutoreleased(new CCRipple3D(), [&](CCRipple3D* p) { return p->initWithDuration(duration, gridSize, position, radius, waves, amplitude); });
}

bool CCRipple3D::initWithDuration(float duration, const CCSize& gridSize, const CCPoint& position, float radius, unsigned int waves, float amplitude)
{
    if (!CCGrid3DAction::initWithDuration(duration, gridSize))
    {
        return false;
    }
    m_position = position;
    m_fRadius = radius;
    m_nWaves = waves;
    m_fAmplitude = amplitude;
    return true;
}

CCObject* CCRipple3D::copyWithZone(CCZone* pZone)
{
    return copyAs<CCRipple3D>(pZone, [this](CCRipple3D* pCopy) { pCopy->initWithDuration(m_fDuration, m_sGridSize, m_position, m_fRadius, m_nWaves, m_fAmplitude); });
}

void CCRipple3D::update(float time)
{
    movePoints(
        [&](int i, int j, ccVertex3F& v) {
            const CCPoint d(m_position.x - v.x, m_position.y - v.y);
            const float r = ccpLength(d);
            // Vertices at or beyond the radius keep the depth they are given.
            if (r < m_fRadius)
            {
                const float rest = m_fRadius - r;
                // The falloff is the squared share of radius left: with radius 100, a vertex 50
                // away gets 0.25 and one at the centre gets 1.
                const float rate = powf(rest / m_fRadius, 2);
                // time × waves × 2π runs the wave through waves full cycles over the action; rest
                // × 0.1 shifts its phase by distance from the edge.
                v.z += sinf(kCCGridPi * time * m_nWaves * 2 + rest * 0.1f) * m_fAmplitude * m_fAmplitudeRate * rate;
            }
        });
}

NS_CC_END
