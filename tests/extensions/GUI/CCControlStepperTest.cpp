/*
 * Checks the stepper control, made of a minus and a plus part side by side. A touch held on a part
 * repeats its step on a timer; release, cancel and moving off the part change that repeat. SetUp
 * builds the stepper from two 40 x 30 sprites. holdFor advances frames of kStep and reports after
 * which frames the value changed, which is how the repeat timing is measured. Tests also check
 * clamping or wrapping at the range ends, the part and label tints, and the events sent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ControlTestFixture.h"
#include "GUI/CCControlExtension/CCControlStepper.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "sprite_nodes/CCSprite.h"

using namespace lantern;
using namespace lantern::extension;

namespace {

// Frames a little longer than 1/60 s, so that the repeat's 0.45 s delay and 0.15 s interval
// end on whole frames (27 and 9) whatever the rounding of the sums.
const double kStep = 0.0167;

// Minus and plus parts of 40 x 30 centred on (320, 480): minus from x 280, plus from x 320.
class Stepper : public lantern_test::ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        solidImage("part.png", 40, 30, 200, 200, 200);
        m_stepper = CCControlStepper::create(CCSprite::create("part.png"), CCSprite::create("part.png"));
        ASSERT_NE(m_stepper, nullptr);
        m_stepper->setPosition(CCPoint(320, 480));
        m_recorder->listenTo(m_stepper);
        m_scene->addChild(m_stepper);
    }

    // Frames after which the value changed, counted from the first frame after now.
    std::vector<int> holdFor(int count)
    {
        std::vector<int> steps;
        // Each change is compared with the value last seen. Several changes within one frame count
        // as one entry.
        double last = m_stepper->getValue();
        for (int i = 0; i < count; ++i)
        {
            frame(kStep);
            if (m_stepper->getValue() != last)
            {
                steps.push_back(i);
                last = m_stepper->getValue();
            }
        }
        return steps;
    }

    CCControlStepper* m_stepper = nullptr;
};

TEST_F(Stepper, HoldingRepeatsSlowlyThenEveryTickAndReleaseAddsOne)
{
    EXPECT_TRUE(m_stepper->getContentSize().equals(CCSizeMake(80, 30)));
    // x 340 falls in the plus part, which spans x 320 to 360. The value starts at 0.
    touchBegin(340, 480);
    std::vector<int> steps = holdFor(181);
    // 0.45, 0.9, 1.35, 1.8 and 2.25 s, then every 0.15 s.
    const std::vector<int> expected = {27, 54, 81, 108, 135, 144, 153, 162, 171, 180};
    // The first five steps are 27 frames apart, then nine apart. Ten steps in 181 frames bring the
    // value to 10, one event each.
    EXPECT_EQ(steps, expected);
    EXPECT_DOUBLE_EQ(m_stepper->getValue(), 10);
    EXPECT_EQ(m_recorder->events.size(), 10u);
    touchEnd(340, 480);
    // Releasing on the part adds one more step, reaching 11.
    EXPECT_DOUBLE_EQ(m_stepper->getValue(), 11);
    EXPECT_TRUE(holdFor(40).empty()) << "the repeat stops on release";
}

TEST_F(Stepper, CancelledTouchStopsTheRepeatWithoutAStep)
{
    touchBegin(340, 480);
    // 30 frames pass the 27-frame delay, so exactly one step is taken.
    holdFor(30);
    EXPECT_DOUBLE_EQ(m_stepper->getValue(), 1);
    // Cancelling takes no step, stops the repeat and clears the plus part's tint.
    touchCancel(340, 480);
    EXPECT_TRUE(holdFor(200).empty());
    EXPECT_DOUBLE_EQ(m_stepper->getValue(), 1);
    EXPECT_EQ(m_stepper->getPlusSprite()->getColor().r, 255);
}

TEST_F(Stepper, MovingOutStopsTheRepeatAndBackInRestartsIt)
{
    // x 300 is in the minus part. At the minimum, without wrapping, it starts no repeat.
    touchBegin(300, 480);
    EXPECT_TRUE(holdFor(40).empty()) << "minus at the minimum is no part";
    m_stepper->setValue(5);
    // After the value is raised to 5, moving on the minus part tints it.
    touchMove(300, 480);
    EXPECT_EQ(m_stepper->getMinusSprite()->getColor().r, 166);
    // Leaving the part clears the tint and stops the repeat.
    touchMove(300, 600);
    EXPECT_EQ(m_stepper->getMinusSprite()->getColor().r, 255);
    EXPECT_TRUE(holdFor(40).empty());
    // Coming back restarts the full 27-frame delay before the single step to 4.
    touchMove(300, 480);
    EXPECT_EQ(holdFor(28), std::vector<int>{27});
    EXPECT_DOUBLE_EQ(m_stepper->getValue(), 4);
    // Releasing outside the part takes no step.
    touchEnd(300, 700);
    EXPECT_DOUBLE_EQ(m_stepper->getValue(), 4) << "released outside";
}

// One stepper case: wrapping on or off, a start value and a step, the expected result, and the red
// channel expected on each end label.
struct ValueCase
{
    bool wraps;
    double start, step;
    double expected;
    int minusGrey, plusGrey;
};

TEST_F(Stepper, ClampsOrWrapsAndGreysTheEndLabels)
{
    // From 100 + 1: without wrapping the value stays at the maximum 100, and with wrapping it
    // wraps to the minimum 0. From 0 - 1 it is the mirror image. At 50 neither label's red
    // differs.
    const ValueCase cases[] = {
        {false, 100, 1, 100, 55, 147}, {false, 0, -1, 0, 147, 55}, {false, 50, 1, 51, 55, 55},
        {true, 100, 1, 0, 55, 55},     {true, 0, -1, 100, 55, 55},
    };
    for (const ValueCase& c : cases)
    {
        m_stepper->setWraps(c.wraps);
        // The start is set without sending an event. The following setValue then brings it to the
        // case's value.
        m_stepper->setValueWithSendingEvent(c.start, false);
        m_stepper->setValue(m_stepper->getValue() + c.step);
        EXPECT_DOUBLE_EQ(m_stepper->getValue(), c.expected) << c.start << " + " << c.step;
        EXPECT_EQ(m_stepper->getMinusLabel()->getColor().r, c.minusGrey) << c.start << " + " << c.step;
        EXPECT_EQ(m_stepper->getPlusLabel()->getColor().r, c.plusGrey) << c.start << " + " << c.step;
    }

    // At the maximum without wrapping the plus part cannot be touched.
    m_stepper->setWraps(false);
    m_stepper->setValue(100);
    m_recorder->events.clear();
    touchBegin(340, 480);
    EXPECT_EQ(m_stepper->getPlusSprite()->getColor().r, 255);
    // At the maximum, the plus part takes no tint and starts no repeat.
    EXPECT_TRUE(holdFor(60).empty());
    touchEnd(340, 480);
    EXPECT_DOUBLE_EQ(m_stepper->getValue(), 100);

    // Setting with sending off adds nothing, so the one value event comes from the release.
    m_stepper->setValueWithSendingEvent(20, false);
    EXPECT_EQ(m_recorder->events, std::vector<std::string>{"value"}) << "only the release's step reported";
}

TEST_F(Stepper, CreateNeedsBothParts)
{
    // A null part of either kind makes create return null.
    EXPECT_EQ(CCControlStepper::create(nullptr, CCSprite::create("part.png")), nullptr);
    EXPECT_EQ(CCControlStepper::create(CCSprite::create("part.png"), nullptr), nullptr);
}

}
