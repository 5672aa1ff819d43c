/*
 * Jump movement. startWithTarget records the target's position, update builds the offset for a
 * time from a linear share of the delta plus a parabolic hop, and ccMoveAdditively applies that
 * offset with the recorded positions.
 */
#include "actions/CCJumpBy.h"

#include <cmath>

#include "actions/ccActionSupport.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCJumpBy* CCJumpBy::create(float duration, const CCPoint& position, float height, unsigned int jumps)
{
    return createAutoreleased(new CCJumpBy(),
                              [&](CCJumpBy* p) { return p->initWithDuration(duration, position, height, jumps); });
}

bool CCJumpBy::initWithDuration(float duration, const CCPoint& position, float height, unsigned int jumps)
{
    CCActionInterval::initWithDuration(duration);
    m_delta = position;
    m_height = height;
    m_nJumps = jumps;
    return true;
}

CCObject* CCJumpBy::copyWithZone(CCZone* pZone)
{
    return copyAs<CCJumpBy>(pZone, [this](CCJumpBy* pCopy) {
        pCopy->initWithDuration(m_fDuration, m_delta, m_height, m_nJumps);
    });
}

void CCJumpBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (pTarget)
    {
        // Start and previous positions both begin at the current position, so the first update
        // measures from here.
        m_previousPos = m_startPosition = pTarget->getPosition();
    }
}

void CCJumpBy::update(float time)
{
    if (!m_pTarget)
    {
        return;
    }
    // frac runs from 0 to 1 within each jump, and the hop 4h·frac·(1−frac) peaks at h when frac is
    // 0.5. With 2 jumps, time 0.25 gives frac 0.5 and the full height. Time 1 gives frac 0, which
    // lands exactly on delta.y. With 0 jumps frac stays 0 and the path is straight.
    const float frac = fmodf(time * static_cast<float>(m_nJumps), 1.0f);
    const float y = m_delta.y * time + (1.0f - frac) * (frac * (m_height * 4.0f));
    ccMoveAdditively(m_pTarget, m_startPosition, m_previousPos, ccp(m_delta.x * time, y));
}

CCActionInterval* CCJumpBy::reverse()
{
    // Built from the delta held now.
    return CCJumpBy::create(m_fDuration, ccp(-m_delta.x, -m_delta.y), m_height, m_nJumps);
}

NS_CC_END
