/*
 * Rotates a node toward fixed X and Y angles over the action's duration. initWithDuration stores
 * only the destination angles. startWithTarget reads the node's current rotations through
 * ccWithinTurn and the remaining differences through ccShortTurn. update then sets start plus
 * difference times progress on each axis, so it depends on startWithTarget having run first.
 */
#include "actions/CCRotateTo.h"

#include "actions/ccActionSupport.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCRotateTo::CCRotateTo()
    : m_fDstAngleX(0.0f)
    , m_fStartAngleX(0.0f)
    , m_fDiffAngleX(0.0f)
    , m_fDstAngleY(0.0f)
    , m_fStartAngleY(0.0f)
    , m_fDiffAngleY(0.0f)
{
}

CCRotateTo* CCRotateTo::create(float fDuration, float fDeltaAngle)
{
    return createAutoreleased(new CCRotateTo(),
                              [&](CCRotateTo* p) { return p->initWithDuration(fDuration, fDeltaAngle); });
}

bool CCRotateTo::initWithDuration(float fDuration, float fDeltaAngle)
{
    return initWithDuration(fDuration, fDeltaAngle, fDeltaAngle);
}

bool CCRotateTo::initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY)
{
    CCActionInterval::initWithDuration(fDuration);
    m_fDstAngleX = fDeltaAngleX;
    m_fDstAngleY = fDeltaAngleY;
    return true;
}

CCObject* CCRotateTo::copyWithZone(CCZone* pZone)
{
    return copyAs<CCRotateTo>(pZone, [this](CCRotateTo* pCopy) {
        pCopy->initWithDuration(m_fDuration, m_fDstAngleX, m_fDstAngleY);
    });
}

void CCRotateTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (!pTarget)
    {
        // Without a target nothing is sampled, so starts and differences keep their earlier
        // values.
        return;
    }
    m_fStartAngleX = ccWithinTurn(pTarget->getRotationX(), 360.0f);
    m_fDiffAngleX = ccShortTurn(m_fDstAngleX - m_fStartAngleX);
    m_fStartAngleY = ccWithinTurn(pTarget->getRotationY(), 360.0f);
    m_fDiffAngleY = ccShortTurn(m_fDstAngleY - m_fStartAngleY);
}

void CCRotateTo::update(float time)
{
    if (m_pTarget)
    {
        // For example, start 10, difference 20 and time 0.5 give 10 + 20 × 0.5 = 20.
        m_pTarget->setRotationX(m_fStartAngleX + m_fDiffAngleX * time);
        m_pTarget->setRotationY(m_fStartAngleY + m_fDiffAngleY * time);
    }
}

NS_CC_END
