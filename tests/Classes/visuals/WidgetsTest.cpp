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

    // One segment of the label drawn alone, in white, its bottom left at (10, 200): the label's
    // own text (0) or a child label (1 on).
    static RGBAImage segmentAlone(CCMultiColorLabelTTF* label, unsigned int i)
    {
        CCArray* children = label->getChildren();
        CCNode* drawn = label;
        if (i == 0)
        {
            for (unsigned int k = 0; children && k < children->count(); ++k)
            {
                static_cast<CCNode*>(children->objectAtIndex(k))->setVisible(false);
            }
        }
        else
        {
            drawn = static_cast<CCNode*>(children->objectAtIndex(i - 1));
            drawn->retain();
            drawn->removeFromParentAndCleanup(false);
            drawn->autorelease();
        }
        static_cast<CCLabelTTF*>(drawn)->setColor(ccWHITE);
        drawn->setAnchorPoint(CCPointZero);
        drawn->setPosition(CCPoint(10, 200));
        return drawNode(drawn);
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

// The first and last columns inked in one colour: the channel lit while the other two stay
// dark. left is -1 when the colour is nowhere.
struct InkSpan
{
    int left = -1;
    int right = -1;
};

InkSpan inkIn(const RGBAImage& frame, int channel)
{
    InkSpan span;
    for (int x = 0; x < frame.width; ++x)
    {
        for (int y = 0; y < frame.height; ++y)
        {
            const uint8_t* pixel = frame.at(x, y);
            if (pixel[channel] > 48 && pixel[(channel + 1) % 3] < 16 && pixel[(channel + 2) % 3] < 16)
            {
                span.left = span.left < 0 ? x : span.left;
                span.right = x;
                break;
            }
        }
    }
    return span;
}

// A label of three segments, red, green and blue, in a paragraph that reads left to right: a
// space typed between two of them stands between their inks, whatever direction the segment
// it ends or begins reads in on its own.
TEST_F(Widgets, ASpaceTypedBetweenSegmentsStandsBetweenThem)
{
    const char* const font = "DejaVu Sans";
    const float size = 28;
    const float space = CCLabelTTF::create("H H", font, size)->getContentSize().width -
                        CCLabelTTF::create("HH", font, size)->getContentSize().width;
    ASSERT_GT(space, 4);
    struct GapCase
    {
        const char* text;
        bool spaceBeforeGreen;
        bool spaceAfterGreen;
    };
    const GapCase cases[] = {
        // A right-to-left word ending in a space, and one beginning with it.
        {"#cff0000HEH #c00ff00\u0628\u0650\u0633\u0652\u0645\u0650 #c0000ffHEH", true, true},
        {"#cff0000HEH#c00ff00 \u0628\u0650\u0633\u0652\u0645\u0650#c0000ffHEH", true, false},
        // Digits after the word read after it, the space after them.
        {"#cff0000HEH #c00ff00\u0628\u0650\u0633\u0652\u0645\u0650 12 #c0000ffHEH", true, true},
        // Text that reads left to right on its own, as before.
        {"#cff0000HEH #c00ff00abc#c0000ff HEH", true, true},
        {"#cff0000HEH#c00ff00abc #c0000ffHEH", false, true},
    };
    for (const GapCase& c : cases)
    {
        CCMultiColorLabelTTF* label = CCMultiColorLabelTTF::create(c.text, font, size);
        ASSERT_NE(label, nullptr) << c.text;
        label->setAnchorPoint(CCPointZero);
        label->setPosition(CCPoint(10, 200));
        const RGBAImage frame = drawNode(label);
        const InkSpan red = inkIn(frame, 0);
        const InkSpan green = inkIn(frame, 1);
        const InkSpan blue = inkIn(frame, 2);
        ASSERT_GE(red.left, 0) << c.text;
        ASSERT_GE(green.left, 0) << c.text;
        ASSERT_GE(blue.left, 0) << c.text;
        const int before = green.left - red.right - 1;
        const int after = blue.left - green.right - 1;
        RecordProperty(c.text, std::to_string(before) + " " + std::to_string(after));
        EXPECT_EQ(before >= space, c.spaceBeforeGreen) << c.text << ": " << before << " px before the green";
        EXPECT_EQ(after >= space, c.spaceAfterGreen) << c.text << ": " << after << " px after the green";
    }
}

// Each segment reads in the direction of the label's paragraph: a segment of neutral
// characters, or of left-to-right text, in a label that reads right to left draws as the same
// characters do in such a paragraph (mirrored brackets, a space that ends it at its left);
// text with nothing right to left, and text of one segment, draw as a TTF label of the same
// text does, boxed or not.
TEST_F(Widgets, EachSegmentReadsInTheDirectionOfTheLabelsParagraph)
{
    const char* const font = "DejaVu Sans";
    const float size = 28;
    const CCSize box(150, 0);
    struct DirectionCase
    {
        const char* text;
        unsigned int segment;
        const char* drawnAs;  // a TTF label of this text draws the same pixels
        bool boxed;
        bool effects = false;  // the segment and the TTF label have a stroke and a shadow
        bool rightToLeft = false;  // the TTF label's paragraphs are given as read right to left
    };
    const DirectionCase cases[] = {
        {"\u0628\u0633\u0645#c00ff00 (1)#c0000ff\u0628\u0633\u0645", 1, "(1) ", false},
        {"\u0628\u0633\u0645 #c00ff00HEH #c0000ff\u0628\u0633\u0645", 1, " HEH", false},
        {"\u0628\u0633\u0645#c00ff00 HEH#c0000ff\u0628\u0633\u0645", 1, "HEH ", false},
        // The label's own text without a strong letter takes the direction from the segments after it.
        {"(1) #c00ff00\u0628\u0633\u0645", 0, " (1)", false},
        {"12 (3) #c00ff00\u0628\u0633\u0645", 0, " (3) 12", false},
        {"12 (3) #c00ff00\u0628\u0633\u0645", 0, " (3) 12", false, true},
        {"\u0628\u0633\u0645 #c00ff00HEH #c0000ff\u0628\u0633\u0645", 1, " HEH", false, true},
        // Every line of the label's own text in its box reads so.
        {"12 (3) 45 (6) 78 (9) #c00ff00\u0628\u0633\u0645", 0, "12 (3) 45 (6) 78 (9) ", true, false, true},
        // A segment's first paragraph goes on with the label's, its last goes on into the next
        // segment; those between read as their own text says.
        {"HEH\n(1) #c00ff00\u0628\u0633\u0645", 0, "HEH\n (1)", false},
        {"\u0628\u0633\u0645#c00ff00 (1)\nHEH \n(2) #c0000ff\u0628\u0633\u0645", 1, "(1) \nHEH \n (2)", false},
        {"\u0628\u0633\u0645#c00ff00 (1)\n\u0628\u0633\u0645 (2)\nx #c0000ffHEH", 1,
         "(1) \n\u0628\u0633\u0645 (2)\nx ", false},
        // Nothing right to left: each segment as before.
        {"HEH (1) #c00ff00 abc 12 #c0000ff[x]", 0, "HEH (1) ", false},
        {"HEH (1) #c00ff00 abc 12 #c0000ff[x]", 1, " abc 12 ", false},
        {"one two three four #c00ff00five", 0, "one two three four ", true},
        // One segment reads as its own text says, each paragraph and line of it.
        {"\u0628\u0633\u0645 HEH (1) \u0628\u0633\u0645", 0, "\u0628\u0633\u0645 HEH (1) \u0628\u0633\u0645", false},
        {"(1) HEH\n\u0628\u0633\u0645 (2) \u0628\u0633\u0645 \u0628\u0633\u0645 \u0628\u0633\u0645", 0,
         "(1) HEH\n\u0628\u0633\u0645 (2) \u0628\u0633\u0645 \u0628\u0633\u0645 \u0628\u0633\u0645", true},
    };
    for (const DirectionCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + ", segment " + std::to_string(c.segment));
        CCMultiColorLabelTTF* label = CCMultiColorLabelTTF::create(c.text, font, size);
        ASSERT_NE(label, nullptr);
        CCLabelTTF* plain = CCLabelTTF::create(c.drawnAs, font, size);
        if (c.rightToLeft)
        {
            plain->setParagraphDirections(
                CCParagraphDirections{CCParagraphDirection::kRightToLeft, CCParagraphDirection::kRightToLeft});
        }
        // The label's own text is left aligned, a segment centred, as a new TTF label is.
        plain->setHorizontalAlignment(c.segment == 0 ? kCCTextAlignmentLeft : kCCTextAlignmentCenter);
        if (c.boxed)
        {
            label->setDimensions(box);
            plain->setDimensions(box);
        }
        CCLabelTTF* part = c.segment == 0 ? label : segment(label, c.segment - 1);
        for (CCLabelTTF* drawn : {part, plain})
        {
            if (c.effects)
            {
                drawn->enableStroke(ccc3(255, 128, 0), 2);
                drawn->enableShadow(CCSize(3, -3), 1, 1);
            }
        }
        EXPECT_FLOAT_EQ(part->getContentSize().width, plain->getContentSize().width);
        EXPECT_FLOAT_EQ(part->getContentSize().height, plain->getContentSize().height);
        const RGBAImage drawn = segmentAlone(label, c.segment);
        plain->setAnchorPoint(CCPointZero);
        plain->setPosition(CCPoint(10, 200));
        const RGBAImage expected = drawNode(plain);
        ASSERT_EQ(drawn.pixels.size(), expected.pixels.size());
        EXPECT_TRUE(drawn.pixels == expected.pixels);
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
