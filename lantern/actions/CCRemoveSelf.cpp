/*
 * Instant action that detaches its target from its parent on update, passing the clean-up flag
 * given at init; copies and the reverse are new actions with the same flag.
 */
#include "actions/CCRemoveSelf.h"

#include "base_nodes/CCNode.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCRemoveSelf* CCRemoveSelf::create(bool isNeedCleanUp)
{
    return createAutoreleased(new CCRemoveSelf(), [&](CCRemoveSelf* p) { return p->init(isNeedCleanUp); });
}

bool CCRemoveSelf::init(bool isNeedCleanUp)
{
    m_bIsNeedCleanUp = isNeedCleanUp;
    return true;
}

CCObject* CCRemoveSelf::copyWithZone(CCZone* pZone)
{
    return copyAs<CCRemoveSelf>(pZone, [this](CCRemoveSelf* pCopy) { pCopy->init(m_bIsNeedCleanUp); });
}

void CCRemoveSelf::update(float time)
{
    CC_UNUSED_PARAM(time);
    if (m_pTarget)
    {
        m_pTarget->removeFromParentAndCleanup(m_bIsNeedCleanUp);
    }
}

CCFiniteTimeAction* CCRemoveSelf::reverse()
{
    // The reverse does the same removal again; it does not add the node back.
    return CCRemoveSelf::create(m_bIsNeedCleanUp);
}

NS_CC_END
