/*
 * Tests of CCControlColourPicker against a sprite sheet written into the bundle: a white 512×512
 * PNG and a format-2 plist listing seven square frames. Each test writes the sheet, creates the
 * picker at the window centre and records its events. The tests then set colours or tap points in
 * the picker's own space, and check marker positions, the disc tint, the HSV values and what
 * events were sent. Other tests detach a part before destroying the picker, or leave the sheet or
 * one frame out so that create returns null.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ControlTestFixture.h"
#include "GUI/CCControlExtension/CCControlColourPicker.h"
#include "GUI/CCControlExtension/CCControlHuePicker.h"
#include "GUI/CCControlExtension/CCControlSaturationBrightnessPicker.h"
#include "cocoa/CCPoolManager.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "sprite_nodes/CCSprite.h"
#include "support/LogLines.h"

using namespace lantern;
using namespace lantern::extension;

namespace {

// One square frame of the sheet: its side, and its top-left corner in the sheet.
struct SheetFrame
{
    const char* name;
    int size, left, top;
};

// The demo sheet's frames: a 186-point panel, the ring 16 and the disc 56 points smaller,
// so that both are centred on the panel.
const SheetFrame kFrames[] = {
    {"menuColourPanelBackground.png", 186, 0, 0}, {"huePickerBackground.png", 170, 186, 0},
    {"colourPickerBackground.png", 130, 0, 186},  {"colourPickerOverlay.png", 130, 130, 186},
    {"colourPickerShadow.png", 130, 260, 186},    {"colourPicker.png", 20, 356, 0},
    {"menuColourPanelShadow.png", 40, 356, 20},
};

// Each frame is written as {{left,top},{size,size}} with no offset or rotation; for example
// colourPicker.png gives "{{356,0},{20,20}}". The frame named leaveOut is skipped, so a test can
// hand create a sheet lacking it.
std::string sheetPlist(const std::string& leaveOut)
{
    std::string frames;
    for (const SheetFrame& f : kFrames)
    {
        if (leaveOut == f.name)
        {
            continue;
        }
        std::string size = std::to_string(f.size);
        frames += "<key>" + std::string(f.name) + "</key><dict><key>frame</key><string>{{" +
                  std::to_string(f.left) + "," + std::to_string(f.top) + "},{" + size + "," + size +
                  "}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                  "<key>sourceSize</key><string>{" + size + "," + size + "}</string></dict>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
           "<string>CCControlColourPickerSpriteSheet.png</string></dict></dict></plist>";
}

const CCPoint kCentre(320, 480);

class ColourPicker : public lantern_test::ControlTest
{
protected:
    void writeSheet(const std::string& leaveOut = "")
    {
        solidImage("extensions/CCControlColourPickerSpriteSheet.png", 512, 512, 255, 255, 255);
        writeBundleFile("extensions/CCControlColourPickerSpriteSheet.plist", sheetPlist(leaveOut));
    }

    CCControlColourPicker* addPicker()
    {
        writeSheet();
        CCControlColourPicker* picker = CCControlColourPicker::create();
        EXPECT_NE(picker, nullptr);
        picker->setPosition(kCentre);
        m_recorder->listenTo(picker);
        m_scene->addChild(picker);
        return picker;
    }

    // A touch at a point of the picker's own space.
    static void tap(CCPoint local)
    {
        touchBegin(kCentre.x + local.x, kCentre.y + local.y);
        touchEnd(kCentre.x + local.x, kCentre.y + local.y);
    }
};

TEST_F(ColourPicker, RedPlacesTheMarkersAndTintsTheDisc)
{
    CCControlColourPicker* picker = addPicker();
    ASSERT_NE(picker, nullptr);
    // The picker takes the panel frame's 186-point size.
    EXPECT_TRUE(picker->getContentSize().equals(CCSizeMake(186, 186)));
    picker->setColor(ccc3(255, 0, 0));

    CCControlHuePicker* hue = picker->getHuePicker();
    CCControlSaturationBrightnessPicker* disc = picker->getcolourPicker();
    // The ring's centre is the panel's, the marker 15 points inside its 85-point radius.
    EXPECT_NEAR(hue->getSlider()->getPositionX(), -70, 1e-3);
    EXPECT_NEAR(hue->getSlider()->getPositionY(), 0, 1e-3);
    const ccColor3B& tint = disc->getBackground()->getColor();
    EXPECT_EQ(tint.r, 255);
    EXPECT_EQ(tint.g, 0);
    EXPECT_EQ(tint.b, 0);
    CCPoint start = disc->getStartPos();
    // At full saturation and brightness the disc marker sits at the box's left and top edge: start
    // plus 35 across, plus 35+65 up.
    EXPECT_NEAR(disc->getSlider()->getPositionX(), start.x + 35, 1e-3);
    EXPECT_NEAR(disc->getSlider()->getPositionY(), start.y + 35 + 65, 1e-3);
    EXPECT_TRUE(m_recorder->events.empty()) << "a colour set by code is not a user change";
}

TEST_F(ColourPicker, GreyHasNoHueAndComesBackAsItself)
{
    CCControlColourPicker* picker = addPicker();
    ASSERT_NE(picker, nullptr);
    picker->setColor(ccc3(128, 128, 128));
    // Grey has saturation 0 and a NaN hue, yet converting back still yields 128, once r is scaled
    // by 255.
    EXPECT_TRUE(std::isnan(picker->getHSV().h));
    EXPECT_EQ(picker->getHSV().s, 0);
    RGBA back = CCControlUtils::RGBfromHSV(picker->getHSV());
    EXPECT_NEAR(back.r * 255, 128, 1e-6);
}

TEST_F(ColourPicker, HueRingTakesTouchesBetween59And80FromItsTouchCentre)
{
    CCControlColourPicker* picker = addPicker();
    ASSERT_NE(picker, nullptr);
    picker->setColor(ccc3(0, 255, 0));
    struct Case
    {
        float distance;
        bool taken;
    };
    // Left of the touch centre (-10, 0), outside the disc's 65-point radius.
    const Case cases[] = {{58, false}, {60, true}, {79, true}, {81, false}};
    for (const Case& c : cases)
    {
        m_recorder->events.clear();
        // The hue is reset to green's 120 before each tap, so a taken tap shows as a change to
        // red.
        picker->getHuePicker()->setHue(120);
        tap(CCPoint(-10 - c.distance, 0));
        EXPECT_EQ(!m_recorder->events.empty(), c.taken) << c.distance;
        if (c.taken)
        {
            // Straight left of the centre is hue 0, or 360 as rounding falls: red either way.
            float hue = picker->getHuePicker()->getHue();
            EXPECT_LT(std::min(hue, 360 - hue), 1e-3) << c.distance;
            EXPECT_EQ(picker->getColor().r, 255);
            EXPECT_EQ(picker->getColor().g, 0);
        }
    }
}

TEST_F(ColourPicker, DiscTouchSetsSaturationAndBrightness)
{
    CCControlColourPicker* picker = addPicker();
    ASSERT_NE(picker, nullptr);
    picker->setColor(ccc3(0, 0, 255));
    CCPoint start = picker->getcolourPicker()->getStartPos();
    // The box's left and top edge: full saturation, full brightness.
    tap(CCPoint(start.x + 35, start.y + 35 + 65));
    EXPECT_EQ(m_recorder->events, std::vector<std::string>{"value"});
    EXPECT_NEAR(picker->getHSV().s, 1, 1e-6);
    EXPECT_NEAR(picker->getHSV().v, 1, 1e-6);
    // Halfway across and down.
    tap(CCPoint(start.x + 35 + 32.5f, start.y + 35 + 32.5f));
    EXPECT_NEAR(picker->getHSV().s, 0.5, 1e-6);
    EXPECT_NEAR(picker->getHSV().v, 0.5, 1e-6);
    // With saturation and brightness both 0.5, blue's channel is 0.5 of 255, 127.5, which the test
    // expects as 127.
    EXPECT_EQ(picker->getColor().b, 127);
    // Outside the disc nothing is taken.
    m_recorder->events.clear();
    tap(CCPoint(start.x + 130, start.y + 130));
    EXPECT_TRUE(m_recorder->events.empty());
}

// A script may take either part out of the picker into a parent of its own, or give the
// picker another part: a part the picker no longer holds calls it no more, so a value
// change after the picker is gone reaches nothing.
TEST_F(ColourPicker, APartThatOutlivesThePickerCallsItNoMore)
{
    const struct
    {
        const char* part;
        std::function<CCControl*(CCControlColourPicker*)> take;
    } cases[] = {
        {"hue ring", [](CCControlColourPicker* picker) -> CCControl* { return picker->getHuePicker(); }},
        {"disc", [](CCControlColourPicker* picker) -> CCControl* { return picker->getcolourPicker(); }},
        {"replaced ring",
         [](CCControlColourPicker* picker) -> CCControl* {
             CCControl* old = picker->getHuePicker();
             // The retain taken before setHuePicker(nullptr) keeps the old ring alive; the
             // autorelease hands that reference to the pool.
             old->retain();
             picker->setHuePicker(nullptr);
             old->autorelease();
             return old;
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.part);
        CCControlColourPicker* picker = addPicker();
        ASSERT_NE(picker, nullptr);
        CCControl* part = c.take(picker);
        // The extra retain keeps the part alive after the picker is freed and the pool drained;
        // the release at the end balances it.
        part->retain();
        part->removeFromParentAndCleanup(false);
        m_scene->addChild(part);
        picker->removeFromParentAndCleanup(true);
        // Draining the pool frees the picker before the part sends its value change, which must
        // then reach nothing.
        CCPoolManager::sharedPoolManager()->pop();
        part->sendActionsForControlEvents(CCControlEventValueChanged);
        part->removeFromParentAndCleanup(true);
        part->release();
    }
}

TEST_F(ColourPicker, MissingSheetOrFrameGivesNull)
{
    {
        lantern_test::LogLines log;
        // With no sheet written, create gives null; the LogLines scope catches what it logs.
        EXPECT_EQ(CCControlColourPicker::create(), nullptr);
    }
    // With a sheet that lacks one frame, create gives null and some logged line must contain
    // "missing".
    writeSheet("colourPicker.png");
    lantern_test::LogLines log;
    EXPECT_EQ(CCControlColourPicker::create(), nullptr);
    bool named = false;
    for (const std::string& line : log.lines())
    {
        named = named || line.find("missing") != std::string::npos;
    }
    EXPECT_TRUE(named);
}

}
