#ifndef LANTERN_CCAMPLITUDEWRAPPER_H
#define LANTERN_CCAMPLITUDEWRAPPER_H

// What the three amplitude wrappers share: they own another action, start it with themselves
// and, on every update, set its amplitude rate from their curve raised to their rate before
// updating it. Only interval actions have an amplitude rate and a reverse to wrap.

#include "actions/CCActionInterval.h"

NS_CC_BEGIN

class CC_DLL CCAmplitudeWrapper : public CCActionInterval
{
public:
    CCAmplitudeWrapper() : m_fRate(1.0f), m_pOther(nullptr) {}
    ~CCAmplitudeWrapper() override;

    // False, with a log line, for a null action.
    bool initWithAction(CCAction* pAction, float duration);

    float getRate() { return m_fRate; }
    void setRate(float rate) { m_fRate = rate; }

    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;
    bool owesWork() override;

protected:
    // The curve at progress t, before it is raised to the rate.
    virtual float amplitudeAt(float time) = 0;

    // A wrapper of class T around a copy of the inner action, with this duration and rate.
    template <typename T>
    T* copyWrapperAs(CCZone* pZone)
    {
        return copyAs<T>(pZone, [this](T* pCopy) {
            CCObject* pInner = m_pOther->copy();
            pCopy->initWithAction(static_cast<CCAction*>(pInner), m_fDuration);
            pInner->release();
            pCopy->setRate(m_fRate);
        });
    }

    // A wrapper of class T around the inner action's reverse, at rate 1; null when the inner
    // action is not an interval action or has no reverse.
    template <typename T>
    CCActionInterval* reverseAs()
    {
        CCActionInterval* pInterval = dynamic_cast<CCActionInterval*>(m_pOther);
        CCActionInterval* pReverse = pInterval ? pInterval->reverse() : nullptr;
        return pReverse ? T::create(pReverse, m_fDuration) : nullptr;
    }

    float m_fRate;
    CCAction* m_pOther;
};

NS_CC_END

#endif
