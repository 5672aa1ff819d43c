#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "CCDirector.h"
#include "ControlTestFixture.h"
#include "GUI/CCControlExtension/CCControlSwitch.h"
#include "GUI/CCControlExtension/CCControlSwitchSprite.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "sprite_nodes/CCSprite.h"
#include "support/GLPixels.h"

using namespace lantern;
using namespace lantern::extension;

namespace {

// An 80 x 30 switch centred on (320, 480): from x 280 to 360. The on side is green, the off
// side red, the thumb 30 wide.
class Switch : public lantern_test::ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        solidImage("mask.png", 80, 30, 255, 255, 255);
        solidImage("on.png", 80, 30, 0, 255, 0);
        solidImage("off.png", 80, 30, 255, 0, 0);
        solidImage("thumb.png", 30, 30, 0, 0, 255);
        m_switch = CCControlSwitch::create(CCSprite::create("mask.png"), CCSprite::create("on.png"),
                                           CCSprite::create("off.png"), CCSprite::create("thumb.png"));
        ASSERT_NE(m_switch, nullptr);
        m_switch->setPosition(CCPoint(320, 480));
        m_recorder->listenTo(m_switch);
        m_scene->addChild(m_switch);
    }

    std::string slider() const
    {
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", m_switch->getSwitchSprite()->getSliderXPosition());
        return text;
    }

    // The drawn colour 50 points into the switch: the on side's when on, the off side's when off.
    const uint8_t* drawnAtMiddle()
    {
        frame();
        m_pixels = lantern_test::readPixels(330, 480, 1, 1);
        return m_pixels.at(0, 0);
    }

    CCControlSwitch* m_switch = nullptr;
    lantern_test::RGBAImage m_pixels;
};

TEST_F(Switch, TapTogglesWithASlide)
{
    EXPECT_TRUE(m_switch->isOn());
    EXPECT_TRUE(m_switch->getContentSize().equals(CCSizeMake(80, 30)));
    EXPECT_FLOAT_EQ(m_switch->getSwitchSprite()->getOffPosition(), -65);
    const uint8_t* on = drawnAtMiddle();
    EXPECT_EQ(on[1], 255);
    EXPECT_EQ(on[0], 0);

    touchBegin(300, 480);
    EXPECT_EQ(m_switch->getSwitchSprite()->getThumbSprite()->getColor().r, 166);
    touchEnd(300, 480);
    EXPECT_FALSE(m_switch->isOn());
    EXPECT_EQ(m_recorder->events, std::vector<std::string>{"value"});
    // 0.2 s at 60 frames a second, 12 frames; a tween's first step shows its start.
    for (int i = 0; i < 14; ++i)
    {
        frame();
        float expected = -65.0f * std::min(i, 12) / 12;
        EXPECT_NEAR(m_switch->getSwitchSprite()->getSliderXPosition(), expected, 0.01) << "frame " << i;
    }
    const uint8_t* off = drawnAtMiddle();
    EXPECT_EQ(off[0], 255);
    EXPECT_EQ(off[1], 0);
}

TEST_F(Switch, DragPastHalfAndReleaseSettlesOn)
{
    m_switch->setOn(false);
    EXPECT_EQ(slider(), "-65.0");
    touchBegin(290, 480);
    touchMove(330, 480);
    EXPECT_EQ(slider(), "-25.0");
    touchMove(400, 480);
    EXPECT_EQ(slider(), "0.0") << "clamped at the on side";
    touchMove(325, 480);
    EXPECT_TRUE(m_switch->hasMoved());
    touchEnd(325, 480);
    EXPECT_TRUE(m_switch->isOn());
    frames(14);
    EXPECT_EQ(slider(), "0.0");

    // Released left of the middle it settles off, also when cancelled.
    touchBegin(350, 480);
    touchMove(300, 480);
    touchCancel(300, 480);
    EXPECT_FALSE(m_switch->isOn());
    EXPECT_EQ(m_switch->getSwitchSprite()->getThumbSprite()->getColor().r, 255);
}

TEST_F(Switch, DisabledSwitchIsDimAndRefusesTouches)
{
    m_switch->setEnabled(false);
    EXPECT_EQ(m_switch->getSwitchSprite()->getOpacity(), 128);
    EXPECT_EQ(m_switch->getState(), CCControlStateNormal) << "the state is left alone";
    touchBegin(300, 480);
    touchEnd(300, 480);
    EXPECT_TRUE(m_switch->isOn());
    EXPECT_TRUE(m_recorder->events.empty());
    EXPECT_EQ(CCControlSwitch::create(nullptr, CCSprite::create("on.png"), CCSprite::create("off.png"),
                                      CCSprite::create("thumb.png")),
              nullptr);
}

}
