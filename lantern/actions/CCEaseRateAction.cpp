/*
 * Holds the rate shared by the rate-based eases: create and copy both pass it through
 * initWithAction, and reverse builds a rate ease with its reciprocal.
 */
#include "actions/CCEaseRateAction.h"

NS_CC_BEGIN

CCEaseRateAction* CCEaseRateAction::create(CCActionInterval* pAction, float fRate)
{
    return createEase<CCEaseRateAction>(pAction, fRate);
}

bool CCEaseRateAction::initWithAction(CCActionInterval* pAction, float fRate)
{
    // On failure the rate is left unset, keeping the constructor's 0.
    if (!CCActionEase::initWithAction(pAction))
    {
        return false;
    }
    m_fRate = fRate;
    return true;
}

CCObject* CCEaseRateAction::copyWithZone(CCZone* pZone)
{
    return copyEaseAs<CCEaseRateAction>(pZone, m_fRate);
}

CCActionInterval* CCEaseRateAction::reverse()
{
    return easeOfReverse<CCEaseRateAction>(1 / m_fRate);
}

NS_CC_END
