#ifndef LANTERN_CCEASERATEACTION_H
#define LANTERN_CCEASERATEACTION_H

// The base of the ease actions that have a rate: the power of the ease-in and ease-out
// curves. Its own curve is t.

#include "actions/CCActionEase.h"

NS_CC_BEGIN

class CC_DLL CCEaseRateAction : public CCActionEase
{
public:
    CCEaseRateAction() : m_fRate(0.0f) {}

    static CCEaseRateAction* create(CCActionInterval* pAction, float fRate);
    bool initWithAction(CCActionInterval* pAction, float fRate);

    CCObject* copyWithZone(CCZone* pZone) override;
    // Rate 1 / rate around the inner reverse.
    CCActionInterval* reverse() override;

protected:
    float m_fRate;
};

NS_CC_END

#endif
