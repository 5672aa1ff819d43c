#ifndef LANTERN_CCACTIONINTERVAL_H
#define LANTERN_CCACTIONINTERVAL_H

// The base of every action that lasts a given time: turns the frame steps into a progress
// value from 0 to 1 and hands it to update.

#include "actions/CCAction.h"

NS_CC_BEGIN

class CC_DLL CCActionInterval : public CCFiniteTimeAction
{
public:
    CCActionInterval() : m_elapsed(0.0), m_bFirstTick(true) {}

    // An action that changes nothing for d seconds.
    static CCActionInterval* create(float d);
    // A duration of 0 is stored as FLT_EPSILON, so progress never divides by zero.
    bool initWithDuration(float d);

    float getElapsed() { return static_cast<float>(m_elapsed); }
    // How far the elapsed time has run past the duration, reckoned before either is rounded
    // to a float (the carry of a repetition that overran).
    float getOvershoot() const { return static_cast<float>(m_elapsed - m_fDuration); }

    CCObject* copyWithZone(CCZone* pZone) override;
    // Its time is up and it owes no work.
    bool isDone() override;
    void startWithTarget(CCNode* pTarget) override;
    // The first step after a start shows progress 0; its time is discarded.
    void step(float dt) override;
    CCActionInterval* reverse() override;

    // Effects with an amplitude override both; here they do nothing.
    virtual void setAmplitudeRate(float amp);
    virtual float getAmplitudeRate();

protected:
    // Whether the elapsed time has reached the duration.
    bool timeIsUp() const;

    // The copy every interval action makes: the zone's object or a new T, given the tag and
    // the duration here, then init (copy) with the creation parameters, so a copy starts afresh.
    template <typename T, typename Init>
    T* copyAs(CCZone* pZone, Init init)
    {
        return CCActionCopyWith<T, CCActionInterval>(this, pZone, init);
    }

    // Summed in double: a float sum of frame steps drifts by whole frames over minutes.
    double m_elapsed;
    bool m_bFirstTick;
};

NS_CC_END

#endif
