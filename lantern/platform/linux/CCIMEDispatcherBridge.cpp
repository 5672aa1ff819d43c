/*
 * Forwards text input and keyboard show and hide notifications from the GL view to the engine's
 * shared CCIMEDispatcher, converting the view's keyboard info into the engine's notification type
 * on the way. One bridge serves every caller, and each method looks up the shared dispatcher at
 * the moment it is called.
 */
#include "platform/linux/CCIMEDispatcherBridge.h"

#include "text_input_node/CCIMEDispatcher.h"

NS_CC_BEGIN

namespace {

// Copies begin, end and duration field by field, since the view's info type and the engine's
// notification type are distinct types.
CCIMEKeyboardNotificationInfo engineInfo(const EAGLKeyboardInfo& info)
{
    CCIMEKeyboardNotificationInfo converted;
    converted.begin = info.begin;
    converted.end = info.end;
    converted.duration = info.duration;
    return converted;
}

}

CCIMEDispatcherBridge* CCIMEDispatcherBridge::sharedBridge()
{
    // Constructed on the first call, with the language serialising that first construction, and
    // kept until the program exits.
    static CCIMEDispatcherBridge bridge;
    return &bridge;
}

void CCIMEDispatcherBridge::dispatchInsertText(const char* text, int length)
{
    // Text and length are passed through unchanged, and the dispatcher decides what to do with
    // them.
    CCIMEDispatcher::sharedDispatcher()->dispatchInsertText(text, length);
}

void CCIMEDispatcherBridge::dispatchDeleteBackward()
{
    CCIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
}

void CCIMEDispatcherBridge::dispatchKeyboardWillShow(const EAGLKeyboardInfo& info)
{
    CCIMEKeyboardNotificationInfo converted = engineInfo(info);
    CCIMEDispatcher::sharedDispatcher()->dispatchKeyboardWillShow(converted);
}

void CCIMEDispatcherBridge::dispatchKeyboardDidShow(const EAGLKeyboardInfo& info)
{
    CCIMEKeyboardNotificationInfo converted = engineInfo(info);
    CCIMEDispatcher::sharedDispatcher()->dispatchKeyboardDidShow(converted);
}

void CCIMEDispatcherBridge::dispatchKeyboardWillHide(const EAGLKeyboardInfo& info)
{
    CCIMEKeyboardNotificationInfo converted = engineInfo(info);
    CCIMEDispatcher::sharedDispatcher()->dispatchKeyboardWillHide(converted);
}

void CCIMEDispatcherBridge::dispatchKeyboardDidHide(const EAGLKeyboardInfo& info)
{
    CCIMEKeyboardNotificationInfo converted = engineInfo(info);
    CCIMEDispatcher::sharedDispatcher()->dispatchKeyboardDidHide(converted);
}

NS_CC_END
