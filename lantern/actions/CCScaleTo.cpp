/*
 * Animates a node's X and Y scale from the values it has at start to stored end values.
 * initWithDuration records the ends. startWithTarget samples the node's scales and keeps end minus
 * start as deltas, and update applies start plus delta times progress. The scale-by subclass
 * reuses these fields and changes only how the deltas are computed.
 */
#include "actions/CCScaleTo.h"

#include "base_nodes/CCNode.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCScaleTo::CCScaleTo()
    : m_fStartScaleX(1.0f)
    , m_fStartScaleY(1.0f)
    , m_fEndScaleX(1.0f)
    , m_fEndScaleY(1.0f)
    , m_fDeltaX(0.0f)
    , m_fDeltaY(0.0f)
{
}

CCScaleTo* CCScaleTo::create(float duration, float s)
{
    return create(duration, s, s);
}

CCScaleTo* CCScaleTo::create(float duration, float sx, float sy)
{
    return createAutoreleased(new CCScaleTo(), [&](CCScaleTo* p) { return p->initWithDuration(duration, sx, sy); });
}

bool CCScaleTo::initWithDuration(float duration, float s)
{
    return initWithDuration(duration, s, s);
}

bool CCScaleTo::initWithDuration(float duration, float sx, float sy)
{
    CCActionInterval::initWithDuration(duration);
    m_fEndScaleX = sx;
    m_fEndScaleY = sy;
    return true;
}

CCObject* CCScaleTo::copyWithZone(CCZone* pZone)
{
    return copyAs<CCScaleTo>(pZone, [this](CCScaleTo* pCopy) {
        pCopy->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
    });
}

void CCScaleTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (!pTarget)
    {
        // Without a target nothing is sampled, so starts and deltas stay as they were.
        return;
    }
    m_fStartScaleX = pTarget->getScaleX();
    m_fStartScaleY = pTarget->getScaleY();
    m_fDeltaX = m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fEndScaleY - m_fStartScaleY;
}

void CCScaleTo::update(float time)
{
    if (m_pTarget)
    {
        // For example, start 1, end 3 and time 0.25 give 1 + 2 × 0.25 = 1.5.
        m_pTarget->setScaleX(m_fStartScaleX + m_fDeltaX * time);
        m_pTarget->setScaleY(m_fStartScaleY + m_fDeltaY * time);
    }
}

NS_CC_END
