/*
 * An instant action that flips its target's visibility on each update. It has no state, so a copy
 * needs no init.
 */
#include "actions/CCToggleVisibility.h"

#include "base_nodes/CCNode.h"

NS_CC_BEGIN

CCToggleVisibility* CCToggleVisibility::create()
{
    return static_cast<CCToggleVisibility*>((new CCToggleVisibility())->autorelease());
}

CCObject* CCToggleVisibility::copyWithZone(CCZone* pZone)
{
    return copyAs<CCToggleVisibility>(pZone, [](CCToggleVisibility*) {});
}

void CCToggleVisibility::update(float time)
{
    CC_UNUSED_PARAM(time);
    // Without a target nothing happens.
    if (m_pTarget)
    {
        m_pTarget->setVisible(!m_pTarget->isVisible());
    }
}

NS_CC_END
