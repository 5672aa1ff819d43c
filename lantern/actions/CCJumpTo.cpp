/*
 * Jump-to action: it reuses CCJumpBy's jump path and only replaces the delta at each start with
 * the destination minus the target's position.
 */
#include "actions/CCJumpTo.h"

#include "base_nodes/CCNode.h"
#include "support/CCAutoreleaseCreate.h"
#include "support/CCPointExtension.h"

NS_CC_BEGIN

CCJumpTo* CCJumpTo::create(float duration, const CCPoint& position, float height, int jumps)
{
    return createAutoreleased(new CCJumpTo(),
                              [&](CCJumpTo* p) { return p->initWithDuration(duration, position, height, jumps); });
}

bool CCJumpTo::initWithDuration(float duration, const CCPoint& position, float height, int jumps)
{
    // A negative jump count converts to a very large unsigned count.
    CCJumpBy::initWithDuration(duration, position, height, static_cast<unsigned int>(jumps));
    m_destination = position;
    return true;
}

CCObject* CCJumpTo::copyWithZone(CCZone* pZone)
{
    return copyAs<CCJumpTo>(pZone, [this](CCJumpTo* pCopy) {
        pCopy->initWithDuration(m_fDuration, m_destination, m_height, static_cast<int>(m_nJumps));
    });
}

void CCJumpTo::startWithTarget(CCNode* pTarget)
{
    CCJumpBy::startWithTarget(pTarget);
    if (pTarget)
    {
        // Runs after the base start, so the delta is set before any update. For example,
        // destination (100, 0) from (30, 10) gives delta (70, −10).
        m_delta = ccpSub(m_destination, pTarget->getPosition());
    }
}

NS_CC_END
