/*
 * Connects a layer to the touch, keypad and accelerometer dispatchers and forwards their events to
 * the script engine. Each input has an enabled flag. A setter changes the flag and registers or
 * removes the layer at once only while it is running. Otherwise onEnter registers and onExit
 * removes, each according to the flags at that moment. The layer retains its script handler
 * entries and releases them when they are replaced, unregistered or destroyed.
 */
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include "CCDirector.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "platform/linux/CCAccelerometer.h"
#include "script_support/CCScriptEngineManager.h"
#include "script_support/CCScriptEngineProtocol.h"
#include "script_support/CCScriptHandlerEntry.h"
#include "script_support/CCTouchScriptHandlerEntry.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

namespace {

CCScriptEngineProtocol* scriptEngine()
{
    return CCScriptEngineManager::sharedManager()->getScriptEngine();
}

CCTouchDispatcher* touchDispatcher()
{
    return CCDirector::sharedDirector()->getTouchDispatcher();
}

CCKeypadDispatcher* keypadDispatcher()
{
    return CCDirector::sharedDirector()->getKeypadDispatcher();
}

void setAccelerometerDelegate(CCAccelerometerDelegate* pDelegate)
{
    // Without an accelerometer on the director, enabling or disabling changes only the layer's
    // flag.
    if (CCAccelerometer* accelerometer = CCDirector::sharedDirector()->getAccelerometer())
    {
        accelerometer->setDelegate(pDelegate);
    }
}

// Releases the entry held in field and stores the new one, retained.
template <typename Entry>
void replaceEntry(Entry*& field, Entry* entry)
{
    // Retaining before releasing keeps a call with the entry already held from freeing it before
    // it is stored again.
    CC_SAFE_RETAIN(entry);
    CC_SAFE_RELEASE(field);
    field = entry;
}

}

CCLayer::CCLayer()
    : m_bTouchEnabled(false)
    , m_bAccelerometerEnabled(false)
    , m_bKeypadEnabled(false)
    , m_pScriptTouchHandlerEntry(nullptr)
    , m_pScriptKeypadHandlerEntry(nullptr)
    , m_pScriptAccelerateHandlerEntry(nullptr)
    , m_nTouchPriority(0)
    , m_eTouchMode(kCCTouchesAllAtOnce)
{
    // With the anchor ignored for position, setting the anchor to the centre next does not move
    // where the layer sits.
    m_bIgnoreAnchorPointForPosition = true;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
}

CCLayer::~CCLayer()
{
    CC_SAFE_RELEASE(m_pScriptTouchHandlerEntry);
    CC_SAFE_RELEASE(m_pScriptKeypadHandlerEntry);
    CC_SAFE_RELEASE(m_pScriptAccelerateHandlerEntry);
}

CCLayer* CCLayer::create()
{
    // The layer comes back autoreleased, or null if init fails.
    return createAutoreleased(new CCLayer(), [](CCLayer* layer) { return layer->init(); });
}

bool CCLayer::init()
{
    CCDirector* director = CCDirector::sharedDirector();
    // Fails only when there is no director. The content size is the window size at this moment and
    // does not follow later window changes.
    if (!director)
    {
        return false;
    }
    setContentSize(director->getWinSize());
    // Only the touch and accelerometer flags are cleared here; the keypad flag keeps its value.
    m_bTouchEnabled = false;
    m_bAccelerometerEnabled = false;
    return true;
}

void CCLayer::registerWithTouchDispatcher()
{
    CCTouchDispatcher* dispatcher = touchDispatcher();
    if (!dispatcher)
    {
        return;
    }
    // Because of the early return, m_eTouchMode and m_nTouchPriority have no effect while a script
    // touch entry is held.
    if (m_pScriptTouchHandlerEntry)
    {
        if (m_pScriptTouchHandlerEntry->isMultiTouches())
        {
            dispatcher->addStandardDelegate(this, 0);
        }
        else
        {
            dispatcher->addTargetedDelegate(this, m_pScriptTouchHandlerEntry->getPriority(),
                                            m_pScriptTouchHandlerEntry->getSwallowsTouches());
        }
        return;
    }
    if (m_eTouchMode == kCCTouchesOneByOne)
    {
        dispatcher->addTargetedDelegate(this, m_nTouchPriority, true);
        return;
    }
    dispatcher->addStandardDelegate(this, 0);
}

void CCLayer::registerScriptTouchHandler(int nHandler, bool bIsMultiTouches, int nPriority,
                                         bool bSwallowsTouches)
{
    // Dropping any earlier entry first means repeated registration leaves the layer holding only
    // one reference. The dispatcher is not told, so a running layer keeps its current
    // registration.
    unregisterScriptTouchHandler();
    m_pScriptTouchHandlerEntry =
        CCTouchScriptHandlerEntry::create(nHandler, bIsMultiTouches, nPriority, bSwallowsTouches);
    // This is the layer's own reference. unregisterScriptTouchHandler or the destructor gives it
    // up.
    m_pScriptTouchHandlerEntry->retain();
}

void CCLayer::unregisterScriptTouchHandler()
{
    // Nulling the field keeps a second unregister, or the destructor, from releasing the same
    // entry twice.
    CC_SAFE_RELEASE_NULL(m_pScriptTouchHandlerEntry);
}

void CCLayer::registerScriptKeypadHandler(int nHandler)
{
    replaceEntry(m_pScriptKeypadHandlerEntry, CCScriptHandlerEntry::create(nHandler));
}

void CCLayer::unregisterScriptKeypadHandler()
{
    CC_SAFE_RELEASE_NULL(m_pScriptKeypadHandlerEntry);
}

void CCLayer::registerScriptAccelerateHandler(int nHandler)
{
    replaceEntry(m_pScriptAccelerateHandlerEntry, CCScriptHandlerEntry::create(nHandler));
}

void CCLayer::unregisterScriptAccelerateHandler()
{
    CC_SAFE_RELEASE_NULL(m_pScriptAccelerateHandlerEntry);
}

CCScriptEngineProtocol* CCLayer::ownScriptEngine()
{
    // Only a layer built while a script engine was installed talks to one.
    return m_eScriptType != kScriptTypeNone ? scriptEngine() : nullptr;
}

int CCLayer::executeScriptTouchHandler(int nEventType, CCTouch* pTouch)
{
    CCScriptEngineProtocol* engine = ownScriptEngine();
    // Without an engine the result is 0, which ccTouchBegan reads as not claiming the touch.
    return engine ? engine->executeLayerTouchEvent(this, nEventType, pTouch) : 0;
}

void CCLayer::executeScriptTouchesHandler(int nEventType, CCSet* pTouches)
{
    if (CCScriptEngineProtocol* engine = ownScriptEngine())
    {
        engine->executeLayerTouchesEvent(this, nEventType, pTouches);
    }
}

void CCLayer::executeScriptKeypadHandler(int nEventType)
{
    // Keypad events check the installed engine and a registered keypad entry, not the layer's
    // script type as the touch paths do.
    CCScriptEngineProtocol* engine = scriptEngine();
    if (m_pScriptKeypadHandlerEntry && engine)
    {
        engine->executeLayerKeypadEvent(this, nEventType);
    }
}

bool CCLayer::isTouchEnabled()
{
    return m_bTouchEnabled;
}

void CCLayer::setTouchEnabled(bool enabled)
{
    // Returning on an unchanged value keeps a repeated enable from adding the layer to the
    // dispatcher twice.
    if (m_bTouchEnabled == enabled)
    {
        return;
    }
    m_bTouchEnabled = enabled;
    // A layer that is not running only records the flag; onEnter acts on it later.
    if (!m_bRunning)
    {
        return;
    }
    if (enabled)
    {
        registerWithTouchDispatcher();
    }
    else if (CCTouchDispatcher* dispatcher = touchDispatcher())
    {
        dispatcher->removeDelegate(this);
    }
}

void CCLayer::setTouchMode(ccTouchesMode mode)
{
    if (m_eTouchMode == mode)
    {
        return;
    }
    m_eTouchMode = mode;
    if (m_bTouchEnabled)
    {
        // Turning touch off and on again removes the old registration and registers with the new
        // mode. On a layer that is not running, the two calls only flip the flag and restore it.
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

int CCLayer::getTouchMode()
{
    return m_eTouchMode;
}

void CCLayer::setTouchPriority(int priority)
{
    if (m_nTouchPriority == priority)
    {
        return;
    }
    m_nTouchPriority = priority;
    // Re-registers the same way as setTouchMode, so the dispatcher sees the new priority.
    if (m_bTouchEnabled)
    {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

int CCLayer::getTouchPriority()
{
    return m_nTouchPriority;
}

bool CCLayer::isAccelerometerEnabled()
{
    return m_bAccelerometerEnabled;
}

void CCLayer::setAccelerometerEnabled(bool enabled)
{
    if (m_bAccelerometerEnabled == enabled)
    {
        return;
    }
    m_bAccelerometerEnabled = enabled;
    if (m_bRunning)
    {
        setAccelerometerDelegate(enabled ? this : nullptr);
    }
}

void CCLayer::setAccelerometerInterval(double interval)
{
    // The interval is not stored, so a call made before onEnter has no effect once the layer
    // starts running.
    if (!m_bAccelerometerEnabled || !m_bRunning)
    {
        return;
    }
    if (CCAccelerometer* accelerometer = CCDirector::sharedDirector()->getAccelerometer())
    {
        accelerometer->setAccelerometerInterval(static_cast<float>(interval));
    }
}

bool CCLayer::isKeypadEnabled()
{
    return m_bKeypadEnabled;
}

void CCLayer::setKeypadEnabled(bool enabled)
{
    if (m_bKeypadEnabled == enabled)
    {
        return;
    }
    m_bKeypadEnabled = enabled;
    if (!m_bRunning)
    {
        return;
    }
    // Without a keypad dispatcher the flag still changes, so onEnter and onExit try again later.
    CCKeypadDispatcher* dispatcher = keypadDispatcher();
    if (!dispatcher)
    {
        return;
    }
    if (enabled)
    {
        dispatcher->addDelegate(this);
    }
    else
    {
        dispatcher->removeDelegate(this);
    }
}

void CCLayer::onEnter()
{
    // Touch registration happens before the base onEnter, while the accelerometer and keypad are
    // set up after it.
    if (m_bTouchEnabled)
    {
        registerWithTouchDispatcher();
    }
    CCNode::onEnter();
    if (m_bAccelerometerEnabled)
    {
        setAccelerometerDelegate(this);
    }
    if (m_bKeypadEnabled && keypadDispatcher())
    {
        keypadDispatcher()->addDelegate(this);
    }
}

void CCLayer::onExit()
{
    // Each dispatcher is let go before the base onExit runs, mirroring onEnter.
    if (m_bTouchEnabled && touchDispatcher())
    {
        touchDispatcher()->removeDelegate(this);
    }
    if (m_bAccelerometerEnabled)
    {
        setAccelerometerDelegate(nullptr);
    }
    if (m_bKeypadEnabled && keypadDispatcher())
    {
        keypadDispatcher()->removeDelegate(this);
    }
    CCNode::onExit();
}

void CCLayer::onEnterTransitionDidFinish()
{
    // setDelegate takes a single delegate. Setting it again here makes this layer the delegate
    // once the transition ends, even if another layer set one in between.
    if (m_bAccelerometerEnabled)
    {
        setAccelerometerDelegate(this);
    }
    CCNode::onEnterTransitionDidFinish();
}

bool CCLayer::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    // Returning true claims the touch, which is what brings the Moved, Ended and Cancelled calls
    // for it.
    if (m_eScriptType == kScriptTypeNone)
    {
        return true;
    }
    // Any nonzero result from the script claims the touch; 0, including having no engine, declines
    // it.
    return executeScriptTouchHandler(CCTOUCHBEGAN, pTouch) != 0;
}

void CCLayer::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    executeScriptTouchHandler(CCTOUCHMOVED, pTouch);
}

void CCLayer::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    executeScriptTouchHandler(CCTOUCHENDED, pTouch);
}

void CCLayer::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent)
{
    executeScriptTouchHandler(CCTOUCHCANCELLED, pTouch);
}

void CCLayer::ccTouchesBegan(CCSet* pTouches, CCEvent* pEvent)
{
    executeScriptTouchesHandler(CCTOUCHBEGAN, pTouches);
}

void CCLayer::ccTouchesMoved(CCSet* pTouches, CCEvent* pEvent)
{
    executeScriptTouchesHandler(CCTOUCHMOVED, pTouches);
}

void CCLayer::ccTouchesEnded(CCSet* pTouches, CCEvent* pEvent)
{
    executeScriptTouchesHandler(CCTOUCHENDED, pTouches);
}

void CCLayer::ccTouchesCancelled(CCSet* pTouches, CCEvent* pEvent)
{
    executeScriptTouchesHandler(CCTOUCHCANCELLED, pTouches);
}

void CCLayer::didAccelerate(CCAcceleration* pAccelerationValue)
{
    if (CCScriptEngineProtocol* engine = ownScriptEngine())
    {
        engine->executeAccelerometerEvent(this, pAccelerationValue);
    }
}

void CCLayer::keyBackClicked()
{
    executeScriptKeypadHandler(kTypeBackClicked);
}

void CCLayer::keyMenuClicked()
{
    executeScriptKeypadHandler(kTypeMenuClicked);
}

NS_CC_END
