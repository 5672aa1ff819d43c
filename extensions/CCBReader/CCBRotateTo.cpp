/*
 * Rotates a node to a given angle. startWithTarget records the target's current angle and the
 * difference to the destination, and update moves linearly along that difference. The X and Y
 * forms reuse this through angleOf and setAngleOf.
 */
#include "CCBRotateTo.h"

#include "base_nodes/CCNode.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

CCBRotateTo* CCBRotateTo::create(float fDuration, float fAngle)
{
    return createTurn<CCBRotateTo>(fDuration, fAngle);
}

bool CCBRotateTo::initWithDuration(float fDuration, float fAngle)
{
    CCActionInterval::initWithDuration(fDuration);
    m_fDstAngle = fAngle;
    return true;
}

CCObject* CCBRotateTo::copyWithZone(CCZone* pZone)
{
    return copyTurnAs<CCBRotateTo>(pZone);
}

void CCBRotateTo::startWithTarget(CCNode* pNode)
{
    CCActionInterval::startWithTarget(pNode);
    if (!pNode)
    {
        return;
    }
    m_fStartAngle = angleOf(pNode);
    // The difference is not wrapped. From 350 toward 10 it is -340, so at t = 0.5 the angle is 350
    // - 170 = 180.
    m_fDiffAngle = m_fDstAngle - m_fStartAngle;
}

void CCBRotateTo::update(float t)
{
    if (m_pTarget)
    {
        setAngleOf(m_pTarget, m_fStartAngle + m_fDiffAngle * t);
    }
}

float CCBRotateTo::angleOf(CCNode* pNode)
{
    return pNode->getRotation();
}

void CCBRotateTo::setAngleOf(CCNode* pNode, float fAngle)
{
    pNode->setRotation(fAngle);
}

NS_CC_EXT_END
