/*
 * Builds and copies the jump easing, whose step drives its inner action straight to its end state
 * at any non-negative time.
 */
#include "CCBEaseInstant.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

CCBEaseInstant* CCBEaseInstant::create(CCActionInterval* pAction)
{
    return createEase<CCBEaseInstant>(pAction);
}

CCObject* CCBEaseInstant::copyWithZone(CCZone* pZone)
{
    return copyEaseAs<CCBEaseInstant>(pZone);
}

void CCBEaseInstant::update(float dt)
{
    m_pInner->update(dt < 0 ? 0 : 1);
}

NS_CC_EXT_END
