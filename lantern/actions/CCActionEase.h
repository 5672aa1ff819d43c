#ifndef LANTERN_CCACTIONEASE_H
#define LANTERN_CCACTIONEASE_H

// The base of the ease actions: it runs for its inner action's duration and hands the inner
// action a reshaped progress f (t); the inner action is never stepped itself. Here f is t.

#include "actions/CCActionInterval.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

class CC_DLL CCActionEase : public CCActionInterval
{
public:
    CCActionEase() : m_pInner(nullptr) {}
    ~CCActionEase() override;

    // Null, with a log line, for a null action.
    static CCActionEase* create(CCActionInterval* pAction);
    bool initWithAction(CCActionInterval* pAction);

    // Carries the tag, as the ease classes built on this one do not.
    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float time) override;
    bool owesWork() override;
    // Null, with a log line, when the inner action has no reverse.
    CCActionInterval* reverse() override;

    virtual CCActionInterval* getInnerAction() { return m_pInner; }

protected:
    template <typename T, typename... Args>
    static T* createEase(CCActionInterval* pAction, Args... args)
    {
        return createAutoreleased(new T(), [&](T* p) { return p->initWithAction(pAction, args...); });
    }

    // The copy of an ease class: the zone's object or a new T around a copy of the inner
    // action, with the class's parameter; the tag stays that of a new action.
    template <typename T, typename... Args>
    T* copyEaseAs(CCZone* pZone, Args... args)
    {
        T* pCopy = CCActionCopyTarget<T>(pZone);
        pCopy->initWithAction(static_cast<CCActionInterval*>(m_pInner->copy()->autorelease()), args...);
        return pCopy;
    }

    // A T around the inner action's reverse; null, with a log line, when it has none.
    template <typename T, typename... Args>
    CCActionInterval* easeOfReverse(Args... args)
    {
        CCActionInterval* pReversed = reverseOfInner();
        return pReversed ? T::create(pReversed, args...) : nullptr;
    }
    CCActionInterval* reverseOfInner();

    CCActionInterval* m_pInner;
};

NS_CC_END

#endif
