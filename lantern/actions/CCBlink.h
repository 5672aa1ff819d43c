#ifndef LANTERN_CCBLINK_H
#define LANTERN_CCBLINK_H

// Shows and hides its target a number of times, then gives it back the visibility it had at
// start. Removed early, it leaves the node as the last update did.

#include "actions/CCActionInterval.h"

NS_CC_BEGIN

class CC_DLL CCBlink : public CCActionInterval
{
public:
    CCBlink() : m_nTimes(0), m_bOriginalState(false) {}

    // 0 blinks leave the visibility alone.
    static CCBlink* create(float duration, unsigned int uBlinks);
    bool initWithDuration(float duration, unsigned int uBlinks);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float time) override;
    CCActionInterval* reverse() override;

protected:
    unsigned int m_nTimes;
    bool m_bOriginalState;
};

NS_CC_END

#endif
