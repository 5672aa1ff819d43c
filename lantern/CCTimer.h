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

    // The first call only starts the timer; later calls add dt and fire when due.
    void update(float dt) override;

private:
    void fire();
    void updateCounted();

    CCObject* m_pTarget;
    float m_fElapsed;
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
