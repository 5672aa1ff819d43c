#ifndef LANTERN_CCREPEAT_H
#define LANTERN_CCREPEAT_H

// Runs an action a given number of times, restarting it on every repetition.

#include "actions/CCActionInterval.h"

NS_CC_BEGIN

class CC_DLL CCRepeat : public CCActionInterval
{
public:
    CCRepeat();
    ~CCRepeat() override;

    // Null, with a log line, for a null action. An instant action runs times times, all at the
    // first update past progress 0.
    static CCRepeat* create(CCFiniteTimeAction* pAction, unsigned int times);
    bool initWithAction(CCFiniteTimeAction* pAction, unsigned int times);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float dt) override;
    bool isDone() override;
    // Null, with a log line, when the inner action has no reverse.
    CCActionInterval* reverse() override;

protected:
    // How many repetitions progress t has brought to their end; at most times. Counted, not
    // summed: a float sum of the repetitions' shares misses 1 for most durations.
    unsigned int repetitionsReached(float t);
    // Runs the current repetition to its end and starts the next, if there is one.
    void finishRepetition();

    unsigned int m_uTimes;
    unsigned int m_uTotal;
    bool m_bActionInstant;
    CCFiniteTimeAction* m_pInnerAction;
};

NS_CC_END

#endif
