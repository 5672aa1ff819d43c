/*
 * Implements the base control: enabled, selected and highlighted flags, targeted touch
 * registration, and control-event dispatch. Native target-action pairs live in a dictionary keyed
 * by single event bit, each holding an array of CCInvocation objects created on first lookup.
 * Script handler ids live in a map from event bit to id. An id leaves the script engine only when
 * no event in the map still refers to it.
 */
#include "GUI/CCControlExtension/CCControl.h"

#include "CCDirector.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "script_support/CCScriptEngineManager.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

namespace {

// Controls sit in front of plain layers, which take priority 0.
const int kControlTouchPriority = 1;

CCScriptEngineProtocol* scriptEngine()
{
    return CCScriptEngineManager::sharedManager()->getScriptEngine();
}

// Calls the step with each single event set in the mask, lowest first.
template <typename Step>
void forEachEvent(CCControlEvent controlEvents, Step step)
{
    // Bits from kControlEventTotalNumber up are never visited. For mask 0x21 the step runs with 1,
    // then with 32.
    for (int i = 0; i < kControlEventTotalNumber; ++i)
    {
        CCControlEvent event = 1u << i;
        if (controlEvents & event)
        {
            step(event);
        }
    }
}

}

CCControl::CCControl() = default;

CCControl::~CCControl()
{
    CC_SAFE_RELEASE(m_pDispatchTable);
    // Removes one entry at a time so each handler id passes through releaseHandlerIfUnused. An id
    // shared by several events is released once, when its last entry goes.
    while (!m_mapHandleOfControlEvent.empty())
    {
        removeHandleOfControlEvent(static_cast<CCControlEvent>(m_mapHandleOfControlEvent.begin()->first));
    }
}

CCControl* CCControl::create()
{
    CCControl* control = new CCControl();
    // A failed init deletes the object directly, since it has not been autoreleased yet, and
    // returns null.
    if (!control->init())
    {
        delete control;
        return nullptr;
    }
    control->autorelease();
    return control;
}

bool CCControl::init()
{
    if (!CCLayerRGBA::init())
    {
        return false;
    }
    m_eState = CCControlStateNormal;
    setEnabled(true);
    setSelected(false);
    setHighlighted(false);
    setTouchPriority(kControlTouchPriority);
    CCDictionary* table = new CCDictionary();
    // Releasing the previous table lets init run twice without leaking it. The new table's single
    // reference stays with the control until the destructor releases it.
    CC_SAFE_RELEASE(m_pDispatchTable);
    m_pDispatchTable = table;
    m_mapHandleOfControlEvent.clear();
    return true;
}

void CCControl::onEnter()
{
    CCLayerRGBA::onEnter();
}

void CCControl::onExit()
{
    CCLayerRGBA::onExit();
}

void CCControl::registerWithTouchDispatcher()
{
    if (CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher())
    {
        dispatcher->addTargetedDelegate(this, getTouchPriority(), true);
    }
}

void CCControl::setEnabled(bool enabled)
{
    m_bEnabled = enabled;
    // The state holds only Normal or Disabled here; selecting or highlighting does not change it.
    m_eState = enabled ? CCControlStateNormal : CCControlStateDisabled;
    needsLayout();
}

void CCControl::setSelected(bool selected)
{
    m_bSelected = selected;
    needsLayout();
}

void CCControl::setHighlighted(bool highlighted)
{
    m_bHighlighted = highlighted;
    needsLayout();
}

void CCControl::setOpacityModifyRGB(bool value)
{
    m_bOpacityModifyRGB = value;
    forEachRGBAChild(getChildren(), [value](CCRGBAProtocol* rgba) { rgba->setOpacityModifyRGB(value); });
}

bool CCControl::hasVisibleParents()
{
    for (CCNode* parent = getParent(); parent; parent = parent->getParent())
    {
        if (!parent->isVisible())
        {
            return false;
        }
    }
    return true;
}

CCPoint CCControl::getTouchLocation(CCTouch* touch)
{
    return convertToNodeSpace(touch->getLocation());
}

bool CCControl::isTouchInside(CCTouch* touch)
{
    CCPoint location = touch->getLocation();
    if (CCNode* parent = getParent())
    {
        // The bounding box is in the parent's coordinates, so the touch is converted into that
        // space. Without a parent, the world location is compared.
        location = parent->convertToNodeSpace(location);
    }
    return boundingBox().containsPoint(location);
}

void CCControl::sendActionsForControlEvents(CCControlEvent controlEvents)
{
    // Handlers may release the control's last outside reference.
    retain();
    forEachEvent(controlEvents, [this](CCControlEvent event) {
        CCArray* invocations = dispatchListforControlEvent(event);
        // Retained for the loop so the array outlives any change a handler makes to the table.
        invocations->retain();
        CCObject* item = nullptr;
        CCARRAY_FOREACH(invocations, item)
        {
            static_cast<CCInvocation*>(item)->invoke(this);
        }
        invocations->release();
        // The script handler for this bit runs after all native pairs for it and before the next
        // bit's pairs.
        sendToScriptHandler(event);
    });
    release();
}

void CCControl::sendToScriptHandler(CCControlEvent event)
{
    if (m_eScriptType == kScriptTypeNone)
    {
        return;
    }
    int handler = getHandleOfControlEvent(event);
    CCScriptEngineProtocol* engine = scriptEngine();
    // -1 is what getHandleOfControlEvent returns when no handler is kept for the event.
    if (handler == -1 || !engine)
    {
        return;
    }
    CCArray* args = CCArray::createWithCapacity(3);
    args->addObject(CCString::create(""));
    args->addObject(this);
    args->addObject(CCInteger::create(static_cast<int>(event)));
    engine->executeEventWithArgs(handler, args);
}

void CCControl::addTargetWithActionForControlEvents(CCObject* target, SEL_CCControlHandler action,
                                                    CCControlEvent controlEvents)
{
    forEachEvent(controlEvents,
                 [&](CCControlEvent event) { addTargetWithActionForControlEvent(target, action, event); });
}

void CCControl::addTargetWithActionForControlEvent(CCObject* target, SEL_CCControlHandler action,
                                                   CCControlEvent controlEvent)
{
    // There is no duplicate check: adding the same pair twice makes it fire twice per event.
    dispatchListforControlEvent(controlEvent)->addObject(CCInvocation::create(target, action, controlEvent));
}

void CCControl::removeTargetWithActionForControlEvents(CCObject* target, SEL_CCControlHandler action,
                                                       CCControlEvent controlEvents)
{
    forEachEvent(controlEvents,
                 [&](CCControlEvent event) { removeTargetWithActionForControlEvent(target, action, event); });
}

void CCControl::removeTargetWithActionForControlEvent(CCObject* target, SEL_CCControlHandler action,
                                                      CCControlEvent controlEvent)
{
    CCArray* list = dispatchListforControlEvent(controlEvent);
    // A null target and a null action together clear the event's whole list.
    if (!target && !action)
    {
        list->removeAllObjects();
        return;
    }
    // Walks backwards so removing an item does not skip its neighbour. A null target or action
    // matches anything, so for [A,B,A] with target A and no action, indexes 2 and 0 are removed.
    for (unsigned int i = list->count(); i > 0; --i)
    {
        CCInvocation* invocation = static_cast<CCInvocation*>(list->objectAtIndex(i - 1));
        bool targetMatches = !target || invocation->getTarget() == target;
        bool actionMatches = !action || invocation->getAction() == action;
        if (targetMatches && actionMatches)
        {
            list->removeObjectAtIndex(i - 1);
        }
    }
}

CCArray* CCControl::dispatchListforControlEvent(CCControlEvent controlEvent)
{
    if (!m_pDispatchTable)
    {
        // A control made with new and never initialised still answers.
        m_pDispatchTable = new CCDictionary();
    }
    int key = static_cast<int>(controlEvent);
    CCArray* list = static_cast<CCArray*>(m_pDispatchTable->objectForKey(key));
    if (!list)
    {
        // Lookups from removal and dispatch also create an empty list for an event that was never
        // registered.
        list = CCArray::createWithCapacity(1);
        m_pDispatchTable->setObject(list, key);
    }
    return list;
}

void CCControl::releaseHandlerIfUnused(int handler)
{
    // Ids of 0 or less are not released; 0 is the value add uses for an event that had no handler.
    if (handler <= 0)
    {
        return;
    }
    for (const auto& entry : m_mapHandleOfControlEvent)
    {
        if (entry.second == handler)
        {
            return;
        }
    }
    if (CCScriptEngineProtocol* engine = scriptEngine())
    {
        engine->removeScriptHandler(handler);
    }
}

// If event 1 held 7 and 9 is added, the map then holds 9, and 7 is released unless another event
// still uses it. Re-adding 7 releases nothing.
void CCControl::addHandleOfControlEvent(int handler, CCControlEvent controlEvent)
{
    int key = static_cast<int>(controlEvent);
    auto found = m_mapHandleOfControlEvent.find(key);
    int previous = found != m_mapHandleOfControlEvent.end() ? found->second : 0;
    m_mapHandleOfControlEvent[key] = handler;
    if (previous != handler)
    {
        releaseHandlerIfUnused(previous);
    }
}

void CCControl::removeHandleOfControlEvent(CCControlEvent controlEvent)
{
    auto found = m_mapHandleOfControlEvent.find(static_cast<int>(controlEvent));
    if (found == m_mapHandleOfControlEvent.end())
    {
        return;
    }
    int previous = found->second;
    m_mapHandleOfControlEvent.erase(found);
    releaseHandlerIfUnused(previous);
}

int CCControl::getHandleOfControlEvent(CCControlEvent controlEvent)
{
    auto found = m_mapHandleOfControlEvent.find(static_cast<int>(controlEvent));
    return found != m_mapHandleOfControlEvent.end() ? found->second : -1;
}

NS_CC_EXT_END
