#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CCMultiColorLabelTTF.h"
#include "CCSoundMenuItemImage.h"
#include "GameSound.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCPoolManager.h"
#include "support/EffectsTestFixture.h"

using namespace lantern;
using namespace lantern_test;

namespace {

class Widgets : public EffectsTest
{
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        setGameEffectPlayer([this](const std::string& path) { m_sounds.push_back(path); });
    }

    void TearDown() override
    {
        setGameEffectPlayer(nullptr);
        CCPoolManager::sharedPoolManager()->pop();
        EffectsTest::TearDown();
    }

    static CCLabelTTF* segment(CCNode* label, unsigned int i)
    {
        return static_cast<CCLabelTTF*>(label->getChildren()->objectAtIndex(i));
    }

    static float widthOf(const char* text)
    {
        return CCLabelTTF::create(text, "Helvetica", 20)->getContentSize().width;
    }

    std::vector<std::string> m_sounds;
};

struct MarkupCase
{
    const char* text;
    const char* own;
    std::vector<std::string> segments;
    std::vector<ccColor3B> colours;
};

TEST_F(Widgets, MarkupSplitsTheTextIntoColouredSegments)
{
    const MarkupCase cases[] = {
        {"#cFF0000red#c00FF00green", "", {"red", "green"}, {ccc3(255, 0, 0), ccc3(0, 255, 0)}},
        {"abc#cFF0000def", "abc", {"def"}, {ccc3(255, 0, 0)}},
        {"abc#c12", "12", {}, {}},
        {"#cGG0000x", "", {"x"}, {ccc3(255, 255, 255)}},
        // Six characters only: a blank does not let a component read on past them.
        {"#c0 1 2 34", "", {"34"}, {ccc3(0, 1, 2)}},
        {"#c00 00F8x", "", {"8x"}, {ccc3(0, 0, 15)}},
        {"plain", "plain", {}, {}},
    };
    for (const MarkupCase& c : cases)
    {
        CCMultiColorLabelTTF* label = CCMultiColorLabelTTF::create(c.text, "Helvetica", 20);
        ASSERT_NE(label, nullptr) << c.text;
        EXPECT_STREQ(label->getString(), "") << c.text;
        EXPECT_STREQ(label->CCLabelTTF::getString(), c.own) << c.text;
        ASSERT_EQ(label->getChildrenCount(), c.segments.size()) << c.text;
        EXPECT_EQ(CCMultiColorLabelTTF::segmentsIn(c.text), c.segments.size()) << c.text;
        float x = widthOf(c.own);
        for (size_t i = 0; i < c.segments.size(); ++i)
        {
            CCLabelTTF* part = segment(label, static_cast<unsigned int>(i));
            EXPECT_STREQ(part->getString(), c.segments[i].c_str()) << c.text;
            EXPECT_EQ(part->getColor().r, c.colours[i].r) << c.text;
            EXPECT_EQ(part->getColor().g, c.colours[i].g) << c.text;
            EXPECT_EQ(part->getColor().b, c.colours[i].b) << c.text;
            EXPECT_FLOAT_EQ(part->getPositionX(), x) << c.text;
            x += part->getContentSize().width;
        }
    }
}

TEST_F(Widgets, FontChangesReachEverySegmentAndLeaveThemInPlace)
{
    CCMultiColorLabelTTF* label = CCMultiColorLabelTTF::create("ab#cFF0000cd", "Helvetica", 20);
    const float x = segment(label, 0)->getPositionX();
    label->setFontSize(30);
    label->setFontName("Arial");
    EXPECT_FLOAT_EQ(label->getFontSize(), 30);
    EXPECT_FLOAT_EQ(segment(label, 0)->getFontSize(), 30);
    EXPECT_STREQ(segment(label, 0)->getFontName(), "Arial");
    EXPECT_FLOAT_EQ(segment(label, 0)->getPositionX(), x);
    CCMultiColorLabelTTF* empty = CCMultiColorLabelTTF::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty->getFontName(), "Helvetica");
    EXPECT_FLOAT_EQ(empty->getFontSize(), 12);
}

TEST_F(Widgets, DrawsAMultiColourLabel)
{
    CCMultiColorLabelTTF* label = CCMultiColorLabelTTF::create("Gold #cFFD700coins#c40A0FF and #c00FF00gems", "Helvetica", 28);
    label->setAnchorPoint(CCPointZero);
    label->setPosition(CCPoint(10, 10));
    drawNode(label);
    EXPECT_TRUE(matchesReference(readPixels(0, 0, 400, 50), "multi_colour_label", 16));
}

// The lowest row inked within the columns [left, right) of the frame: -1 when none.
int lowestInkedRow(const RGBAImage& frame, int left, int right)
{
    for (int y = frame.height - 1; y >= 0; --y)
    {
        for (int x = std::max(left, 0); x < std::min(right, frame.width); ++x)
        {
            const uint8_t* pixel = frame.at(x, y);
            if (std::max(pixel[0], std::max(pixel[1], pixel[2])) > 96)
            {
                return y;
            }
        }
    }
    return -1;
}

// Segments are one line of text: each stands on the label's baseline, whatever its own ink
// reaches past the font's descender (Arabic letters, a comma below) or its ascender. Each
// segment begins with "HI", whose foot is the baseline.
TEST_F(Widgets, SegmentsStandOnTheLabelsBaseline)
{
    struct BaselineCase
    {
        const char* text;
        const char* font;
        float size;
    };
    const BaselineCase cases[] = {
        {"HI #cFFD700HI \u062c\u062d", "DejaVu Sans", 42},
        {"HI \u062c\u062d #cFFD700HI", "DejaVu Sans", 42},
        {"HI #c00FF00HI \u0645\u0631\u062d\u0628\u0627#cFF0000HI", "DejaVu Sans", 58},
        {"HI #cFF0000HI \u0122irts", "DejaVu Sans", 42},
        {"HI #cFF0000HI \u00c9t\u00e9", "DejaVu Sans", 43},
    };
    for (const BaselineCase& c : cases)
    {
        CCMultiColorLabelTTF* label = CCMultiColorLabelTTF::create(c.text, c.font, c.size);
        ASSERT_NE(label, nullptr) << c.text;
        label->setAnchorPoint(CCPointZero);
        label->setPosition(CCPoint(10, 200));
        const int foot = static_cast<int>(CCLabelTTF::create("HI", c.font, c.size)->getContentSize().width);
        const RGBAImage frame = drawNode(label);
        const int baseline = lowestInkedRow(frame, 10, 10 + foot);
        ASSERT_GT(baseline, 0) << c.text;
        for (unsigned int i = 0; i < label->getChildrenCount(); ++i)
        {
            const int left = 10 + static_cast<int>(segment(label, i)->getPositionX());
            EXPECT_EQ(lowestInkedRow(frame, left, left + foot), baseline) << c.text << ", segment " << i + 1;
        }
    }
}

TEST_F(Widgets, TheButtonSoundIsTheFirstFileFoundElseTheOggOne)
{
    CCSoundMenuItemImage* item = CCSoundMenuItemImage::create();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getSoundId(), 1);
    item->setSoundId(3);
    item->activate();
    writeBundleFile("res/sound/btn/3.mp3", "not really sound");
    fileUtils()->purgeCachedEntries();
    item->activate();
    writeBundleFile("res/sound/btn/3.wav", "not really sound");
    fileUtils()->purgeCachedEntries();
    item->activate();
    item->setSoundId(-1);
    item->activate();
    EXPECT_EQ(m_sounds, (std::vector<std::string>{"res/sound/btn/3.ogg", "res/sound/btn/3.mp3", "res/sound/btn/3.wav"}));
}

}
