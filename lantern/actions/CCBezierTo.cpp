/*
 * Turns absolute curve points into the relative ones CCBezierBy plays. It does this at every
 * start, by subtracting the position the node has at that moment.
 */
#include "actions/CCBezierTo.h"

#include "base_nodes/CCNode.h"
#include "support/CCAutoreleaseCreate.h"
#include "support/CCPointExtension.h"

NS_CC_BEGIN

CCBezierTo* CCBezierTo::create(float t, const ccBezierConfig& c)
{
    return createAutoreleased(new CCBezierTo(), [&](CCBezierTo* p) { return p->initWithDuration(t, c); });
}

bool CCBezierTo::initWithDuration(float t, const ccBezierConfig& c)
{
    CCActionInterval::initWithDuration(t);
    m_sToConfig = c;
    return true;
}

CCObject* CCBezierTo::copyWithZone(CCZone* pZone)
{
    // The copy keeps the absolute points and works out its relative ones at its own start.
    return copyAs<CCBezierTo>(pZone, [this](CCBezierTo* pCopy) { pCopy->initWithDuration(m_fDuration, m_sToConfig); });
}

void CCBezierTo::startWithTarget(CCNode* pTarget)
{
    // This runs first so that m_startPosition holds the node's position before the subtraction.
    CCBezierBy::startWithTarget(pTarget);
    if (!pTarget)
    {
        return;
    }
    // Example: a node at (10,10) with an absolute end of (110,10) gets a relative end of (100,0).
    m_sConfig.endPosition = ccpSub(m_sToConfig.endPosition, m_startPosition);
    m_sConfig.controlPoint_1 = ccpSub(m_sToConfig.controlPoint_1, m_startPosition);
    m_sConfig.controlPoint_2 = ccpSub(m_sToConfig.controlPoint_2, m_startPosition);
}

NS_CC_END
