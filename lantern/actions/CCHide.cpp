/*
 * Instant action that makes its target invisible when updated and reverses into a new CCShow.
 */
#include "actions/CCHide.h"

#include "actions/CCShow.h"
#include "base_nodes/CCNode.h"

NS_CC_BEGIN

CCHide* CCHide::create()
{
    return static_cast<CCHide*>((new CCHide())->autorelease());
}

CCObject* CCHide::copyWithZone(CCZone* pZone)
{
    return copyAs<CCHide>(pZone, [](CCHide*) {});
}

void CCHide::update(float time)
{
    // The action is instant, so the time value plays no part.
    CC_UNUSED_PARAM(time);
    if (m_pTarget)
    {
        m_pTarget->setVisible(false);
    }
}

CCFiniteTimeAction* CCHide::reverse()
{
    return CCShow::create();
}

NS_CC_END
