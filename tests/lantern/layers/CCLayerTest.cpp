/*
 * Checks how a CCLayer registers its inputs: touch handlers with the director's touch dispatcher,
 * the keypad, the accelerometer, and forwarding to a script engine. Registration happens only
 * between onEnter and onExit, which the cases call directly instead of running a scene; flags set
 * while not running are only stored. The ScopedScriptEngine helper records each call as text built
 * from pointerText values and can be given a result to return. TearDown clears the accelerometer
 * delegate because that dispatcher is shared across cases.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CCDirector.h"
#include "cocoa/CCPoolManager.h"
#include "cocoa/CCSet.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "platform/linux/AccelerometerDispatcher.h"
#include "support/ScopedScriptEngine.h"
#include "support/SceneTestFixture.h"
#include "touch_dispatcher/CCTargetedTouchHandler.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace lantern;
using lantern_test::pointerText;

namespace {

class Layer : public lantern_test::SceneTest
{
protected:
    void TearDown() override
    {
        // The accelerometer dispatcher is a shared instance, so a layer from one case must not
        // stay its delegate into the next.
        AccelerometerDispatcher::sharedAccelerometerDispather()->addDelegate(nullptr);
        SceneTest::TearDown();
    }

    static CCTouchDispatcher* touches() { return director()->getTouchDispatcher(); }
    // Null when the layer has no handler registered with the dispatcher.
    static CCTouchHandler* handlerOf(CCLayer* layer) { return touches()->findHandler(layer); }
    static CCAccelerometerDelegate* accelerometerDelegate()
    {
        return AccelerometerDispatcher::sharedAccelerometerDispather()->getDelegate();
    }
};

TEST_F(Layer, ANewLayerHasItsInputsOffAndTheWindowsSize)
{
    CCLayer* layer = CCLayer::create();

    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->isAccelerometerEnabled());
    EXPECT_FALSE(layer->isKeypadEnabled());
    // Defaults: all touches at once and priority 0.
    EXPECT_EQ(layer->getTouchMode(), kCCTouchesAllAtOnce);
    EXPECT_EQ(layer->getTouchPriority(), 0);
    EXPECT_TRUE(layer->getAnchorPoint().equals(CCPoint(0.5f, 0.5f)));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_TRUE(layer->getContentSize().equals(CCSize(480, 320)));
}

TEST_F(Layer, TouchRegistrationWaitsForTheRunningScene)
{
    CCLayer* layer = CCLayer::create();

    // Enabling before onEnter only sets the flag; the handler is added on entering.
    layer->setTouchEnabled(true);
    EXPECT_EQ(handlerOf(layer), nullptr);
    layer->onEnter();
    ASSERT_NE(handlerOf(layer), nullptr);
    // All-at-once mode gives a handler that is not a targeted one.
    EXPECT_EQ(dynamic_cast<CCTargetedTouchHandler*>(handlerOf(layer)), nullptr);
    EXPECT_EQ(handlerOf(layer)->getPriority(), 0);

    // onExit removes the handler but keeps the flag, so the next onEnter registers again.
    layer->onExit();
    EXPECT_EQ(handlerOf(layer), nullptr);
    EXPECT_TRUE(layer->isTouchEnabled());
    layer->onEnter();
    EXPECT_NE(handlerOf(layer), nullptr);
    layer->onExit();
}

TEST_F(Layer, TouchSwitchedOnAndOffBeforeEnteringRegistersNothing)
{
    CCLayer* layer = CCLayer::create();

    // Switched off again before entering, so onEnter has nothing to register.
    layer->setTouchEnabled(true);
    layer->setTouchEnabled(false);
    layer->onEnter();

    EXPECT_EQ(handlerOf(layer), nullptr);
    layer->onExit();
}

TEST_F(Layer, TheRegistrationFollowsTheScriptHandlerThenTheTouchMode)
{
    struct Case
    {
        const char* title;
        ccTouchesMode mode;
        int priority;
        // 0 none, 1 single touches (priority 5, not swallowing), 2 multiple touches.
        int script;
        bool targeted;
        int registeredPriority;
        bool swallows;
    };
    // Without a script handler the mode decides: all-at-once registers at 0 whatever the layer
    // priority, one-by-one at -7 and swallowing; a script handler overrides the mode, single
    // touches taking its priority 5 without swallowing, multiple touches a plain handler at 0.
    const Case cases[] = {
        {"all at once", kCCTouchesAllAtOnce, -7, 0, false, 0, false},
        {"one by one", kCCTouchesOneByOne, -7, 0, true, -7, true},
        {"single-touch script", kCCTouchesAllAtOnce, -7, 1, true, 5, false},
        {"multi-touch script", kCCTouchesOneByOne, -7, 2, false, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        CCLayer* layer = CCLayer::create();
        layer->setTouchMode(c.mode);
        layer->setTouchPriority(c.priority);
        if (c.script)
        {
            // The second argument selects multiple touches when the case asks for them; priority 5
            // and no swallowing follow.
            layer->registerScriptTouchHandler(11, c.script == 2, 5, false);
        }
        layer->setTouchEnabled(true);
        layer->onEnter();

        CCTouchHandler* handler = handlerOf(layer);
        ASSERT_NE(handler, nullptr);
        auto* targeted = dynamic_cast<CCTargetedTouchHandler*>(handler);
        EXPECT_EQ(targeted != nullptr, c.targeted);
        EXPECT_EQ(handler->getPriority(), c.registeredPriority);
        if (targeted)
        {
            EXPECT_EQ(targeted->isSwallowsTouches(), c.swallows);
        }
        // Leaving removes the handler from the shared dispatcher before the next case.
        layer->onExit();
    }
}

TEST_F(Layer, ChangingThePriorityReRegistersOnlyARunningTouchLayer)
{
    CCLayer* layer = CCLayer::create();
    layer->setTouchMode(kCCTouchesOneByOne);
    layer->onEnter();

    // The layer is running but not touch-enabled, so the priority is only stored.
    layer->setTouchPriority(3);
    EXPECT_EQ(handlerOf(layer), nullptr);
    EXPECT_EQ(layer->getTouchPriority(), 3);

    layer->setTouchEnabled(true);
    // Enabling while running registers at once with the stored priority 3.
    EXPECT_EQ(handlerOf(layer)->getPriority(), 3);
    layer->setTouchPriority(-20);
    // While registered, a new priority or mode re-registers the handler straight away.
    EXPECT_EQ(handlerOf(layer)->getPriority(), -20);
    layer->setTouchMode(kCCTouchesAllAtOnce);
    EXPECT_EQ(dynamic_cast<CCTargetedTouchHandler*>(handlerOf(layer)), nullptr);
    layer->onExit();
}

TEST_F(Layer, AScriptHandlerChangesTheRegistrationOnlyAtTheNextOne)
{
    CCLayer* layer = CCLayer::create();
    layer->setTouchEnabled(true);
    layer->onEnter();

    layer->registerScriptTouchHandler(12, false, -50, true);
    // The existing registration keeps priority 0; the script's -50 applies only when the layer
    // registers again.
    EXPECT_EQ(handlerOf(layer)->getPriority(), 0);

    layer->setTouchEnabled(false);
    layer->setTouchEnabled(true);
    EXPECT_EQ(handlerOf(layer)->getPriority(), -50);
    layer->onExit();
}

TEST_F(Layer, WithoutAScriptEngineALayerClaimsEveryTouch)
{
    CCLayer* layer = CCLayer::create();
    CCTouch* touch = new CCTouch();

    // With no script engine ccTouchBegan returns true.
    EXPECT_TRUE(layer->ccTouchBegan(touch, nullptr));
    touch->release();
}

TEST_F(Layer, WithAScriptEngineTheScriptDecidesTheClaim)
{
    lantern_test::ScopedScriptEngine engine;
    CCLayer* layer = CCLayer::create();
    CCTouch* touch = new CCTouch();
    CCSet* touchSet = new CCSet();
    touchSet->addObject(touch);
    const std::string self = pointerText(layer);

    // The engine's default result makes the layer decline; after setResult(1) it claims.
    EXPECT_FALSE(layer->ccTouchBegan(touch, nullptr));
    engine.engine().setResult(1);
    EXPECT_TRUE(layer->ccTouchBegan(touch, nullptr));
    layer->ccTouchMoved(touch, nullptr);
    layer->ccTouchEnded(touch, nullptr);
    layer->ccTouchCancelled(touch, nullptr);
    layer->ccTouchesBegan(touchSet, nullptr);
    layer->ccTouchesMoved(touchSet, nullptr);
    layer->ccTouchesEnded(touchSet, nullptr);
    layer->ccTouchesCancelled(touchSet, nullptr);

    const std::string t = " " + pointerText(touch);
    const std::string s = " " + pointerText(touchSet);
    // Event codes run 0 began, 1 moved, 2 ended, 3 cancelled; began was called twice, so two 0
    // entries open the list.
    EXPECT_EQ(engine.calls(),
              (std::vector<std::string>{
                  "executeLayerTouchEvent " + self + " 0" + t, "executeLayerTouchEvent " + self + " 0" + t,
                  "executeLayerTouchEvent " + self + " 1" + t, "executeLayerTouchEvent " + self + " 2" + t,
                  "executeLayerTouchEvent " + self + " 3" + t, "executeLayerTouchesEvent " + self + " 0" + s,
                  "executeLayerTouchesEvent " + self + " 1" + s, "executeLayerTouchesEvent " + self + " 2" + s,
                  "executeLayerTouchesEvent " + self + " 3" + s}));
    touch->release();
    touchSet->release();
}

TEST_F(Layer, KeysReachTheScriptOnlyWithAKeypadHandler)
{
    lantern_test::ScopedScriptEngine engine;
    CCLayer* layer = CCLayer::create();
    const std::string self = pointerText(layer);

    layer->keyBackClicked();
    layer->keyMenuClicked();
    // With no keypad handler registered, nothing reaches the engine.
    EXPECT_TRUE(engine.calls().empty());

    layer->registerScriptKeypadHandler(21);
    layer->keyBackClicked();
    layer->keyMenuClicked();
    layer->unregisterScriptKeypadHandler();
    layer->keyBackClicked();

    // Back reports 1 and menu 2; the call after unregistering is not forwarded.
    EXPECT_EQ(engine.calls(), (std::vector<std::string>{"executeLayerKeypadEvent " + self + " 1",
                                                         "executeLayerKeypadEvent " + self + " 2"}));
}

TEST_F(Layer, ANewScriptHandlerGivesTheOldOneBack)
{
    lantern_test::ScopedScriptEngine engine;
    CCLayer* layer = CCLayer::create();
    // The extra retain keeps the layer alive through the pool drain, so only the release below
    // destroys it.
    layer->retain();

    layer->registerScriptKeypadHandler(21);
    layer->registerScriptKeypadHandler(22);
    layer->registerScriptAccelerateHandler(31);
    layer->registerScriptTouchHandler(41);
    layer->registerScriptTouchHandler(42);
    // Draining the pool lets go of the autoreleased create; by now 21 and 41 were replaced by 22
    // and 42 and given back.
    CCPoolManager::sharedPoolManager()->pop();
    std::vector<std::string> givenBack = engine.calls();
    std::sort(givenBack.begin(), givenBack.end());
    EXPECT_EQ(givenBack, (std::vector<std::string>{"removeScriptHandler 21", "removeScriptHandler 41"}));

    layer->release();
    // Destroying the layer gives back 22, 31 and 42: two earlier calls plus three is 5.
    EXPECT_EQ(engine.calls().size(), 5u);
}

TEST_F(Layer, TheKeypadRegistrationFollowsTheRunningScene)
{
    CCLayer* layer = CCLayer::create();
    layer->retain();
    // After the drain only the explicit retain is left, so enabling the keypad while not running
    // adds no reference.
    CCPoolManager::sharedPoolManager()->pop();
    layer->setKeypadEnabled(true);
    EXPECT_EQ(layer->retainCount(), 1u);

    layer->onEnter();
    // Entering registers with the keypad dispatcher, which holds one more reference.
    EXPECT_EQ(layer->retainCount(), 2u);
    layer->setKeypadEnabled(false);
    CCPoolManager::sharedPoolManager()->pop();
    // Read after draining the pool, so any release deferred to it has already happened.
    EXPECT_EQ(layer->retainCount(), 1u);
    layer->setKeypadEnabled(true);
    EXPECT_EQ(layer->retainCount(), 2u);
    layer->onExit();
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(layer->retainCount(), 1u);
    // onExit unregisters but keeps the flag for the next entry.
    EXPECT_TRUE(layer->isKeypadEnabled());
    layer->release();
}

TEST_F(Layer, TheAccelerometerFollowsTheRunningScene)
{
    CCLayer* layer = CCLayer::create();
    CCAccelerometerDelegate* self = layer;
    AccelerometerDispatcher* accelerometer = AccelerometerDispatcher::sharedAccelerometerDispather();
    // The dispatcher's interval is set first so a case can see whether the layer's setter reaches
    // it.
    accelerometer->setAccelerometerInterval(0.5f);

    layer->setAccelerometerEnabled(true);
    layer->setAccelerometerInterval(0.1);
    EXPECT_EQ(accelerometerDelegate(), nullptr);
    // Not running yet, so neither the delegate nor the interval reaches the dispatcher.
    EXPECT_FLOAT_EQ(accelerometer->getAccelerometerInterval(), 0.5f);

    layer->onEnter();
    EXPECT_EQ(accelerometerDelegate(), self);
    layer->setAccelerometerInterval(0.1);
    // While running, the interval is passed straight through.
    EXPECT_FLOAT_EQ(accelerometer->getAccelerometerInterval(), 0.1f);

    // Another receiver took it during a transition; the layer takes it back after.
    accelerometer->addDelegate(nullptr);
    layer->onEnterTransitionDidFinish();
    EXPECT_EQ(accelerometerDelegate(), self);

    layer->onExit();
    // onExit gives up the delegate; disabling while running does the same below.
    EXPECT_EQ(accelerometerDelegate(), nullptr);
    layer->onEnter();
    layer->setAccelerometerEnabled(false);
    EXPECT_EQ(accelerometerDelegate(), nullptr);
    layer->onExit();
}

TEST_F(Layer, SamplesReachTheScriptEngine)
{
    lantern_test::ScopedScriptEngine engine;
    CCLayer* layer = CCLayer::create();
    CCAcceleration sample = {0.1, 0.2, 0.3, 4.0};

    layer->didAccelerate(&sample);

    // The sample is forwarded by address, so the recorded text holds the pointer of the local
    // sample.
    EXPECT_EQ(engine.calls(), (std::vector<std::string>{"executeAccelerometerEvent " + pointerText(layer) + " " +
                                                         pointerText(&sample)}));
}

}
