/*
 * Rotates each vertex of a 3D grid around m_position through movePoints. The angle grows with the
 * vertex's distance, in grid cells, from the grid centre. It follows a cosine whose phase advances
 * by 2·kCCGridPi·m_nTwirls over the run.
 */
#include "actions/CCTwirl.h"

#include <cmath>

#include "actions/ccGridActionSupport.h"
#include "effects/CCGrid3D.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTwirl* CCTwirl::create(float duration, const CCSize& gridSize, const CCPoint& position, unsigned int twirls, float amplitude)
{
    return createAutoreleased(new CCTwirl(), [&](CCTwirl* p) { return p->initWithDuration(duration, gridSize, position, twirls, amplitude); });
}

bool CCTwirl::initWithDuration(float duration, const CCSize& gridSize, const CCPoint& position, unsigned int twirls, float amplitude)
{
    if (!CCGrid3DAction::initWithDuration(duration, gridSize))
    {
        return false;
    }
    m_position = position;
    m_nTwirls = twirls;
    m_fAmplitude = amplitude;
    return true;
}

CCObject* CCTwirl::copyWithZone(CCZone* pZone)
{
    return copyAs<CCTwirl>(pZone, [this](CCTwirl* pCopy) { pCopy->initWithDuration(m_fDuration, m_sGridSize, m_position, m_nTwirls, m_fAmplitude); });
}

void CCTwirl::update(float time)
{
    movePoints(
        [&](int i, int j, ccVertex3F& v) {
            // Distance uses grid indices, not vertex coordinates: in a 10-by-10 grid, point (8, 5)
            // gives ax 3, ay 0 and r 3.
            const float ax = i - m_sGridSize.width / 2.0f;
            const float ay = j - m_sGridSize.height / 2.0f;
            const float r = sqrtf(ax * ax + ay * ay);
            const float a =
                r * cosf(1.5707964f + kCCGridPi * time * m_nTwirls * 2) * 0.1f * m_fAmplitude * m_fAmplitudeRate;
            // The offset from the centre is taken from the vertex as movePoints hands it over.
            const float dx = v.x - m_position.x;
            const float dy = v.y - m_position.y;
            // Rotates the offset (dx, dy) by angle a about m_position and writes both coordinates
            // back.
            v.x = m_position.x + sinf(a) * dy + cosf(a) * dx;
            v.y = m_position.y + cosf(a) * dy - sinf(a) * dx;
        });
}

NS_CC_END
