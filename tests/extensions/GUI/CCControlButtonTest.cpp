/*
 * Tests of CCControlButton, each one driven by the ControlTest fixture. Buttons are made at the
 * window centre, with a recorder listening to every event they send. Simulated touches and frames
 * then run, and the recorded events, and the scale after each frame, are compared with expected
 * sequences. In the fixture below, m_trace collects step labels, the events each step caused and
 * the scales, in the order they happened, so one vector comparison checks a whole interaction.
 * Other tests read sizes, titles, states, create failures and script handler calls straight from
 * the button.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "ControlTestFixture.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "cocoa/CCString.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "support/ScopedScriptEngine.h"
#include "support/TouchCountingLayer.h"

using namespace lantern;
using namespace lantern::extension;

namespace {

// Buttons sit at kCentre and in-bounds touches land there; the tests expect a touch at kOutside,
// 220 points higher, to be outside the button, giving drag-exit and up-outside.
const CCPoint kCentre(320, 480);
const CCPoint kOutside(320, 700);

// Three decimals let float steps compare as text; for example 1.0333 becomes "1.033".
std::string scaleText(float scale)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.3f", scale);
    return text;
}

class Button : public lantern_test::ControlTest
{
protected:
    // A titled button at the window centre, listened to for every event.
    CCControlButton* addButton(const char* title = "Press")
    {
        CCControlButton* button = CCControlButton::create(title, "Helvetica", 24);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_NE(button, nullptr);
        button->setPosition(kCentre);
        m_recorder->listenTo(button);
        m_scene->addChild(button);
        return button;
    }

    // Runs frames and writes the button's scale after each into the trace.
    void framesWithScale(CCControlButton* button, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // Each scale is read after its frame has run, so it shows the zoom that frame left.
            frame();
            m_trace.push_back(scaleText(button->getScale()));
        }
    }

    void note(const std::string& step)
    {
        m_trace.push_back(step);
        for (const std::string& event : m_recorder->events)
        {
            m_trace.push_back(event);
        }
        m_recorder->events.clear();
    }

    std::vector<std::string> m_trace;
};

TEST_F(Button, SizesItselfAroundItsTitleWithMargins)
{
    CCLabelTTF* label = CCLabelTTF::create("OK", "Helvetica", 12);
    // The expected sizes give the default margins: a background 16 wider and 4 taller than the
    // label, so 8 and 2 per side.
    CCControlButton* button = CCControlButton::create(label, CCScale9Sprite::create());
    ASSERT_NE(button, nullptr);
    CCSize labelSize = label->getContentSize();
    ASSERT_GT(labelSize.width, 0);
    CCSize background = button->getBackgroundSprite()->getContentSize();
    EXPECT_FLOAT_EQ(background.width, labelSize.width + 16);
    EXPECT_FLOAT_EQ(background.height, labelSize.height + 4);
    EXPECT_TRUE(button->getContentSize().equals(background));
    EXPECT_STREQ(button->getCurrentTitle()->getCString(), "OK");
    EXPECT_TRUE(label->getPosition().equals(CCPoint(background.width / 2, background.height / 2)));

    // Margins apply per side and are doubled: 20 and 10 give the label's size plus 40 and plus 20.
    button->setMargins(20, 10);
    EXPECT_FLOAT_EQ(button->getContentSize().width, labelSize.width + 40);
    EXPECT_FLOAT_EQ(button->getContentSize().height, labelSize.height + 20);

    // A preferred height of 0 with adjustment off takes the title's height.
    button->setPreferredSize(CCSizeMake(150, 0));
    EXPECT_FALSE(button->doesAdjustBackgroundImage());
    EXPECT_FLOAT_EQ(button->getContentSize().width, 150);
    EXPECT_FLOAT_EQ(button->getContentSize().height, labelSize.height);

    // A zero preferred size turns adjustment back on, and the margin-based width returns.
    button->setPreferredSize(CCSizeZero);
    EXPECT_TRUE(button->doesAdjustBackgroundImage());
    EXPECT_FLOAT_EQ(button->getContentSize().width, labelSize.width + 40);

    // The largest margins an int holds, as a script may give, are doubled without overflow.
    button->setMargins(INT_MAX, INT_MAX);
    EXPECT_FLOAT_EQ(button->getContentSize().width, 2.0f * INT_MAX);
    EXPECT_FLOAT_EQ(button->getContentSize().height, 2.0f * INT_MAX);
}

TEST_F(Button, PressDragAndReleaseTraceWithZoomPerFrame)
{
    CCControlButton* button = addButton();
    frame();

    // Zoom rises from 1.000 toward 1.100 in steps of about 0.033 while pressed inside. Leaving
    // makes it fall back in the same steps, and coming back in restarts it from 1.000. After
    // release it eases from 1.033 to 1.000 in thirds of 0.033. Moves within one region only send
    // drag-inside or drag-outside.
    touchBegin(kCentre.x, kCentre.y);
    note("begin inside");
    framesWithScale(button, 4);
    touchMove(kCentre.x + 2, kCentre.y);
    note("move inside");
    touchMove(kOutside.x, kOutside.y);
    note("move out");
    framesWithScale(button, 4);
    touchMove(kOutside.x, kOutside.y + 5);
    note("move outside");
    touchMove(kCentre.x, kCentre.y);
    note("move in");
    framesWithScale(button, 2);
    touchEnd(kCentre.x, kCentre.y);
    note("end inside");
    framesWithScale(button, 4);

    // An interval action's first step shows its start.
    const std::vector<std::string> expected = {
        "begin inside", "down", "1.000", "1.033", "1.067", "1.100",
        "move inside", "drag-inside",
        "move out", "drag-exit", "1.100", "1.067", "1.033", "1.000",
        "move outside", "drag-outside",
        "move in", "drag-enter", "1.000", "1.033",
        "end inside", "up-inside", "1.033", "1.022", "1.011", "1.000",
    };
    EXPECT_EQ(m_trace, expected);
    // Once released, the button is no longer pushed and its state is back to normal.
    EXPECT_FALSE(button->isPushed());
    EXPECT_EQ(button->getState(), CCControlStateNormal);
}

TEST_F(Button, ReleasingOutsideSendsUpOutsideOnly)
{
    addButton();
    touchBegin(kCentre.x, kCentre.y);
    touchMove(kOutside.x, kOutside.y);
    touchEnd(kOutside.x, kOutside.y);
    // No up-inside follows the release: a press dragged out and released outside sends up-outside
    // only.
    EXPECT_EQ(m_recorder->events, (std::vector<std::string>{"down", "drag-exit", "up-outside"}));

    // A second press, cancelled instead of released, ends the recorded events with cancel.
    touchBegin(kCentre.x, kCentre.y, 2);
    touchCancel(kCentre.x, kCentre.y, 2);
    EXPECT_EQ(m_recorder->events.back(), "cancel");
}

TEST_F(Button, SelectedButtonNeverZoomsNorSendsDrags)
{
    CCControlButton* button = addButton();
    // While selected, the expected trace keeps the scale at 1.000 and sends no drag event on the
    // move, yet down and up-inside still arrive.
    button->setSelected(true);
    touchBegin(kCentre.x, kCentre.y);
    note("begin");
    framesWithScale(button, 3);
    touchMove(kCentre.x + 1, kCentre.y);
    note("move");
    framesWithScale(button, 1);
    touchEnd(kCentre.x, kCentre.y);
    note("end");
    EXPECT_EQ(m_trace, (std::vector<std::string>{"begin", "down", "1.000", "1.000", "1.000", "move", "1.000", "end",
                                                 "up-inside"}));
}

TEST_F(Button, DisabledOrHiddenButtonsLeaveTheTouch)
{
    // Behind the button's priority 1.
    lantern_test::TouchCountingLayer* back = lantern_test::TouchCountingLayer::addBehind(m_scene, 10);
    CCNode* holder = CCNode::create();
    m_scene->addChild(holder);
    CCControlButton* button = addButton();
    button->removeFromParent();
    holder->addChild(button);

    button->setEnabled(false);
    touchBegin(kCentre.x, kCentre.y);
    touchEnd(kCentre.x, kCentre.y);
    button->setEnabled(true);
    // Hiding the holder, not the button, checks that a hidden ancestor also makes the button leave
    // the touch.
    holder->setVisible(false);
    touchBegin(kCentre.x, kCentre.y);
    touchEnd(kCentre.x, kCentre.y);
    holder->setVisible(true);
    touchBegin(kOutside.x, kOutside.y);
    touchEnd(kOutside.x, kOutside.y);

    EXPECT_TRUE(m_recorder->events.empty());
    // Three touches reached the back layer: disabled, hidden, and outside the button.
    EXPECT_EQ(back->began, 3);

    // A claimed touch is swallowed.
    touchBegin(kCentre.x, kCentre.y);
    touchEnd(kCentre.x, kCentre.y);
    // The count stays at 3 once the button claims a touch.
    EXPECT_EQ(back->began, 3);
    EXPECT_EQ(m_recorder->events, (std::vector<std::string>{"down", "up-inside"}));
}

TEST_F(Button, StateEntriesShowWhileTheirStateIsCurrent)
{
    CCControlButton* button = addButton("Normal");
    button->setTitleForState(CCString::create("Pressed"), CCControlStateHighlighted);
    button->setTitleColorForState(ccc3(255, 0, 0), CCControlStateHighlighted);
    EXPECT_STREQ(button->getCurrentTitle()->getCString(), "Normal");

    touchBegin(kCentre.x, kCentre.y);
    // Pressing makes highlighted the current state, so its title, and its colour with green 0,
    // show at once; releasing restores the normal entries.
    EXPECT_STREQ(button->getCurrentTitle()->getCString(), "Pressed");
    EXPECT_EQ(button->getCurrentTitleColor().g, 0);
    CCLabelTTF* label = static_cast<CCLabelTTF*>(button->getTitleLabel());
    EXPECT_STREQ(label->getString(), "Pressed");
    touchEnd(kCentre.x, kCentre.y);
    EXPECT_STREQ(label->getString(), "Normal");
    EXPECT_EQ(button->getCurrentTitleColor().g, 255);

    // Disabled has no entry of its own: the normal one shows.
    button->setEnabled(false);
    EXPECT_STREQ(button->getCurrentTitle()->getCString(), "Normal");
    // Selected has no title of its own either, and reads back the normal one.
    EXPECT_STREQ(button->getTitleForState(CCControlStateSelected)->getCString(), "Normal");

    // Highlighted is set while disabled, yet after enabling the expected state is normal.
    button->setHighlighted(true);
    button->setEnabled(true);
    EXPECT_EQ(button->getState(), CCControlStateNormal);

    // A state's own label replaces the shared one for that state only.
    CCLabelTTF* pressedLabel = CCLabelTTF::create("", "Helvetica", 30);
    // The per-state label becomes the button's child but stays hidden until highlighted is
    // current. At that point it replaces the shared label, which is hidden.
    button->setTitleLabelForState(pressedLabel, CCControlStateHighlighted);
    EXPECT_EQ(pressedLabel->getParent(), button);
    EXPECT_FALSE(pressedLabel->isVisible());
    button->setHighlighted(true);
    EXPECT_EQ(button->getTitleLabel(), pressedLabel);
    EXPECT_TRUE(pressedLabel->isVisible());
    EXPECT_FALSE(label->isVisible());
    // The state's font and size are read back from its own label: Helvetica at 30, with no bitmap
    // font name.
    EXPECT_STREQ(button->getTitleTTFForState(CCControlStateHighlighted), "Helvetica");
    EXPECT_FLOAT_EQ(button->getTitleTTFSizeForState(CCControlStateHighlighted), 30);
    EXPECT_STREQ(button->getTitleBMFontForState(CCControlStateHighlighted), "");
}

TEST_F(Button, FailingCreateFormsGiveNull)
{
    CCLabelTTF* label = CCLabelTTF::create("x", "Helvetica", 12);
    // A null label or a null background makes create fail. The no-argument form still succeeds,
    // with a Helvetica 12 title for normal.
    EXPECT_EQ(CCControlButton::create(label, nullptr), nullptr);
    EXPECT_EQ(CCControlButton::create(nullptr, CCScale9Sprite::create()), nullptr);
    EXPECT_EQ(CCControlButton::create(static_cast<CCScale9Sprite*>(nullptr)), nullptr);
    CCControlButton* plain = CCControlButton::create();
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(plain->getTitleTTFForState(CCControlStateNormal), "Helvetica");
    EXPECT_FLOAT_EQ(plain->getTitleTTFSizeForState(CCControlStateNormal), 12);
}

TEST_F(Button, TapCallsTheHandlerUnderTouchUpInsideOnly)
{
    lantern_test::ScopedScriptEngine engine;
    CCControlButton* button = addButton();
    // Handle 42 is given two events in one mask. The test expects it never to be called, while 41
    // runs once, for the single release inside; the second press ends outside.
    button->addHandleOfControlEvent(41, CCControlEventTouchUpInside);
    button->addHandleOfControlEvent(42, CCControlEventTouchDown | CCControlEventTouchUpInside);

    auto handlerCalls = [&](const std::string& prefix) {
        int count = 0;
        for (const std::string& call : engine.calls())
        {
            // rfind at position 0 is a starts-with test. The trailing space in each prefix keeps
            // 41 from matching a longer number.
            count += call.rfind(prefix, 0) == 0;
        }
        return count;
    };
    touchBegin(kCentre.x, kCentre.y);
    touchEnd(kCentre.x, kCentre.y);
    touchBegin(kCentre.x, kCentre.y);
    touchEnd(kOutside.x, kOutside.y);
    EXPECT_EQ(handlerCalls("executeEventWithArgs 41 "), 1);
    EXPECT_EQ(handlerCalls("executeEventWithArgs 42 "), 0);

    // The button is removed and a frame runs while the scoped script engine is still alive.
    button->removeFromParent();
    frame();
}

}
