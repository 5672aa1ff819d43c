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


// A capsule of 80 x 30: opaque inside, clear outside its rounded ends.
std::vector<uint8_t> capsulePixels()
{
    const int width = 80;
    const int height = 30;
    const float radius = height / 2.0f;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 255);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const float cx = std::min(std::max(x + 0.5f, radius), width - radius);
            const float dx = x + 0.5f - cx;
            const float dy = y + 0.5f - radius;
            if (dx * dx + dy * dy > radius * radius)
            {
                pixels[(static_cast<size_t>(y) * width + x) * 4 + 3] = 0;
            }
        }
    }
    return pixels;
}

// The switch drawn through a capsule mask under either projection the director offers (the
// client runs the 3D one): its sides are rendered into a texture of the mask's size, which
// must receive them wherever the switch sits in the window. The 3D projection's eye distance
// is not exact, so its edges fall a fraction of a pixel apart: a reference each.
TEST_F(Switch, DrawsItsSidesThroughTheMaskUnderEitherProjection)
{
    writePngFile("capsule.png", 80, 30, capsulePixels());
    m_scene->removeAllChildren();
    struct Case
    {
        ccDirectorProjection projection;
        bool on;
        const char* reference;
    };
    const Case cases[] = {
        {kCCDirectorProjection2D, true, "control_switch_on_2d"},
        {kCCDirectorProjection3D, true, "control_switch_on_3d"},
        {kCCDirectorProjection2D, false, "control_switch_off_2d"},
        {kCCDirectorProjection3D, false, "control_switch_off_3d"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reference);
        CCDirector::sharedDirector()->setProjection(c.projection);
        CCControlSwitch* control = CCControlSwitch::create(CCSprite::create("capsule.png"), CCSprite::create("on.png"),
                                                           CCSprite::create("off.png"), CCSprite::create("thumb.png"));
        ASSERT_NE(control, nullptr);
        control->setOn(c.on);
        // Away from the centre of the window, about which a wrong scale would gather it.
        control->setPosition(CCPoint(100, 200));
        m_scene->addChild(control);
        frame();
        // The switch and its thumb, which stands out past the on side's end.
        const lantern_test::RGBAImage shot = lantern_test::readPixels(40, 175, 120, 50);
        EXPECT_TRUE(lantern_test::matchesReference(shot, c.reference, 2));
        m_scene->removeChild(control, true);
    }
}
}
