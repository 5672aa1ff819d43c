/*
 * An instant action that sets its target visible when updated, does nothing without a target and
 * reverses to a hide.
 */
#include "actions/CCShow.h"

#include "actions/CCHide.h"
#include "base_nodes/CCNode.h"

NS_CC_BEGIN

CCShow* CCShow::create()
{
    return static_cast<CCShow*>((new CCShow())->autorelease());
}

CCObject* CCShow::copyWithZone(CCZone* pZone)
{
    return copyAs<CCShow>(pZone, [](CCShow*) {});
}

void CCShow::update(float time)
{
    CC_UNUSED_PARAM(time);
    if (m_pTarget)
    {
        m_pTarget->setVisible(true);
    }
}

CCFiniteTimeAction* CCShow::reverse()
{
    return CCHide::create();
}

NS_CC_END
