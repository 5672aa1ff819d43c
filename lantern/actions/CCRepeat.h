#ifndef LANTERN_CCREPEAT_H
#define LANTERN_CCREPEAT_H

// Runs an action a given number of times, restarting it on every repetition.

#include "actions/CCActionInterval.h"

NS_CC_BEGIN

class CC_DLL CCRepeat : public CCActionInterval
{
public:
    // The repetitions one update of a repeat runs at the most, those of the repeats inside
    // it included: a count a script gives (up to 4,294,967,295 of an instant action, due all
    // at once) would hold the frame for minutes. A repeat with repetitions left owes work
    // (owesWork), so it runs them at its next updates and whatever holds it waits for them.
    static constexpr unsigned int kMaxRepetitionsPerStep = 100000;

    CCRepeat();
    ~CCRepeat() override;

    // Null, with a log line, for a null action. An instant action runs times times, all at the
    // first update past progress 0.
    static CCRepeat* create(CCFiniteTimeAction* pAction, unsigned int times);
    // Work a run of an action does beyond counting as one repetition (a grid effect's points),
    // drawn from the budget of the repeat update under way, if there is one.
    static void chargeWork(unsigned int units);
    bool initWithAction(CCFiniteTimeAction* pAction, unsigned int times);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float dt) override;
    bool isDone() override;
    bool owesWork() override;
    // Null, with a log line, when the inner action has no reverse.
    CCActionInterval* reverse() override;

protected:
    // How many repetitions progress t has brought to their end; at most times. Counted, not
    // summed: a float sum of the repetitions' shares misses 1 for most durations.
    unsigned int repetitionsReached(float t);
    // Stops the repetition that ran to its end, counts it and starts the next, if there is one.
    void endRepetition();

    unsigned int m_uTimes;
    unsigned int m_uTotal;
    // The most repetitions the progress given since the start has reached.
    unsigned int m_uReached;
    bool m_bActionInstant;
    CCFiniteTimeAction* m_pInnerAction;
};

NS_CC_END

#endif
