/*
 * Moves a node along a cubic Bezier curve relative to its start. Start records the node's
 * position. Each update evaluates the curve's offset at the current progress and hands it,
 * together with the start and previous positions, to ccMoveAdditively.
 */
#include "actions/CCBezierBy.h"

#include <cmath>

#include "actions/ccActionSupport.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

namespace {

// One coordinate of the cubic curve through a (the start), b and c (the control points) to d.
float bezierAt(float a, float b, float c, float d, float t)
{
    // At t = 0 this gives a and at t = 1 it gives d. Example: a = b = c = 0 and d = 100 at t = 0.5
    // gives 0.125 * 100 = 12.5.
    return powf(1 - t, 3) * a + 3 * t * powf(1 - t, 2) * b + 3 * powf(t, 2) * (1 - t) * c + powf(t, 3) * d;
}

}

CCBezierBy* CCBezierBy::create(float t, const ccBezierConfig& c)
{
    return createAutoreleased(new CCBezierBy(), [&](CCBezierBy* p) { return p->initWithDuration(t, c); });
}

bool CCBezierBy::initWithDuration(float t, const ccBezierConfig& c)
{
    CCActionInterval::initWithDuration(t);
    m_sConfig = c;
    return true;
}

CCObject* CCBezierBy::copyWithZone(CCZone* pZone)
{
    return copyAs<CCBezierBy>(pZone, [this](CCBezierBy* pCopy) { pCopy->initWithDuration(m_fDuration, m_sConfig); });
}

void CCBezierBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (pTarget)
    {
        // Both positions start equal, so the first update measures its move from the start point.
        m_previousPosition = m_startPosition = pTarget->getPosition();
    }
}

void CCBezierBy::update(float time)
{
    if (!m_pTarget)
    {
        return;
    }
    const ccBezierConfig& c = m_sConfig;
    // The curve starts at 0, so the offset is always relative to m_startPosition.
    const CCPoint offset(
        bezierAt(0, c.controlPoint_1.x, c.controlPoint_2.x, c.endPosition.x, time),
        bezierAt(0, c.controlPoint_1.y, c.controlPoint_2.y, c.endPosition.y, time));
    ccMoveAdditively(m_pTarget, m_startPosition, m_previousPosition, offset);
}

CCActionInterval* CCBezierBy::reverse()
{
    const CCPoint end = m_sConfig.endPosition;
    ccBezierConfig r;
    r.endPosition = ccpNeg(end);
    // The reverse curve starts where this one ends, so every point is taken relative to the end
    // and the control points swap. Example: end (100,0) with controls (0,50) and (100,50) gives
    // end (-100,0) with controls (0,50) and (-100,50).
    r.controlPoint_1 = ccpSub(m_sConfig.controlPoint_2, end);
    r.controlPoint_2 = ccpSub(m_sConfig.controlPoint_1, end);
    return CCBezierBy::create(m_fDuration, r);
}

NS_CC_END
