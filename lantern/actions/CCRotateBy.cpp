/*
 * Interval action that rotates its target by separate X and Y deltas relative to the angles it has
 * at start: startWithTarget records both, update adds each delta scaled by progress, and reverse
 * negates both.
 */
#include "actions/CCRotateBy.h"

#include "base_nodes/CCNode.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCRotateBy::CCRotateBy()
    : m_fAngleX(0.0f)
    , m_fStartAngleX(0.0f)
    , m_fAngleY(0.0f)
    , m_fStartAngleY(0.0f)
{
}

CCRotateBy* CCRotateBy::create(float fDuration, float fDeltaAngle)
{
    // A single angle turns both axes by the same amount.
    return create(fDuration, fDeltaAngle, fDeltaAngle);
}

CCRotateBy* CCRotateBy::create(float fDuration, float fDeltaAngleX, float fDeltaAngleY)
{
    return createAutoreleased(new CCRotateBy(), [&](CCRotateBy* p) {
        return p->initWithDuration(fDuration, fDeltaAngleX, fDeltaAngleY);
    });
}

bool CCRotateBy::initWithDuration(float fDuration, float fDeltaAngle)
{
    return initWithDuration(fDuration, fDeltaAngle, fDeltaAngle);
}

bool CCRotateBy::initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY)
{
    CCActionInterval::initWithDuration(fDuration);
    m_fAngleX = fDeltaAngleX;
    m_fAngleY = fDeltaAngleY;
    return true;
}

CCObject* CCRotateBy::copyWithZone(CCZone* pZone)
{
    return copyAs<CCRotateBy>(pZone, [this](CCRotateBy* pCopy) {
        pCopy->initWithDuration(m_fDuration, m_fAngleX, m_fAngleY);
    });
}

void CCRotateBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (!pTarget)
    {
        // With no target, the start angles keep their previous values, from construction or an
        // earlier run.
        return;
    }
    m_fStartAngleX = pTarget->getRotationX();
    m_fStartAngleY = pTarget->getRotationY();
}

void CCRotateBy::update(float time)
{
    if (m_pTarget)
    {
        // Starting at 30° with a delta of 90, progress 0.5 sets 75°.
        m_pTarget->setRotationX(m_fStartAngleX + m_fAngleX * time);
        m_pTarget->setRotationY(m_fStartAngleY + m_fAngleY * time);
    }
}

CCActionInterval* CCRotateBy::reverse()
{
    // The reverse is also relative to its own start, so it undoes the turn only when run from
    // where the forward turn ended.
    return CCRotateBy::create(m_fDuration, -m_fAngleX, -m_fAngleY);
}

NS_CC_END
