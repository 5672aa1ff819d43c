/*
 * Jitters each vertex of the target's 3D grid on every update and ignores progress. For every
 * vertex that movePoints hands over, a fresh ccGridRandomOffset of the stored range is added to x
 * and y, and to z when m_bShakeZ is set.
 */
#include "actions/CCShaky3D.h"

#include "actions/ccGridActionSupport.h"
#include "effects/CCGrid3D.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCShaky3D* CCShaky3D::create(float duration, const CCSize& gridSize, int range, bool shakeZ)
{
    return createAutoreleased(new CCShaky3D(), [&](CCShaky3D* p) { return p->initWithDuration(duration, gridSize, range, shakeZ); });
}

bool CCShaky3D::initWithDuration(float duration, const CCSize& gridSize, int range, bool shakeZ)
{
    // If the base grid setup fails, the failure is passed on and range and z flag keep their
    // constructor values.
    if (!CCGrid3DAction::initWithDuration(duration, gridSize))
    {
        return false;
    }
    m_nRandrange = range;
    m_bShakeZ = shakeZ;
    return true;
}

CCObject* CCShaky3D::copyWithZone(CCZone* pZone)
{
    return copyAs<CCShaky3D>(pZone, [this](CCShaky3D* pCopy) { pCopy->initWithDuration(m_fDuration, m_sGridSize, m_nRandrange, m_bShakeZ); });
}

void CCShaky3D::update(float time)
{
    CC_UNUSED_PARAM(time);
    // The time is ignored: each call draws new offsets.
    movePoints(
        [&](int i, int j, ccVertex3F& v) {
            v.x += ccGridRandomOffset(m_nRandrange);
            v.y += ccGridRandomOffset(m_nRandrange);
            if (m_bShakeZ)
            {
                v.z += ccGridRandomOffset(m_nRandrange);
            }
        });
}

NS_CC_END
