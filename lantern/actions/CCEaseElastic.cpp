/*
 * Stores the period for the elastic eases once the base ease's setup succeeds, and carries it into
 * copies. If the base setup fails, it returns false and leaves the period as it was.
 */
#include "actions/CCEaseElastic.h"

NS_CC_BEGIN

namespace {

const float kDefaultPeriod = 0.3f;

}

CCEaseElastic* CCEaseElastic::create(CCActionInterval* pAction, float fPeriod)
{
    return createEase<CCEaseElastic>(pAction, fPeriod);
}

bool CCEaseElastic::initWithAction(CCActionInterval* pAction, float fPeriod)
{
    if (!CCActionEase::initWithAction(pAction))
    {
        return false;
    }
    m_fPeriod = fPeriod;
    return true;
}

CCObject* CCEaseElastic::copyWithZone(CCZone* pZone)
{
    return copyEaseAs<CCEaseElastic>(pZone, m_fPeriod);
}

CCActionInterval* CCEaseElastic::reverse()
{
    return nullptr;
}

float CCEaseElastic::periodOrDefault() const
{
    // Only an exact 0 is replaced; negative or tiny periods pass through unchanged.
    return m_fPeriod != 0.0f ? m_fPeriod : kDefaultPeriod;
}

NS_CC_END
