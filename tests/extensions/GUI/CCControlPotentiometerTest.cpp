/*
 * Checks the potentiometer control by feeding it synthetic touches through the shared control
 * fixture. SetUp makes solid images under the names that create() then loads, places the dial at
 * kDial and adds it to the scene. Tests compute touch points with onDial and read back the value,
 * the progress percentage, the thumb's rotation and tint, and the selection flag. SetUp of the
 * base fixture runs first, and the recorder is attached before the dial joins the scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ControlTestFixture.h"
#include "GUI/CCControlExtension/CCControlPotentiometer.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "misc_nodes/CCProgressTimer.h"
#include "sprite_nodes/CCSprite.h"

using namespace lantern;
using namespace lantern::extension;

namespace {

const float kPi = 3.14159265358979f;
const CCPoint kDial(320, 480);

// A touch on the dial at the given angle (degrees clockwise from straight up) and radius.
CCPoint onDial(float degrees, float radius = 30)
{
    // Degrees to radians. Sine drives x and cosine drives y, so 0 degrees points straight up and
    // 90 points right: onDial(90) gives (350, 480).
    float a = degrees * kPi / 180;
    return CCPoint(kDial.x + radius * std::sin(a), kDial.y + radius * std::cos(a));
}

// A 100 x 100 dial centred on (320, 480).
class Potentiometer : public lantern_test::ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // The track is 100 x 100, so half its size is 50 points, the touch radius the selection
        // test checks.
        solidImage("track.png", 100, 100, 60, 60, 60);
        solidImage("progress.png", 100, 100, 0, 0, 200);
        solidImage("knob.png", 10, 40, 255, 255, 255);
        // If create fails, the ASSERT ends SetUp with a fatal failure, so the test body never runs
        // with a null dial.
        m_knob = CCControlPotentiometer::create("track.png", "progress.png", "knob.png");
        ASSERT_NE(m_knob, nullptr);
        m_knob->setPosition(kDial);
        m_recorder->listenTo(m_knob);
        m_scene->addChild(m_knob);
    }

    CCControlPotentiometer* m_knob = nullptr;
};

// The range is 0 to 10 and the value starts at 2. Each quarter turn of 90 degrees adds 10 * 90 /
// 360 = 2.5, giving 4.5, 7 and 9.5. The last quarter would reach 12 and stops at 10.
TEST_F(Potentiometer, FullCircleInSmallMovesRaisesTheValueByTheRange)
{
    m_knob->setMaximumValue(10);
    m_knob->setValue(2);
    CCPoint start = onDial(0);
    touchBegin(start.x, start.y);
    EXPECT_TRUE(m_knob->isSelected());
    // A touch on the dial selects it and gives the thumb its selected tint, red 166.
    EXPECT_EQ(m_knob->getThumbSprite()->getColor().r, 166);
    std::vector<std::string> trace;
    for (int step = 1; step <= 36; ++step)
    {
        CCPoint p = onDial(step * 10.0f);
        touchMove(p.x, p.y);
        frame();
        // Steps 9, 18, 27 and 36 end each quarter turn. Only those are recorded, as value and
        // percentage to the shown precision.
        if (step % 9 == 0)
        {
            char text[32];
            std::snprintf(text, sizeof text, "%.2f %.1f", m_knob->getValue(),
                          m_knob->getProgressTimer()->getPercentage());
            trace.push_back(text);
        }
    }
    touchEnd(start.x, start.y);
    // A quarter turn is a quarter of the range; past the maximum it stays there.
    EXPECT_EQ(trace, (std::vector<std::string>{"4.50 45.0", "7.00 70.0", "9.50 95.0", "10.00 100.0"}));
    // At the maximum the thumb has turned a full 360 degrees.
    EXPECT_FLOAT_EQ(m_knob->getThumbSprite()->getRotation(), 360);
    EXPECT_FALSE(m_knob->isSelected());
}

// Going from -10 to +10 degrees crosses straight up. The change counts as 20 degrees, not 340, so
// the value rises by 20/360 of the default range of 1 and then falls back by the same amount.
TEST_F(Potentiometer, MoveAcrossTheTopDoesNotJump)
{
    m_knob->setValue(0.5f);
    CCPoint from = onDial(-10);
    CCPoint to = onDial(10);
    touchBegin(from.x, from.y);
    touchMove(to.x, to.y);
    EXPECT_NEAR(m_knob->getValue(), 0.5f + 20.0f / 360, 1e-4);
    touchMove(from.x, from.y);
    EXPECT_NEAR(m_knob->getValue(), 0.5f, 1e-4);
    touchEnd(from.x, from.y);
}

TEST_F(Potentiometer, TakesTouchesWithinHalfItsSize)
{
    // Radius 52 is past the 50-point half size and is refused. Radius 48 is inside and is taken
    // under a new touch id.
    CCPoint far = onDial(90, 52);
    touchBegin(far.x, far.y);
    EXPECT_FALSE(m_knob->isSelected());
    CCPoint near = onDial(90, 48);
    touchBegin(near.x, near.y, 2);
    EXPECT_TRUE(m_knob->isSelected());
    // A cancelled touch leaves it selected, as scripts have known it.
    touchCancel(near.x, near.y, 2);
    EXPECT_TRUE(m_knob->isSelected());
}

TEST_F(Potentiometer, RangeEndsMoveTheValueToTheOtherEnd)
{
    // Raising the minimum to 0.2 does not clamp 0.3 upwards. It sends the value to the maximum, 1.
    m_knob->setValue(0.3f);
    m_knob->setMinimumValue(0.2f);
    EXPECT_FLOAT_EQ(m_knob->getValue(), 1);
    // A maximum below the minimum pushes the minimum to one below it, -4. The value then goes to
    // that new minimum, with progress 0.
    m_knob->setMaximumValue(-3);
    EXPECT_FLOAT_EQ(m_knob->getMinimumValue(), -4);
    EXPECT_FLOAT_EQ(m_knob->getValue(), -4);
    EXPECT_FLOAT_EQ(m_knob->getProgressTimer()->getPercentage(), 0);
}

TEST_F(Potentiometer, AngleHelpersMeasureFromUp)
{
    CCPoint o(0, 0);
    // The angle is measured between the two lines, here (1, 0) and (0, 1) from the origin: 90
    // degrees.
    EXPECT_NEAR(m_knob->angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(o, CCPoint(1, 0), o,
                                                                                            CCPoint(0, 1)),
                90, 1e-4);
    // From (1, 1) to (4, 5) is a 3-4-5 triangle, so the distance is 5.
    EXPECT_FLOAT_EQ(m_knob->distanceBetweenPointAndPoint(CCPoint(1, 1), CCPoint(4, 5)), 5);
    // A progress image that cannot be loaded makes create return null.
    EXPECT_EQ(CCControlPotentiometer::create("track.png", "missing.png", "knob.png"), nullptr);
}

}
