/*
 * Lens effect. setPosition marks the lens dirty. update works only when it is dirty and a drawable
 * grid exists: it rebuilds each point's depth from its resting position and then clears the flag.
 */
#include "actions/CCLens3D.h"

#include <cmath>

#include "actions/ccGridActionSupport.h"
#include "effects/CCGrid3D.h"
#include "support/CCAutoreleaseCreate.h"
#include "support/CCPointExtension.h"

NS_CC_BEGIN

CCLens3D* CCLens3D::create(float duration, const CCSize& gridSize, const CCPoint& position, float radius)
{
    return createAutoreleased(new CCLens3D(), [&](CCLens3D* p) { return p->initWithDuration(duration, gridSize, position, radius); });
}

bool CCLens3D::initWithDuration(float duration, const CCSize& gridSize, const CCPoint& position, float radius)
{
    if (!CCGrid3DAction::initWithDuration(duration, gridSize))
    {
        return false;
    }
    // Resets the stored point so that setPosition ends up storing the given position.
    m_position = CCPoint(-1, -1);
    setPosition(position);
    m_fRadius = radius;
    return true;
}

CCObject* CCLens3D::copyWithZone(CCZone* pZone)
{
    return copyAs<CCLens3D>(pZone, [this](CCLens3D* pCopy) { pCopy->initWithDuration(m_fDuration, m_sGridSize, m_position, m_fRadius); });
}

void CCLens3D::setPosition(const CCPoint& position)
{
    if (!position.equals(m_position))
    {
        m_position = position;
        m_bDirty = true;
    }
}

void CCLens3D::update(float time)
{
    CC_UNUSED_PARAM(time);
    // The flag stays set while there is no grid, so the lens is computed once a grid appears.
    if (!m_bDirty || !drawableGrid3D())
    {
        return;
    }
    movePoints(
        [&](int i, int j, ccVertex3F& v) {
            const CCPoint d = ccpSub(m_position, CCPoint(v.x, v.y));
            const float r = ccpLength(d);
            // Points outside the radius keep their resting depth, and so does the point at the
            // exact centre, which has no direction to normalise.
            if (r < m_fRadius && r > 0.0f)
            {
                float pre = (m_fRadius - r) / m_fRadius;
                if (pre == 0.0f)
                {
                    pre = 0.001f;
                }
                const float l = logf(pre) * m_fLensEffect;
                const float newRadius = expf(l) * m_fRadius;
                const CCPoint moved = ccpMult(ccpNormalize(d), newRadius);
                // moved has length newRadius, so depth changes by newRadius times the lens effect.
                // Radius 100, distance 50 and effect 0.7 give 0.5^0.7·100 ≈ 61.6, a lift of about
                // 43.1.
                v.z += (m_bConcave ? -1.0f : 1.0f) * ccpLength(moved) * m_fLensEffect;
            }
        });
    // Cleared only after the points are written, so later updates leave them as they are until the
    // position changes.
    m_bDirty = false;
}

NS_CC_END
