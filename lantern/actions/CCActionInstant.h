#ifndef LANTERN_CCACTIONINSTANT_H
#define LANTERN_CCACTIONINSTANT_H

// The base of the actions that do their whole work in one update and are done at once: every
// step is update (1). An instant update without a target changes nothing.

#include "actions/CCAction.h"

NS_CC_BEGIN

class CC_DLL CCActionInstant : public CCFiniteTimeAction
{
public:
    CCObject* copyWithZone(CCZone* pZone) override;
    bool isDone() override;
    void step(float dt) override;
    void update(float time) override;
    // A copy of itself, autoreleased.
    CCFiniteTimeAction* reverse() override;

protected:
    // The copy every instant action makes: the zone's object or a new T with the tag, then
    // init (copy) with the creation parameters.
    template <typename T, typename Init>
    T* copyAs(CCZone* pZone, Init init)
    {
        return CCActionCopyWith<T, CCActionInstant>(this, pZone, init);
    }
};

NS_CC_END

#endif
