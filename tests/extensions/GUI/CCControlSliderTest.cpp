/*
 * Checks the slider control, whose touches map an x position along its bar to a value, 0 to 1 by
 * default. SetUp builds it from three solid images and centres it at (320, 480). Tests then touch,
 * move and release, and check the value, the thumb's position and tint, the progress sprite's
 * cropped width, the selection flag and the events the recorder saw. Direct setters and range
 * changes are checked the same way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlTestFixture.h"
#include "GUI/CCControlExtension/CCControlSlider.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "sprite_nodes/CCSprite.h"

using namespace lantern;
using namespace lantern::extension;

namespace {

// A 200 x 20 bar with a 20 x 30 thumb, centred on (320, 480): the bar runs from x 220 to 420.
class Slider : public lantern_test::ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        solidImage("bar.png", 200, 20, 80, 80, 80);
        solidImage("progress.png", 200, 20, 0, 200, 0);
        solidImage("thumb.png", 20, 30, 255, 255, 255);
        m_slider = CCControlSlider::create("bar.png", "progress.png", "thumb.png");
        ASSERT_NE(m_slider, nullptr);
        m_slider->setPosition(CCPoint(320, 480));
        m_recorder->listenTo(m_slider);
        m_scene->addChild(m_slider);
    }

    std::string valueText() const { return std::to_string(m_slider->getValue()).substr(0, 5); }

    CCControlSlider* m_slider = nullptr;
};

TEST_F(Slider, FollowsTheTouchAlongTheBar)
{
    // The width is the bar's 200. The height is the taller of bar (20) and thumb (30).
    EXPECT_TRUE(m_slider->getContentSize().equals(CCSizeMake(200, 30)));
    EXPECT_FLOAT_EQ(m_slider->getValue(), 0);

    // x 370 is 150 past the bar's left end at 220, and 150 / 200 = 0.75. The thumb sits at x 150
    // in the slider's own space, and the progress image is cropped to 150 wide.
    touchBegin(370, 480);
    EXPECT_FLOAT_EQ(m_slider->getValue(), 0.75f);
    EXPECT_TRUE(m_slider->isSelected());
    EXPECT_EQ(m_slider->getThumbSprite()->getColor().r, 166);
    EXPECT_FLOAT_EQ(m_slider->getThumbSprite()->getPositionX(), 150);
    EXPECT_FLOAT_EQ(m_slider->getProgressSprite()->getTextureRect().size.width, 150);

    // Beyond the bar the location is clamped; height no longer matters once claimed.
    touchMove(100, 700);
    EXPECT_FLOAT_EQ(m_slider->getValue(), 0);
    // x 270 is 50 past 220, and 50 / 200 = 0.25.
    touchMove(270, 480);
    EXPECT_FLOAT_EQ(m_slider->getValue(), 0.25f);
    touchEnd(270, 480);
    EXPECT_FLOAT_EQ(m_slider->getValue(), 0.25f);
    EXPECT_FALSE(m_slider->isSelected());
    EXPECT_EQ(m_slider->getThumbSprite()->getColor().r, 255);
    // The begin, both moves and the end each send a value event. The end sends one although the
    // value is unchanged.
    EXPECT_EQ(m_recorder->events, (std::vector<std::string>{"value", "value", "value", "value"}));
}

TEST_F(Slider, TakesTouchesWithinHalfAThumbOfTheBarOnly)
{
    // x 212 is 8 left of the bar. That is within half the 20-wide thumb, so the touch is taken and
    // the value clamps to 0.
    touchBegin(212, 480);
    EXPECT_TRUE(m_slider->isSelected()) << "half a thumb left of the bar";
    EXPECT_FLOAT_EQ(m_slider->getValue(), 0);
    touchEnd(212, 480);

    // y 500 is 20 above the centre, beyond half the 30-point height. x 205 is 15 left of the bar,
    // beyond half a thumb. Neither is taken; each refused touch uses its own id.
    touchBegin(320, 500);
    touchBegin(205, 480, 2);
    EXPECT_FALSE(m_slider->isSelected());
    // Disabling halves the thumb's opacity to 128 and refuses even a touch at the centre.
    m_slider->setEnabled(false);
    EXPECT_EQ(m_slider->getThumbSprite()->getOpacity(), 128);
    touchBegin(320, 480, 3);
    EXPECT_FALSE(m_slider->isSelected());
}

TEST_F(Slider, AllowedRangeStopsTheValue)
{
    // A touch at x 400 would give 0.9. The allowed maximum stops it at 0.5.
    m_slider->setMaximumAllowedValue(0.5f);
    touchBegin(400, 480);
    EXPECT_FLOAT_EQ(m_slider->getValue(), 0.5f);
    touchEnd(400, 480);

    // Setting the value directly honours only the range, and always reports.
    m_recorder->events.clear();
    m_slider->setValue(0.9f);
    m_slider->setValue(0.9f);
    EXPECT_FLOAT_EQ(m_slider->getValue(), 0.9f);
    EXPECT_EQ(m_recorder->events.size(), 2u);
}

TEST_F(Slider, RangeEndsPushEachOther)
{
    // A maximum below the minimum pushes the minimum to one less, -6, and the value 0 clamps to
    // -5.
    m_slider->setMaximumValue(-5);
    EXPECT_FLOAT_EQ(m_slider->getMinimumValue(), -6);
    EXPECT_FLOAT_EQ(m_slider->getValue(), -5);
    // A minimum above the maximum pushes the maximum to 4. The allowed minimum follows to 3, and
    // the value clamps to 3.
    m_slider->setMinimumValue(3);
    EXPECT_FLOAT_EQ(m_slider->getMaximumValue(), 4);
    EXPECT_FLOAT_EQ(m_slider->getMinimumAllowedValue(), 3);
    EXPECT_FLOAT_EQ(m_slider->getValue(), 3);
}

TEST_F(Slider, CancelledTouchLeavesItSelected)
{
    touchBegin(320, 480);
    // Cancelling clears neither the selection nor the thumb's tint.
    touchCancel(320, 480);
    EXPECT_TRUE(m_slider->isSelected());
    EXPECT_EQ(m_slider->getThumbSprite()->getColor().r, 166);
}

TEST_F(Slider, BarOfNoWidthKeepsTheValue)
{
    // An empty sprite gives a bar of no width. Touches on it leave the value set before, 0.4.
    CCControlSlider* flat = CCControlSlider::create(CCSprite::create(), CCSprite::create("progress.png"),
                                                    CCSprite::create("thumb.png"));
    ASSERT_NE(flat, nullptr);
    flat->setPosition(CCPoint(100, 100));
    m_scene->addChild(flat);
    flat->setValue(0.4f);
    touchBegin(100, 100);
    touchMove(104, 100);
    touchEnd(104, 100);
    EXPECT_FLOAT_EQ(flat->getValue(), 0.4f);

    // A bar image that cannot be loaded makes create return null.
    EXPECT_EQ(CCControlSlider::create("missing.png", "progress.png", "thumb.png"), nullptr);
}

}
