#ifndef LANTERN_CCREVERSETIME_H
#define LANTERN_CCREVERSETIME_H

// Runs an action backwards in time: its inner action gets 1 - t.

#include "actions/CCActionInterval.h"

NS_CC_BEGIN

class CC_DLL CCReverseTime : public CCActionInterval
{
public:
    CCReverseTime();
    ~CCReverseTime() override;

    // Null, with a log line, for a null action.
    static CCReverseTime* create(CCFiniteTimeAction* pAction);
    bool initWithAction(CCFiniteTimeAction* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float time) override;
    bool owesWork() override;
    // A copy of the inner action: running forwards again.
    CCActionInterval* reverse() override;

protected:
    CCFiniteTimeAction* m_pOther;
};

NS_CC_END

#endif
