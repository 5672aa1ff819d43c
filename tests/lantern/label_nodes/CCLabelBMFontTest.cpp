#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "support/CCPointExtension.h"
#include "CCDirector.h"
#include "LabelTestSupport.h"
#include "base_nodes/CCNodeRGBA.h"
#include "label_nodes/CCBMFontConfiguration.h"
#include "label_nodes/CCLabelBMFont.h"
#include "sprite_nodes/CCSprite.h"
#include "support/CountingGL.h"
#include "support/GLPixels.h"

using namespace lantern;
using lantern_test::CapturedLog;
using lantern_test::CountingGL;
using lantern_test::ScopedAlarm;

namespace {

class LabelBMFont : public lantern_test::LabelTest
{
protected:
    void SetUp() override
    {
        LabelTest::SetUp();
        m_font = writeTestFont();
    }

    CCLabelBMFont* label(const char* text, float width = kCCLabelAutomaticWidth,
                         CCTextAlignment alignment = kCCTextAlignmentLeft)
    {
        CCLabelBMFont* made = CCLabelBMFont::create(text, m_font.c_str(), width, alignment);
        // A non-fatal check, since a fatal assertion cannot be used in a function that returns a
        // value.
        EXPECT_NE(made, nullptr);
        return made;
    }

    static CCSprite* glyph(CCLabelBMFont* label, int tag)
    {
        // Children are looked up by tag; a character without a sprite, such as a line feed, gives
        // nullptr.
        return static_cast<CCSprite*>(label->getChildByTag(tag));
    }

    static int visibleGlyphs(CCLabelBMFont* label)
    {
        int count = 0;
        for (unsigned int i = 0; i < label->getChildrenCount(); ++i)
        {
            // Shorter texts hide spare sprites rather than removing them, so counting visible
            // children counts the glyphs in use.
            count += static_cast<CCNode*>(label->getChildren()->objectAtIndex(i))->isVisible() ? 1 : 0;
        }
        return count;
    }

    std::string m_font;
};

::testing::AssertionResult at(CCSprite* sprite, float x, float y)
{
    if (!sprite)
    {
        return ::testing::AssertionFailure() << "no sprite";
    }
    const CCPoint& p = sprite->getPosition();
    // The position must match within 1e-4 on each axis; the failure message gives the actual
    // position.
    if (std::fabs(p.x - x) > 1e-4f || std::fabs(p.y - y) > 1e-4f)
    {
        return ::testing::AssertionFailure() << "at (" << p.x << ", " << p.y << ")";
    }
    return ::testing::AssertionSuccess();
}

}

TEST_F(LabelBMFont, AGlyphAloneSitsByItsOffsetsAndSizesTheLabel)
{
    CCLabelBMFont* a = label("A");
    EXPECT_TRUE(at(glyph(a, 0), 11, 13));
    EXPECT_TRUE(a->getContentSize().equals(CCSizeMake(22, 32)));
    EXPECT_TRUE(glyph(a, 0)->getTextureRect().equals(CCRectMake(0, 0, 20, 30)));
    EXPECT_STREQ(a->getString(), "A");
}

TEST_F(LabelBMFont, LineCountsIgnoreAFinalLineFeed)
{
    struct Case
    {
        const char* text;
        float height;
    };
    // A final line feed adds no line but an empty line between two does: "A\n\nA" is three lines
    // of 32, and "\n" alone still counts as one.
    const Case cases[] = {{"A", 32}, {"A\n", 32}, {"A\nA", 64}, {"A\n\nA", 96}, {"\n", 32}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(label(c.text)->getContentSize().height, c.height);
    }
    CCLabelBMFont* two = label("A\nA");
    // Tag 1 is the line feed; the first line sits one line height above the second: 13 + 32 = 45.
    EXPECT_TRUE(at(glyph(two, 0), 11, 45));
    EXPECT_TRUE(at(glyph(two, 2), 11, 13));
    EXPECT_EQ(glyph(two, 1), nullptr);
}

TEST_F(LabelBMFont, KerningMovesTheSecondGlyphAndShortensTheLine)
{
    CCLabelBMFont* ab = label("AB");
    // B follows A's advance of 22, the kerning of -2 for A then B, and its own offset and half
    // width, 1 + 10; the label is 22 - 2 + 22 = 42 wide.
    EXPECT_TRUE(at(glyph(ab, 1), 22 + 1 + 10 - 2, 13));
    EXPECT_EQ(ab->getContentSize().width, 42.0f);
    CCLabelBMFont* ba = label("BA");
    // No kerning exists for B then A, so A lands at 22 + 11 = 33.
    EXPECT_TRUE(at(glyph(ba, 1), 33, 13));
}

TEST_F(LabelBMFont, ALastGlyphWiderThanItsAdvanceWidensTheLabel)
{
    // The width reaches the last glyph's drawn edge when that passes its advance: after C it is 4
    // past C's advance of 10, while C followed by A ends at A's advance, 10 + 22 = 32.
    EXPECT_EQ(label("AC")->getContentSize().width, 22 + 10 + 4);
    EXPECT_EQ(label("CA")->getContentSize().width, 32);
}

TEST_F(LabelBMFont, CharactersTheFontLacksAreSkipped)
{
    CCLabelBMFont* text = label("AZA");
    EXPECT_EQ(glyph(text, 1), nullptr);
    // Z adds no advance, so the second A is placed straight after the first, at 22 + 11 = 33, and
    // the width is 44.
    EXPECT_TRUE(at(glyph(text, 2), 33, 13));
    EXPECT_EQ(text->getContentSize().width, 44);
}

// A label walks its whole text at each layout, characters the font lacks included: setting
// a text walks the one it replaces, then the new one for the label's width and alignment.
TEST_F(LabelBMFont, EachLayoutCountsEveryCharacterOfItsText)
{
    // Starting empty, the first step walks no replaced characters.
    CCLabelBMFont* text = label("");
    const struct
    {
        const char* name;
        std::function<void()> change;
        unsigned long long laidOut;
    } steps[] = {
        {"glyphs", [&] { text->setString("ABC"); }, 0 + 3},
        {"characters the font lacks", [&] { text->setString("ZZZZZ"); }, 3 + 5},
        {"the same text again", [&] { text->setString("ZZZZZ"); }, 5 + 5},
        {"a scale", [&] { text->setScale(2); }, 5},
        {"an empty text", [&] { text->setString(""); }, 5 + 0},
    };
    for (const auto& step : steps)
    {
        // The counter is static, so only its change across each step is compared.
        const unsigned long long before = CCLabelBMFont::charactersLaidOut();
        step.change();
        EXPECT_EQ(CCLabelBMFont::charactersLaidOut() - before, step.laidOut) << step.name;
    }
}

TEST_F(LabelBMFont, WrappingBreaksAtTheLastSpaceAndKeepsTheTextAsSet)
{
    // At a width of 100, "AAAA" ends at 88 but a fifth glyph would end at 110, so the line breaks
    // at the space.
    CCLabelBMFont* text = label("AAAA AAAA", 100);
    EXPECT_STREQ(text->getString(), "AAAA AAAA");
    EXPECT_EQ(text->getContentSize().height, 64);
    EXPECT_EQ(text->getContentSize().width, 88);
    // "AAAA\nAAAA": the space became the line feed.
    EXPECT_TRUE(at(glyph(text, 0), 11, 45));
    // Tags follow the laid-out text: the space at tag 4 became the line feed, so the second line
    // is tags 5 to 8, the last at 11 + 3 * 22 = 77.
    EXPECT_TRUE(at(glyph(text, 5), 11, 13));
    EXPECT_TRUE(at(glyph(text, 8), 77, 13));
    EXPECT_EQ(visibleGlyphs(text), 8);
}

TEST_F(LabelBMFont, WrappingWithoutSpacesBreaksBeforeTheFirstGlyphThatOverflows)
{
    // With no space in the text, setLineBreakWithoutSpace puts a line feed before the fifth glyph,
    // which would end past 100.
    CCLabelBMFont* text = label("AAAAAAA", 100);
    text->setLineBreakWithoutSpace(true);
    // "AAAA\nAAA"
    EXPECT_EQ(text->getContentSize().height, 64);
    EXPECT_TRUE(at(glyph(text, 3), 77, 45));
    // The inserted line feed takes tag 4, so the second line starts at tag 5, while getString
    // still returns the seven characters as set.
    EXPECT_TRUE(at(glyph(text, 5), 11, 13));
    EXPECT_EQ(visibleGlyphs(text), 7);
    EXPECT_STREQ(text->getString(), "AAAAAAA");
}

TEST_F(LabelBMFont, AGlyphWiderThanTheWidthTakesALineWithoutHanging)
{
    ScopedAlarm limit(20);
    // A width of 10 is less than one 20-wide A, so each A takes a line of its own: 3 * 32 = 96
    // high.
    CCLabelBMFont* text = label("AAA", 10);
    text->setLineBreakWithoutSpace(true);
    EXPECT_EQ(text->getContentSize().height, 96);
    EXPECT_EQ(visibleGlyphs(text), 3);

    // Going back to breaking at spaces, with none in the text, still leaves all three glyphs
    // visible.
    text->setLineBreakWithoutSpace(false);
    EXPECT_EQ(visibleGlyphs(text), 3);
}

TEST_F(LabelBMFont, WrappingEndsWhenAChildIsNotAGlyph)
{
    ScopedAlarm limit(20);
    CCLabelBMFont* text = label("AAAA AAAA");
    // An extra sprite child with tag 1000; setting the width to 100 must still give two lines of
    // 32.
    CCSprite* extra = CCSprite::createWithTexture(text->getTexture(), CCRectMake(0, 0, 4, 4));
    text->addChild(extra, 0, 1000);
    text->setWidth(100);
    EXPECT_EQ(text->getContentSize().height, 64);
}

TEST_F(LabelBMFont, LinesAlignWithinTheLongestLine)
{
    struct Case
    {
        CCTextAlignment alignment;
        float firstX, secondX;
    };
    // "AA\nA": lines 43 and 21 wide (last glyph's centre plus half its width); label 44 wide.
    const Case cases[] = {
        {kCCTextAlignmentLeft, 11, 11},
        {kCCTextAlignmentCenter, 11 + 0.5f, 11 + 11.5f},
        {kCCTextAlignmentRight, 11 + 1, 11 + 23},
    };
    // Centring moves each line by half its gap to the 44-wide label, (44 - 43) / 2 = 0.5 and (44 -
    // 21) / 2 = 11.5; right alignment moves it by the whole gap.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.alignment);
        CCLabelBMFont* text = label("AA\nA", kCCLabelAutomaticWidth, c.alignment);
        EXPECT_TRUE(at(glyph(text, 0), c.firstX, 45));
        EXPECT_TRUE(at(glyph(text, 3), c.secondX, 13));
    }
}

TEST_F(LabelBMFont, ALineEndingInAMissingGlyphAlignsByItsLastGlyphAndLaterLinesStayInStep)
{
    CCLabelBMFont* text = label("AZ\nAA\nA", kCCLabelAutomaticWidth, kCCTextAlignmentRight);
    EXPECT_EQ(text->getContentSize().width, 44);
    EXPECT_TRUE(at(glyph(text, 0), 11 + 23, 77));
    EXPECT_TRUE(at(glyph(text, 3), 11 + 1, 45));
    EXPECT_TRUE(at(glyph(text, 6), 11 + 23, 13));
}

TEST_F(LabelBMFont, TheSameAnchorPointDoesNotLayTheLabelOutAgain)
{
    CCLabelBMFont* a = label("A");
    // Moving the glyph by hand shows whether a layout runs: the anchor the label already has,
    // (0.5, 0.5), leaves it at (100, 100), while a new anchor lays it out back at (11, 13).
    glyph(a, 0)->setPosition(ccp(100, 100));
    a->setAnchorPoint(ccp(0.5f, 0.5f));
    EXPECT_TRUE(at(glyph(a, 0), 100, 100));
    a->setAnchorPoint(ccp(0, 0));
    EXPECT_TRUE(at(glyph(a, 0), 11, 13));
}

TEST_F(LabelBMFont, ShorterTextsHideTheGlyphsTheyNoLongerUse)
{
    CCLabelBMFont* text = label("AAAA");
    // All four sprites stay as children; three are hidden and the size becomes that of B alone, 22
    // x 32.
    text->setString("B");
    EXPECT_EQ(text->getChildrenCount(), 4u);
    EXPECT_EQ(visibleGlyphs(text), 1);
    EXPECT_TRUE(text->getContentSize().equals(CCSizeMake(22, 32)));
}

TEST_F(LabelBMFont, CascadeFlagsReadFalseWhileColourAndOpacityStillPassDown)
{
    CCNodeRGBA* parent = new CCNodeRGBA();
    parent->init();
    parent->autorelease();
    parent->setCascadeColorEnabled(true);
    // The parent's (255, 0, 255) scales the label's (200, 100, 50) channel by channel, so its
    // displayed red stays 200, green becomes 0 and blue stays 50, and its glyphs take that
    // displayed colour.
    parent->setColor(ccc3(255, 0, 255));
    CCLabelBMFont* text = label("AB");
    parent->addChild(text);
    text->setCascadeColorEnabled(true);
    // The setter leaves what the getters report false, yet colour and opacity below still reach
    // the glyphs.
    EXPECT_FALSE(text->isCascadeColorEnabled());
    EXPECT_FALSE(text->isCascadeOpacityEnabled());
    text->setColor(ccc3(200, 100, 50));
    EXPECT_EQ(text->getColor().r, 200);
    EXPECT_EQ(text->getDisplayedColor().r, 200);
    EXPECT_EQ(text->getDisplayedColor().g, 0);
    EXPECT_EQ(glyph(text, 1)->getDisplayedColor().b, 50);
    EXPECT_EQ(glyph(text, 1)->getDisplayedColor().g, 0);

    text->setOpacity(128);
    EXPECT_EQ(glyph(text, 0)->getDisplayedOpacity(), 128);
    // A glyph made after setOpacity and setColor, here tag 2, also gets opacity 128 and red 200.
    text->setString("ABA");
    EXPECT_EQ(glyph(text, 2)->getDisplayedOpacity(), 128);
    EXPECT_EQ(glyph(text, 2)->getDisplayedColor().r, 200);
}

TEST_F(LabelBMFont, ALabelWithoutAFontKeepsItsTextAndDrawsNothing)
{
    // Made without a font: setters that would lay the label out keep the text but add no children
    // and leave the size at zero.
    CCLabelBMFont* empty = CCLabelBMFont::create();
    ASSERT_NE(empty, nullptr);
    empty->setString("AB");
    empty->setWidth(10);
    empty->setAlignment(kCCTextAlignmentCenter);
    EXPECT_STREQ(empty->getString(), "AB");
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    EXPECT_TRUE(empty->getContentSize().equals(CCSizeZero));
}

TEST_F(LabelBMFont, ALabelWithoutAnAtlasKeepsItsTextAndDrawsNothing)
{
    // A script's new() skips the init that makes the atlas; a script may also take it away.
    CCLabelBMFont* uninitialised = new CCLabelBMFont();
    uninitialised->autorelease();
    uninitialised->setFntFile(m_font.c_str());
    uninitialised->setString("AB");
    EXPECT_STREQ(uninitialised->getString(), "AB");
    EXPECT_EQ(uninitialised->getChildrenCount(), 0u);

    CCLabelBMFont* emptied = CCLabelBMFont::create();
    // setTextureAtlas(nullptr) takes away the atlas of an initialised label; a font and text set
    // afterwards still make no glyphs.
    emptied->setTextureAtlas(nullptr);
    emptied->setFntFile(m_font.c_str());
    emptied->setString("BA");
    EXPECT_EQ(emptied->getChildrenCount(), 0u);
    EXPECT_TRUE(emptied->getContentSize().equals(CCSizeZero));
}

TEST_F(LabelBMFont, FontsThatCanNotBeLoadedAreRefused)
{
    EXPECT_EQ(CCLabelBMFont::create("A", "fonts/missing.fnt"), nullptr);
    // The font text is valid but names a page image that does not exist, so create returns nullptr
    // as it does for a missing .fnt.
    writeBundleFile("fonts/nopage.fnt", lantern_test::testFontText("missing.png"));
    EXPECT_EQ(CCLabelBMFont::create("A", "fonts/nopage.fnt"), nullptr);
}

TEST_F(LabelBMFont, AnUnloadableFontFileKeepsTheCurrentFont)
{
    CCLabelBMFont* text = label("AB");
    CapturedLog log;
    // The failed load is logged with its path and the label keeps its font, so a later text still
    // lays out with it: in "BA" the A sits at 33.
    text->setFntFile("fonts/missing.fnt");
    EXPECT_EQ(m_font, text->getFntFile());
    EXPECT_NE(log.text().find("fonts/missing.fnt"), std::string::npos);
    text->setString("BA");
    EXPECT_TRUE(at(glyph(text, 1), 33, 13));
}

TEST_F(LabelBMFont, ANewFontFileRebuildsTheGlyphs)
{
    // A minimal font: lineHeight 40 and one A of 20 x 30 with no offsets and an advance of 30.
    writeBundleFile("fonts/other.fnt", "common lineHeight=40\npage id=0 file=\"test.png\"\n"
                                       "char id=65 x=0 y=0 width=20 height=30 xoffset=0 yoffset=0 xadvance=30\n");
    CCLabelBMFont* text = label("AA");
    text->setFntFile("fonts/other.fnt");
    EXPECT_STREQ(text->getFntFile(), "fonts/other.fnt");
    EXPECT_TRUE(at(glyph(text, 1), 40, 25));
    EXPECT_TRUE(text->getContentSize().equals(CCSizeMake(60, 40)));
}

TEST_F(LabelBMFont, MetricsPastSixteenBitsAreRefusedAndTheLayoutStaysInRange)
{
    struct Case
    {
        const char* name;
        const char* line;
        const char* text;
    };
    // Each line is appended after the test font: the largest and smallest 32-bit line heights and
    // kerning amounts near the 32-bit limits, with texts that use those metrics.
    const Case cases[] = {
        {"height", "common lineHeight=2147483647\n", "A\nA"},
        {"negative-height", "common lineHeight=-2147483648\n", "A\n\nA"},
        {"kerning", "kerning first=65 second=65 amount=2147483647\n", "AAA"},
        {"kerning-back", "kerning first=65 second=65 amount=-2147483647\n", "AAAA"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("fonts/") + c.name + ".fnt";
        writeBundleFile(name, lantern_test::testFontText("test.png") + c.line);
        CapturedLog log;
        CCLabelBMFont* text = CCLabelBMFont::create(c.text, name.c_str());
        ASSERT_NE(text, nullptr);
        // The log must name the font file, the size must stay within 0 to 100 and each glyph
        // within 100 of the origin.
        EXPECT_NE(log.text().find(name), std::string::npos);
        const CCSize size = text->getContentSize();
        EXPECT_TRUE(size.width >= 0 && size.width <= 100 && size.height >= 0 && size.height <= 100)
            << size.width << " x " << size.height;
        for (int tag = 0; tag < 4; ++tag)
        {
            if (CCSprite* sprite = glyph(text, tag))
            {
                EXPECT_LE(std::fabs(sprite->getPosition().x), 100.0f);
                EXPECT_LE(std::fabs(sprite->getPosition().y), 100.0f);
            }
        }
    }
}

TEST_F(LabelBMFont, PurgingTheDirectorsCachedDataEmptiesTheFontCache)
{
    CCBMFontConfiguration* config = FNTConfigLoadFile(m_font.c_str());
    // Retained so the old configuration stays alive; otherwise the reload could take over its
    // address and the comparison below could not tell the cache was emptied.
    config->retain();
    CCDirector::sharedDirector()->purgeCachedData();
    EXPECT_NE(FNTConfigLoadFile(m_font.c_str()), config);
    config->release();
}

TEST_F(LabelBMFont, ACentredTwoLineLabelDrawsInOneCall)
{
    CCLabelBMFont* text = label("ABC\nCA", kCCLabelAutomaticWidth, kCCTextAlignmentCenter);
    text->setAnchorPoint(ccp(0, 0));
    text->setPosition(ccp(8, 8));
    CountingGL gl;
    // The frame must go out in one draw call, so the glyphs of both centred lines are drawn
    // together.
    const lantern_test::RGBAImage frame = render(text, 80, 80);
    EXPECT_EQ(gl.counts().drawCalls(), 1);
    EXPECT_TRUE(lantern_test::matchesReference(frame, "labels_bmfont_centred_two_lines", 0));
}
