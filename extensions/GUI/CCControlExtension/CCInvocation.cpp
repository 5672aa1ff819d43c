/*
 * Holds one target, member-function action and control event so a control can call the handler
 * later. create returns an autoreleased instance, and invoke does nothing when either the target
 * or the action is null.
 */
#include "GUI/CCControlExtension/CCInvocation.h"

NS_CC_EXT_BEGIN

CCInvocation::CCInvocation(lantern::CCObject* target, SEL_CCControlHandler action, CCControlEvent controlEvent)
    : m_target(target), m_action(action), m_controlEvent(controlEvent)
{
}

CCInvocation* CCInvocation::create(lantern::CCObject* target, SEL_CCControlHandler action, CCControlEvent controlEvent)
{
    CCInvocation* invocation = new CCInvocation(target, action, controlEvent);
    invocation->autorelease();
    return invocation;
}

void CCInvocation::invoke(lantern::CCObject* sender)
{
    if (m_target && m_action)
    {
        (m_target->*m_action)(sender, m_controlEvent);
    }
}

NS_CC_EXT_END
