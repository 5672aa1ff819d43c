#ifndef LANTERN_CCTIMER_H
#define LANTERN_CCTIMER_H

// One scheduled call: a selector on a target, or a script handler, fired every interval,
// optionally after a first delay and a limited number of times.

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCScheduler;

// Repeat count of a timer that never stops.
static const unsigned int kCCRepeatForever = 0xFFFFFFFE;

class CC_DLL CCTimer : public CCObject
{
public:
    CCTimer();

    // A timer for a script function; it belongs to no scheduler.
    static CCTimer* timerWithScriptHandler(int nHandler, float fSeconds);
    bool initWithScriptHandler(int nHandler, float fSeconds);

    // A selector timer; pScheduler is asked to drop it once its repeats are used up.
    bool initWithTarget(CCScheduler* pScheduler, CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds,
                        unsigned int nRepeat, float fDelay);

    float getInterval() const { return m_fInterval; }
    void setInterval(float fInterval) { m_fInterval = fInterval; }
    SEL_SCHEDULE getSelector() const { return m_pfnSelector; }
    int getScriptHandler() const { return m_nScriptHandler; }

    // The first call only starts the timer; later calls add dt and make every call that has
    // come due, each passed its share of the time since the previous call.
    void update(float dt) override;
    // The scheduler drops the timer: calls that a long frame still owes it are not made.
    void cancel() { m_bCancelled = true; }

private:
    // How many calls the time summed so far owes; at most kMaxCallsPerUpdate.
    unsigned int callsDue() const;
    // Whether the repeat count ends the timer.
    bool isLimited() const;
    // Takes the delay, or one interval, off the summed time: what is left over keeps the
    // timer on its beat instead of starting it again a frame late.
    void takePeriod();
    void fire(float elapsed);

    CCObject* m_pTarget;
    bool m_bStarted;
    bool m_bCancelled;
    // Time since the last beat, and since the previous call, summed in double: a float sum
    // of frame steps misses a mark by a rounding, and a missed mark costs a whole frame.
    double m_dElapsed;
    double m_dSinceCall;
    bool m_bRunForever;
    bool m_bUseDelay;
    unsigned int m_uTimesExecuted;
    unsigned int m_uRepeat;
    float m_fDelay;
    float m_fInterval;
    SEL_SCHEDULE m_pfnSelector;
    int m_nScriptHandler;
    CCScheduler* m_pScheduler;
};

NS_CC_END

#endif
