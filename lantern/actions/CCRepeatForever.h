#ifndef LANTERN_CCREPEATFOREVER_H
#define LANTERN_CCREPEATFOREVER_H

// Runs an interval action again and again without end, stepping it with the frame time and
// carrying the overshoot of each finished pass into the next.

#include "actions/CCActionInterval.h"

NS_CC_BEGIN

class CC_DLL CCRepeatForever : public CCActionInterval
{
public:
    CCRepeatForever();
    ~CCRepeatForever() override;

    // Null, with a log line, for a null action.
    static CCRepeatForever* create(CCActionInterval* pAction);
    bool initWithAction(CCActionInterval* pAction);

    CCActionInterval* getInnerAction() { return m_pInnerAction; }

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    // The inner action is not stopped with it.
    void step(float dt) override;
    bool isDone() override;
    // Null, with a log line, when the inner action has no reverse.
    CCActionInterval* reverse() override;

protected:
    CCActionInterval* m_pInnerAction;
};

NS_CC_END

#endif
