/*
 * Passes a value that runs from one number to another to a target implementing
 * CCActionTweenDelegate, tagged with the tween's key. The difference is taken at start, and each
 * update hands the delegate the point that progress has reached.
 */
#include "actions/CCActionTween.h"

#include "base_nodes/CCNode.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCActionTween::CCActionTween() : m_fFrom(0.0f), m_fTo(0.0f), m_fDelta(0.0f)
{
}

CCActionTween* CCActionTween::create(float aDuration, const char* key, float from, float to)
{
    return createAutoreleased(new CCActionTween(),
                              [&](CCActionTween* p) { return p->initWithDuration(aDuration, key, from, to); });
}

bool CCActionTween::initWithDuration(float aDuration, const char* key, float from, float to)
{
    if (!CCActionInterval::initWithDuration(aDuration))
    {
        return false;
    }
    // A null key is stored as an empty string, so update never passes a null key to the delegate.
    m_strKey = key ? key : "";
    m_fFrom = from;
    m_fTo = to;
    return true;
}

CCObject* CCActionTween::copyWithZone(CCZone* pZone)
{
    return copyAs<CCActionTween>(pZone, [this](CCActionTween* pCopy) {
        pCopy->initWithDuration(m_fDuration, m_strKey.c_str(), m_fFrom, m_fTo);
    });
}

void CCActionTween::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // Example: from 10 to 30 gives a delta of 20, and progress 0.25 hands the delegate 30 - 20 *
    // 0.75 = 15.
    m_fDelta = m_fTo - m_fFrom;
}

void CCActionTween::update(float dt)
{
    // The target is checked on every step, so a target that is not a delegate turns every update
    // into nothing.
    CCActionTweenDelegate* pDelegate = dynamic_cast<CCActionTweenDelegate*>(m_pTarget);
    if (!pDelegate)
    {
        return;
    }
    pDelegate->updateTweenAction(m_fTo - m_fDelta * (1 - dt), m_strKey.c_str());
}

CCActionInterval* CCActionTween::reverse()
{
    // The ends are swapped; the key and duration stay the same.
    return CCActionTween::create(m_fDuration, m_strKey.c_str(), m_fTo, m_fFrom);
}

NS_CC_END
