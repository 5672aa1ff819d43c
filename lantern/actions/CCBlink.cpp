/*
 * Toggles a node's visibility a set number of times over the action. Start records the visibility,
 * update picks hidden or shown from progress, and stop puts the recorded state back.
 */
#include "actions/CCBlink.h"

#include <cmath>

#include "base_nodes/CCNode.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCBlink* CCBlink::create(float duration, unsigned int uBlinks)
{
    return createAutoreleased(new CCBlink(), [&](CCBlink* p) { return p->initWithDuration(duration, uBlinks); });
}

bool CCBlink::initWithDuration(float duration, unsigned int uBlinks)
{
    CCActionInterval::initWithDuration(duration);
    m_nTimes = uBlinks;
    return true;
}

CCObject* CCBlink::copyWithZone(CCZone* pZone)
{
    return copyAs<CCBlink>(pZone, [this](CCBlink* pCopy) { pCopy->initWithDuration(m_fDuration, m_nTimes); });
}

void CCBlink::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (pTarget)
    {
        // Recorded here so that stop can restore it.
        m_bOriginalState = pTarget->isVisible();
    }
}

void CCBlink::stop()
{
    if (m_pTarget)
    {
        m_pTarget->setVisible(m_bOriginalState);
    }
    CCActionInterval::stop();
}

void CCBlink::update(float time)
{
    // No blinks would make the slice 1 / 0.
    if (!m_pTarget || m_nTimes == 0 || isDone())
    {
        return;
    }
    const float slice = 1.0f / static_cast<float>(m_nTimes);
    // Each blink is one slice of progress: hidden for its first half, shown for its second.
    // Example: 4 blinks give slices of 0.25; progress 0.3 is 0.05 into a slice, under 0.125, so
    // the node is hidden.
    m_pTarget->setVisible(fmodf(time, slice) > slice / 2.0f);
}

CCActionInterval* CCBlink::reverse()
{
    // A blink looks the same run backwards, so the reverse is an identical blink.
    return CCBlink::create(m_fDuration, m_nTimes);
}

NS_CC_END
