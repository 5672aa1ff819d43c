#ifndef LANTERN_EXT_CCINVOCATION_H
#define LANTERN_EXT_CCINVOCATION_H

// One native target-action pair a control calls for one control event. The target is not
// retained: its owner removes the pair before it goes.

#include "cocoa/CCObject.h"

NS_CC_EXT_BEGIN

typedef unsigned int CCControlEvent;

typedef void (lantern::CCObject::*SEL_CCControlHandler)(lantern::CCObject*, CCControlEvent);
#define cccontrol_selector(_SELECTOR) (lantern::extension::SEL_CCControlHandler)(&_SELECTOR)

class CC_DLL CCInvocation : public lantern::CCObject
{
public:
    CCInvocation(lantern::CCObject* target, SEL_CCControlHandler action, CCControlEvent controlEvent);

    static CCInvocation* create(lantern::CCObject* target, SEL_CCControlHandler action, CCControlEvent controlEvent);

    // Calls the action on the target with the sender and the stored event, when both are set.
    void invoke(lantern::CCObject* sender);

    lantern::CCObject* getTarget() const { return m_target; }
    SEL_CCControlHandler getAction() const { return m_action; }
    CCControlEvent getControlEvent() const { return m_controlEvent; }

private:
    lantern::CCObject* m_target;
    SEL_CCControlHandler m_action;
    CCControlEvent m_controlEvent;
};

NS_CC_EXT_END

#endif
