/*
 * Checks the base control's event dispatch, its enabled and state flags, and the colour and rect
 * helpers in CCControlUtils. ControlBase installs ArgsEngine as the script engine before building
 * the control, and builds an EventRecorder to act as a target. ArgsEngine logs each handler call
 * with the arguments it would receive, and the engine's shared record logs handler releases. Tests
 * register target-action pairs and handler ids under event bits, dispatch masks, and compare both
 * logs. TearDown releases the control before removing the engine, so releases made at the
 * control's end are still recorded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ControlTestFixture.h"
#include "GUI/CCControlExtension/CCControl.h"
#include "GUI/CCControlExtension/CCControlUtils.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "script_support/CCScriptEngineManager.h"
#include "support/RecordingScriptEngine.h"

using namespace lantern;
using namespace lantern::extension;
using lantern_test::EventRecorder;

namespace {

// Records each control-event call with what the handler would receive.
class ArgsEngine : public lantern_test::RecordingScriptEngine
{
public:
    // m_calls points at the fixture's vector, which must outlive the engine.
    explicit ArgsEngine(Record* record, std::vector<std::string>* calls)
        : RecordingScriptEngine(record), m_calls(calls)
    {
    }
    // Builds a line of the handler id, the quoted name, "control" and the event value, e.g. "7 ''
    // control 1". Calls without exactly three arguments log only the id.
    int executeEventWithArgs(int handler, CCArray* args) override
    {
        std::string line = std::to_string(handler);
        if (args && args->count() == 3)
        {
            // A dynamic_cast to the wrong type gives null, logged as "?".
            CCString* name = dynamic_cast<CCString*>(args->objectAtIndex(0));
            CCInteger* event = dynamic_cast<CCInteger*>(args->objectAtIndex(2));
            line += " '" + std::string(name ? name->getCString() : "?") + "' " +
                    (dynamic_cast<CCControl*>(args->objectAtIndex(1)) ? "control" : "?") + " " +
                    (event ? std::to_string(event->getValue()) : "?");
        }
        m_calls->push_back(line);
        return 0;
    }

private:
    std::vector<std::string>* m_calls;
};

class ControlBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The engine is installed before the control is built. The test of a control built without
        // an engine shows that later installation does not reach it.
        CCScriptEngineManager::sharedManager()->setScriptEngine(new ArgsEngine(&m_record, &m_calls));
        // Not autoreleased: the last release runs the destructor in the case.
        m_control = new CCControl();
        m_control->init();
        m_recorder = new EventRecorder();
    }
    void TearDown() override
    {
        // CC_SAFE_RELEASE skips the null left by the test that releases the control itself.
        CC_SAFE_RELEASE(m_control);
        m_recorder->release();
        // The engine goes last, so handler releases made while the control is destroyed are still
        // recorded.
        CCScriptEngineManager::sharedManager()->removeScriptEngine();
    }

    std::vector<std::string> removedHandlers() const
    {
        std::vector<std::string> out;
        for (const std::string& call : m_record.calls)
        {
            // rfind from position 0 tests for a prefix, keeping only the handler-release lines.
            if (call.rfind("removeScriptHandler", 0) == 0)
            {
                out.push_back(call);
            }
        }
        return out;
    }

    lantern_test::RecordingScriptEngine::Record m_record;
    std::vector<std::string> m_calls;
    CCControl* m_control = nullptr;
    EventRecorder* m_recorder = nullptr;
};

TEST_F(ControlBase, SendsEachBitLowestFirstToPairsThenHandlerOfThatBit)
{
    m_control->addTargetWithActionForControlEvents(m_recorder, cccontrol_selector(EventRecorder::onEvent),
                                                   CCControlEventTouchDown | CCControlEventTouchUpInside);
    m_control->addHandleOfControlEvent(7, CCControlEventTouchDown);
    m_control->addHandleOfControlEvent(8, CCControlEventTouchUpInside);
    m_control->addHandleOfControlEvent(9, CCControlEventTouchDown | CCControlEventTouchUpInside);

    // 33 is TouchDown (1) with TouchUpInside (32). For each bit, the pairs run and then that bit's
    // handler, 7 and then 8. Handler 9 is filed under the whole mask 33, which no single bit
    // matches.
    m_control->sendActionsForControlEvents(33);

    EXPECT_EQ(m_recorder->events, (std::vector<std::string>{"down", "up-inside"}));
    // The handler under the whole mask 33 is never called.
    EXPECT_EQ(m_calls, (std::vector<std::string>{"7 '' control 1", "8 '' control 32"}));
}

TEST_F(ControlBase, BitsAboveTheNinthAreNeverDispatched)
{
    m_control->addTargetWithActionForControlEvents(m_recorder, cccontrol_selector(EventRecorder::onEvent), ~0u);
    // All bits except the low nine (0x1ff). The recorder listens on all of them, yet nothing
    // arrives.
    m_control->sendActionsForControlEvents(~0u & ~0x1ffu);
    EXPECT_TRUE(m_recorder->events.empty());
    m_control->sendActionsForControlEvents(CCControlEventValueChanged);
    EXPECT_EQ(m_recorder->events, std::vector<std::string>{"value"});
}

TEST_F(ControlBase, TargetActionListsKeepOrderDuplicatesAndRemovals)
{
    EventRecorder* other = new EventRecorder();
    SEL_CCControlHandler action = cccontrol_selector(EventRecorder::onEvent);
    m_control->addTargetWithActionForControlEvents(m_recorder, action, CCControlEventTouchDown);
    // Adding the same target and action twice makes two entries.
    m_control->addTargetWithActionForControlEvents(m_recorder, action, CCControlEventTouchDown);
    m_control->addTargetWithActionForControlEvents(other, action, CCControlEventTouchDown | CCControlEventTouchCancel);

    m_control->sendActionsForControlEvents(CCControlEventTouchDown);
    EXPECT_EQ(m_recorder->events.size(), 2u) << "the same pair added twice runs twice";
    EXPECT_EQ(other->events.size(), 1u);

    // A target without an action removes all its pairs for that event only.
    m_control->removeTargetWithActionForControlEvents(m_recorder, nullptr, CCControlEventTouchDown);
    // The recorder stays at two. The other target gets down and cancel.
    m_control->sendActionsForControlEvents(CCControlEventTouchDown | CCControlEventTouchCancel);
    EXPECT_EQ(m_recorder->events.size(), 2u);
    EXPECT_EQ(other->events, (std::vector<std::string>{"down", "down", "cancel"}));

    // Neither target nor action empties the event's list.
    m_control->removeTargetWithActionForControlEvents(nullptr, nullptr, CCControlEventTouchDown);
    m_control->sendActionsForControlEvents(CCControlEventTouchDown | CCControlEventTouchCancel);
    EXPECT_EQ(other->events, (std::vector<std::string>{"down", "down", "cancel", "cancel"}));
    // Clearing all nine events' lists comes before other is released.
    m_control->removeTargetWithActionForControlEvents(nullptr, nullptr, 0x1ff);
    other->release();
}

TEST_F(ControlBase, DroppedHandlerIdsAreReleasedOnce)
{
    // Replacing id 5 with 6 releases 5 once.
    m_control->addHandleOfControlEvent(5, CCControlEventTouchUpInside);
    m_control->addHandleOfControlEvent(6, CCControlEventTouchUpInside);
    EXPECT_EQ(m_control->getHandleOfControlEvent(CCControlEventTouchUpInside), 6);
    EXPECT_EQ(removedHandlers(), std::vector<std::string>{"removeScriptHandler 5"});

    // The same id again is no drop.
    m_control->addHandleOfControlEvent(6, CCControlEventTouchUpInside);
    EXPECT_EQ(removedHandlers().size(), 1u);

    m_control->removeHandleOfControlEvent(CCControlEventTouchUpInside);
    // After removal the lookup gives -1 and 6 is released. A second removal releases nothing.
    EXPECT_EQ(m_control->getHandleOfControlEvent(CCControlEventTouchUpInside), -1);
    EXPECT_EQ(removedHandlers().back(), "removeScriptHandler 6");
    m_control->removeHandleOfControlEvent(CCControlEventTouchUpInside);
    EXPECT_EQ(removedHandlers().size(), 2u);

    // An id kept under two events goes once, when the last entry goes; the control's end
    // releases what it still holds.
    m_control->addHandleOfControlEvent(11, CCControlEventTouchDown);
    // Id 11 is kept under two events. Removing one entry releases nothing.
    m_control->addHandleOfControlEvent(11, CCControlEventValueChanged);
    // 33 serves here as a key.
    m_control->addHandleOfControlEvent(12, 33);
    m_control->removeHandleOfControlEvent(CCControlEventTouchDown);
    EXPECT_EQ(removedHandlers().size(), 2u);
    // Releasing the control releases the ids it still holds, 12 and then 11. Nulling the pointer
    // keeps TearDown from releasing it again.
    m_control->release();
    m_control = nullptr;
    EXPECT_EQ(removedHandlers(), (std::vector<std::string>{"removeScriptHandler 5", "removeScriptHandler 6",
                                                           "removeScriptHandler 12", "removeScriptHandler 11"}));
}

TEST_F(ControlBase, ControlBuiltWithoutScriptEngineCallsNoHandler)
{
    // The engine is absent only while plain is created. Once it is reinstalled, dispatch to plain
    // still calls no handler.
    CCScriptEngineManager::sharedManager()->removeScriptEngine();
    CCControl* plain = CCControl::create();
    CCScriptEngineManager::sharedManager()->setScriptEngine(new ArgsEngine(&m_record, &m_calls));
    plain->addHandleOfControlEvent(3, CCControlEventTouchDown);
    plain->sendActionsForControlEvents(CCControlEventTouchDown);
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(ControlBase, EnabledSetsStateWhateverCameBefore)
{
    EXPECT_EQ(m_control->getState(), CCControlStateNormal);
    // A new control has touch priority 1.
    EXPECT_EQ(m_control->getTouchPriority(), 1);
    m_control->setHighlighted(true);
    m_control->setSelected(true);
    EXPECT_EQ(m_control->getState(), CCControlStateNormal) << "the flags leave the state";
    // setEnabled sets the state outright, Disabled or Normal, and leaves the highlighted and
    // selected flags as they were.
    m_control->setEnabled(false);
    EXPECT_EQ(m_control->getState(), CCControlStateDisabled);
    EXPECT_FALSE(m_control->isEnabled());
    m_control->setEnabled(true);
    EXPECT_EQ(m_control->getState(), CCControlStateNormal);
    EXPECT_TRUE(m_control->isHighlighted());
    EXPECT_TRUE(m_control->isSelected());
}

struct HsvCase
{
    RGBA rgb;
    double h, s, v;
};

TEST(ControlUtils, ConvertsBetweenRgbAndHsv)
{
    // For (0.5, 0.25, 0): max is 0.5, min 0, delta 0.5, so v = 0.5, s = 0.5 / 0.5 = 1, h = 60 *
    // 0.25 / 0.5 = 30. Black gives hue -1, s 0 and v 0.
    const HsvCase cases[] = {
        {{1, 0, 0, 1}, 0, 1, 1},      {{0, 1, 0, 1}, 120, 1, 1},   {{0, 0, 1, 1}, 240, 1, 1},
        {{1, 0, 1, 1}, 300, 1, 1},    {{0.5, 0.25, 0, 1}, 30, 1, 0.5}, {{0, 0, 0, 1}, -1, 0, 0},
    };
    for (const HsvCase& c : cases)
    {
        HSV hsv = CCControlUtils::HSVfromRGB(c.rgb);
        EXPECT_NEAR(hsv.h, c.h, 1e-9) << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b;
        EXPECT_NEAR(hsv.s, c.s, 1e-9);
        EXPECT_NEAR(hsv.v, c.v, 1e-9);
        // Black's -1 hue is left out of the round trip.
        if (c.h < 0)
        {
            continue;
        }
        RGBA back = CCControlUtils::RGBfromHSV(hsv);
        EXPECT_NEAR(back.r, c.rgb.r, 1e-9);
        EXPECT_NEAR(back.g, c.rgb.g, 1e-9);
        EXPECT_NEAR(back.b, c.rgb.b, 1e-9);
        // The alpha comes back as 1.
        EXPECT_EQ(back.a, 1);
    }

    // A grey has no hue; it comes back as its value. Zero saturation with a hue is black.
    HSV grey = CCControlUtils::HSVfromRGB({0.4, 0.4, 0.4, 1});
    // Unlike black's -1, a grey's hue is NaN.
    EXPECT_TRUE(std::isnan(grey.h));
    EXPECT_NEAR(CCControlUtils::RGBfromHSV(grey).g, 0.4, 1e-9);
    HSV noSaturation;
    noSaturation.h = 90;
    noSaturation.v = 0.7;
    EXPECT_EQ(CCControlUtils::RGBfromHSV(noSaturation).r, 0);

    // 360 degrees is red again.
    HSV full;
    full.h = 360;
    full.s = 1;
    full.v = 1;
    RGBA red = CCControlUtils::RGBfromHSV(full);
    EXPECT_EQ(red.r, 1);
    EXPECT_EQ(red.g, 0);
    EXPECT_EQ(red.b, 0);
}

TEST(ControlUtils, HuesNoSectorCanHoldAreRed)
{
    // From scripts a hue may be anything; none may reach the sector number unchecked.
    const double hues[] = {std::nan(""), 1e30, -1e30, 360, 720};
    // NaN, hues far out of range, 360 and 720 each come out pure red.
    for (double h : hues)
    {
        HSV hsv;
        hsv.h = h;
        hsv.s = 1;
        hsv.v = 1;
        RGBA rgb = CCControlUtils::RGBfromHSV(hsv);
        EXPECT_EQ(rgb.r, 1) << h;
        EXPECT_EQ(rgb.g, 0) << h;
        EXPECT_EQ(rgb.b, 0) << h;
    }
}

TEST(ControlUtils, RectUnionSpansBoth)
{
    // The span runs from min x -4 to max x 15 and from min y 20 to max y 52, so it is 19 by 32.
    CCRect u = CCControlUtils::CCRectUnion(CCRectMake(10, 20, 5, 5), CCRectMake(-4, 22, 2, 30));
    EXPECT_TRUE(u.equals(CCRectMake(-4, 20, 19, 32)));
    // The zero rect counts as a point at the origin, so the union runs from (0, 0) to (6, 8).
    EXPECT_TRUE(CCControlUtils::CCRectUnion(CCRectZero, CCRectMake(2, 3, 4, 5)).equals(CCRectMake(0, 0, 6, 8)));
}

}
