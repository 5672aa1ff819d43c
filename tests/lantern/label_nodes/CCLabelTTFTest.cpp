#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "support/CCPointExtension.h"
#include "CCDirector.h"
#include "LabelTestSupport.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCImage.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "support/GLPixels.h"
#include "textures/CCTexture2D.h"

using namespace lantern;
using lantern_test::CapturedLog;

namespace {

class LabelTTF : public lantern_test::LabelTest
{
protected:
    void TearDown() override
    {
        CCDirector::sharedDirector()->setContentScaleFactor(1.0f);
        LabelTest::TearDown();
    }

    // The label as it draws beside the whole box's bitmap drawn as one sprite at the same place.
    static void expectDrawnAsTheWholeBox(CCLabelTTF* label, int width, int height)
    {
        CCTexture2D* whole = new CCTexture2D();
        ASSERT_TRUE(whole->initWithString(label->getString(), label->_prepareTextDefinition(true)));
        CCSprite* sprite = CCSprite::createWithTexture(whole);
        whole->release();
        sprite->setAnchorPoint(ccp(0, 0));
        sprite->setPosition(ccp(5, 7));
        sprite->setColor(label->getColor());
        sprite->setFlipX(label->isFlipX());
        sprite->setFlipY(label->isFlipY());
        label->setAnchorPoint(ccp(0, 0));
        label->setPosition(ccp(5, 7));
        EXPECT_TRUE(label->getContentSize().equals(sprite->getContentSize()));
        const lantern_test::RGBAImage expected = render(sprite, width, height);
        const lantern_test::RGBAImage drawn = render(label, width, height);
        int differing = 0;
        for (size_t i = 0; i < expected.pixels.size(); ++i)
        {
            differing += std::abs(expected.pixels[i] - drawn.pixels[i]) > 1 ? 1 : 0;
        }
        EXPECT_EQ(differing, 0);
    }
};

}

TEST_F(LabelTTF, CreateCentresWhileInitWithTheSameValuesAlignsLeft)
{
    CCLabelTTF* created = CCLabelTTF::create("Hello", "Helvetica", 20);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->getHorizontalAlignment(), kCCTextAlignmentCenter);
    CCLabelTTF* initialised = new CCLabelTTF();
    ASSERT_TRUE(initialised->initWithString("Hello", "Helvetica", 20));
    EXPECT_EQ(initialised->getHorizontalAlignment(), kCCTextAlignmentLeft);
    EXPECT_EQ(initialised->getVerticalAlignment(), kCCVerticalTextAlignmentTop);
    initialised->release();
    EXPECT_STREQ(created->getFontName(), "Helvetica");
    EXPECT_EQ(created->getFontSize(), 20.0f);
    EXPECT_GT(created->getContentSize().width, 20.0f);
    EXPECT_TRUE(created->getContentSize().equals(created->getTexture()->getContentSize()));
}

// A label given a batch node keeps the node's texture: the text it renders anew is refused
// and must be measured before it goes.
TEST_F(LabelTTF, ABatchedLabelMeasuresTheTextureItRefuses)
{
    CCLabelTTF* label = CCLabelTTF::create("a", "Helvetica", 20);
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(label->getTexture());
    CCTexture2D* kept = label->getTexture();
    label->setBatchNode(batch);
    const float narrow = label->getContentSize().width;
    label->setString("a much longer text");
    EXPECT_EQ(label->getTexture(), kept);
    EXPECT_GT(label->getContentSize().width, narrow);
    label->setBatchNode(nullptr);
}

TEST_F(LabelTTF, UnchangedValuesRenderNothing)
{
    CCLabelTTF* label = CCLabelTTF::create("", "Helvetica", 20);
    CCTexture2D* blank = label->getTexture();
    label->setFontSize(30);
    label->setDimensions(CCSizeMake(100, 40));
    EXPECT_EQ(label->getTexture(), blank);

    label->setString("Hi");
    CCTexture2D* rendered = label->getTexture();
    EXPECT_NE(rendered, blank);
    label->setString("Hi");
    label->setFontSize(30);
    label->setFontName("Helvetica");
    label->setDimensions(CCSizeMake(100, 40));
    label->setHorizontalAlignment(kCCTextAlignmentCenter);
    label->disableShadow(true);
    label->disableStroke(true);
    EXPECT_EQ(label->getTexture(), rendered);

    label->enableShadow(CCSizeMake(2, -2), 0.5f, 1.0f, true);
    CCTexture2D* shadowed = label->getTexture();
    EXPECT_NE(shadowed, rendered);
    label->enableShadow(CCSizeMake(2, -2), 0.5f, 1.0f, true);
    EXPECT_EQ(label->getTexture(), shadowed);
    label->enableStroke(ccRED, 1.0f, false);
    EXPECT_EQ(label->getTexture(), shadowed);
}

TEST_F(LabelTTF, AContentScaleOfTwoRendersTwiceThePixelsAtTheSamePoints)
{
    CCLabelTTF* single = CCLabelTTF::create("Ag", "Helvetica", 20);
    const CCSize points = single->getContentSize();
    const float pixelsHigh = single->getTexture()->getContentSizeInPixels().height;
    CCDirector::sharedDirector()->setContentScaleFactor(2.0f);
    CCLabelTTF* doubled = CCLabelTTF::create("Ag", "Helvetica", 20);
    EXPECT_EQ(doubled->_prepareTextDefinition(true).m_fontSize, 40);
    EXPECT_NEAR(doubled->getTexture()->getContentSizeInPixels().height, 2 * pixelsHigh, 3.0f);
    EXPECT_NEAR(doubled->getContentSize().height, points.height, 2.0f);
}

TEST_F(LabelTTF, NullTextsAndFontsAndWildSizesAreSafe)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float fontSize;
        CCSize dimensions;
    };
    const Case cases[] = {
        {nan, CCSizeMake(0, 0)},      {-12, CCSizeMake(0, 0)},     {1e30f, CCSizeMake(0, 0)},
        {inf, CCSizeMake(0, 0)},      {12, CCSizeMake(nan, nan)},  {12, CCSizeMake(-5, 1e30f)},
        {12, CCSizeMake(inf, -inf)},
    };
    CapturedLog log;
    for (const Case& c : cases)
    {
        CCLabelTTF* label = CCLabelTTF::create("x", nullptr, c.fontSize, c.dimensions, kCCTextAlignmentLeft);
        ASSERT_NE(label, nullptr);
        ccFontDefinition definition = label->_prepareTextDefinition(true);
        EXPECT_GE(definition.m_fontSize, 0);
        EXPECT_LE(definition.m_fontSize, CCLabelTTF::kMaxFontPixels);
        EXPECT_LE(definition.m_dimensions.width, CCLabelTTF::kMaxBoxPixels);
        EXPECT_GE(definition.m_dimensions.height, 0.0f);
    }
    CCLabelTTF* shadowed = CCLabelTTF::create("x", "Helvetica", 12);
    shadowed->enableShadow(CCSizeMake(nan, -1e30f), 1.0f, 1.0f, true);
    EXPECT_EQ(shadowed->_prepareTextDefinition(true).m_shadow.m_shadowOffset.width, 0.0f);
    EXPECT_EQ(shadowed->_prepareTextDefinition(true).m_shadow.m_shadowOffset.height, -CCLabelTTF::kMaxBoxPixels);
    CCLabelTTF* label = CCLabelTTF::create(nullptr, nullptr, 12);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getString(), "");
    EXPECT_STREQ(label->getFontName(), "");
    label->setString(nullptr);
    label->setFontName(nullptr);
    label->setString("fallback");
    EXPECT_GT(label->getContentSize().width, 0.0f);
}

// A shadow's blur, offset and a stroke's width of any size render: the blur spreads no
// wider than the bitmap, whose sides bound every effect, and the sums stay within int.
TEST_F(LabelTTF, WildShadowsAndStrokesRender)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float blurs[] = {2147483647.0f, 1e30f, inf, nan, -5.0f, 0.0f, 3.0f};
    for (const float blur : blurs)
    {
        SCOPED_TRACE(blur);
        CCLabelTTF* label = CCLabelTTF::create("shadow", "Helvetica", 12);
        ASSERT_NE(label, nullptr);
        label->enableShadow(CCSizeMake(2, 2), 0.5f, blur, true);
        EXPECT_LE(label->_prepareTextDefinition(true).m_shadow.m_shadowBlur, CCLabelTTF::kMaxBoxPixels);
        label->setString("shadowed");
        ASSERT_NE(label->getTexture(), nullptr);
        EXPECT_GT(label->getContentSize().width, 0.0f);
    }
    // the renderer itself, as any engine caller reaches it: an offset or stroke that needs
    // a bitmap past an image's sides is refused, NaN is none
    struct Case
    {
        float value;
        bool rendered;
    };
    const Case cases[] = {{2147483647.0f, false}, {-1e30f, false}, {inf, false}, {nan, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        CCImage* image = new CCImage();
        EXPECT_EQ(image->initWithStringShadowStroke("wild", 0, 0, CCImage::kAlignCenter, "Helvetica", 12, 1, 1, 1, true,
                                                    c.value, c.value, 1, c.value, true, 1, 1, 1, c.value),
                  c.rendered);
        image->release();
    }
}

TEST_F(LabelTTF, AFailedRenderingIsLoggedAndLeavesAnEmptyTexture)
{
    struct Case
    {
        const char* text;
        float fontSize;
    };
    const Case cases[] = {
        // A line wider than any bitmap: forty glyphs of thousands of pixels each.
        {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 1e9f},
        // Two glyphs of 4,096 pixels: 100 MiB, past the largest text bitmap.
        {"Hi", 4096},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        CCLabelTTF* label = CCLabelTTF::create("Hi", "Helvetica", 20);
        CapturedLog log;
        label->setString(c.text);
        label->setFontSize(c.fontSize);
        EXPECT_NE(log.text().find(std::string("CCLabelTTF: can not render \"") + c.text), std::string::npos)
            << log.text();
        EXPECT_TRUE(label->getContentSize().equals(CCSizeZero));
    }
}

TEST_F(LabelTTF, ABoxCostsWhatItsTextNeedsAndDrawsAsTheWholeBox)
{
    struct Case
    {
        CCTextAlignment horizontal;
        CCVerticalTextAlignment vertical;
        bool shadow;
        bool stroke;
        bool flip;
    };
    const Case cases[] = {
        {kCCTextAlignmentLeft, kCCVerticalTextAlignmentTop, false, false, false},
        {kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter, false, false, false},
        {kCCTextAlignmentRight, kCCVerticalTextAlignmentBottom, false, false, false},
        {kCCTextAlignmentCenter, kCCVerticalTextAlignmentBottom, true, false, false},
        {kCCTextAlignmentRight, kCCVerticalTextAlignmentCenter, true, true, true},
        {kCCTextAlignmentLeft, kCCVerticalTextAlignmentBottom, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.horizontal << c.vertical << c.shadow << c.stroke << c.flip);
        CCLabelTTF* label =
            CCLabelTTF::create("Lantern\nlights", "DejaVu Sans", 24, CCSizeMake(400, 300), c.horizontal, c.vertical);
        label->setColor(ccc3(255, 200, 0));
        if (c.shadow)
        {
            label->enableShadow(CCSizeMake(6, -4), 1.0f, 3.0f);
        }
        if (c.stroke)
        {
            label->enableStroke(ccc3(0, 0, 255), 3.0f);
        }
        label->setFlipX(c.flip);
        EXPECT_LT(label->getTexture()->getPixelsWide(), 400u / 2);
        EXPECT_LT(label->getTexture()->getPixelsHigh(), 300u / 2);
        expectDrawnAsTheWholeBox(label, 420, 320);
    }
}

// Two syllables whose vowel sign stands before its consonant, 20 px each, in a box of 40: the
// second goes to the next line whole, and the label keeps the box asked for at each alignment.
TEST_F(LabelTTF, ShapedWordsWrapInsideTheBoxAskedFor)
{
    for (CCTextAlignment alignment : {kCCTextAlignmentLeft, kCCTextAlignmentCenter, kCCTextAlignmentRight})
    {
        SCOPED_TRACE(alignment);
        CCLabelTTF* label =
            CCLabelTTF::create("\u0915\u093f \u0915\u093f", "Lohit Devanagari", 20, CCSizeMake(40, 60), alignment);
        EXPECT_TRUE(label->getContentSize().equals(CCSizeMake(40, 60)));
        expectDrawnAsTheWholeBox(label, 60, 80);
        // One syllable a line, a line 28 rows high.
        CCImage lines;
        ASSERT_TRUE(lines.initWithString(label->getString(), 40, 60, CCImage::kAlignTopLeft, "Lohit Devanagari", 20));
        ASSERT_EQ(lines.getWidth(), 40);
        int inkedRows[3] = {0, 0, 0};
        for (int y = 0; y < lines.getHeight(); ++y)
        {
            for (int x = 0; x < lines.getWidth(); ++x)
            {
                if (lines.getData()[(y * lines.getWidth() + x) * 4 + 3] > 0)
                {
                    ++inkedRows[y / 28];
                    break;
                }
            }
        }
        EXPECT_GT(inkedRows[0], 10);
        EXPECT_GT(inkedRows[1], 10);
        EXPECT_EQ(inkedRows[2], 0);
    }
}

TEST_F(LabelTTF, AHugeBoxChangedAgainAndAgainRendersOnlyItsText)
{
    CCLabelTTF* label = CCLabelTTF::create("Hi", "DejaVu Sans", 20, CCSizeMake(8192, 8192), kCCTextAlignmentCenter,
                                           kCCVerticalTextAlignmentCenter);
    for (int change = 0; change < 10; ++change)
    {
        SCOPED_TRACE(change);
        label->setDimensions(CCSizeMake(8192 - change, 8192 - 2 * change));
        EXPECT_TRUE(label->getContentSize().equals(CCSizeMake(8192 - change, 8192 - 2 * change)));
        EXPECT_LT(label->getTexture()->getPixelsWide(), 256u);
        EXPECT_LT(label->getTexture()->getPixelsHigh(), 256u);
    }
    // Where its text lies: the middle of the box.
    label->setDimensions(CCSizeMake(600, 900));
    label->setAnchorPoint(ccp(0, 0));
    const lantern_test::RGBAImage frame = render(label, 600, 900);
    bool inkOutsideTheMiddle = false;
    bool inkInTheMiddle = false;
    for (int y = 0; y < 900; ++y)
    {
        for (int x = 0; x < 600; ++x)
        {
            const bool ink = frame.at(x, y)[3] > 0 && (frame.at(x, y)[0] > 0 || frame.at(x, y)[1] > 0);
            const bool middleArea = std::abs(x - 300) < 60 && std::abs(y - 450) < 40;
            inkInTheMiddle = inkInTheMiddle || (ink && middleArea);
            inkOutsideTheMiddle = inkOutsideTheMiddle || (ink && !middleArea);
        }
    }
    EXPECT_TRUE(inkInTheMiddle);
    EXPECT_FALSE(inkOutsideTheMiddle);
}

TEST_F(LabelTTF, AnEmptyTextIsNoFailure)
{
    CCLabelTTF* label = CCLabelTTF::create("Hi", "Helvetica", 20);
    CapturedLog log;
    label->setString("");
    // Neither the label nor the image under it: there was nothing to draw.
    EXPECT_EQ(log.text(), "");
    EXPECT_TRUE(label->getContentSize().equals(CCSizeZero));
}

// Each render lays out the whole text, whatever part of it the box shows, counted in
// characters (an ideograph is one, not its three bytes, and one of the wide ones); a change
// that renders nothing lays out nothing.
TEST_F(LabelTTF, EachRenderCountsTheWholeTextItLaysOut)
{
    CCLabelTTF* label = CCLabelTTF::create("", "Helvetica", 20, CCSizeMake(8, 8), kCCTextAlignmentLeft);
    const std::string text = "h\xC3\xA9llo world \xE4\xB8\x96\xE7\x95\x8C";
    const unsigned long long characters = 14;
    const struct
    {
        const char* name;
        std::function<void()> change;
        unsigned long long laidOut;
    } steps[] = {
        {"a text", [&] { label->setString(text.c_str()); }, characters},
        {"the same text", [&] { label->setString(text.c_str()); }, 0},
        {"a font size", [&] { label->setFontSize(21); }, characters},
        {"a box", [&] { label->setDimensions(CCSizeMake(9, 8)); }, characters},
        {"an alignment", [&] { label->setHorizontalAlignment(kCCTextAlignmentRight); }, characters},
        {"an empty text", [&] { label->setString(""); }, 0},
        {"a font size of an empty text", [&] { label->setFontSize(22); }, 0},
    };
    for (const auto& step : steps)
    {
        const CCLabelTTF::TextCount before = CCLabelTTF::textLaidOut();
        step.change();
        EXPECT_EQ(CCLabelTTF::textLaidOut().characters - before.characters, step.laidOut) << step.name;
        EXPECT_EQ(CCLabelTTF::textLaidOut().wide - before.wide, step.laidOut ? 2u : 0u) << step.name;
    }
}

// A text is counted as a render lays it out: a byte that starts no well-formed character is
// one of its own, so no malformed text counts as fewer characters than it draws.
TEST(LabelTTFText, CountsEveryCharacterAndTheWideOnes)
{
    const struct
    {
        const char* text;
        unsigned long long characters, wide;
    } cases[] = {
        {nullptr, 0, 0},
        {"abc", 3, 0},
        {"\xC3\xA9\xD8\xA7", 2, 0},
        {"\xE4\xB8\x96\xF0\x9F\x98\x80", 2, 2},
        {"\x80\x80\xBF", 3, 0},
        {"\xE4\xB8" "a", 2, 1},
        {"\xFF\xFE\xF8", 3, 0},
        {"\xC3" "a", 2, 0},
    };
    for (const auto& c : cases)
    {
        const CCLabelTTF::TextCount count = CCLabelTTF::countOf(c.text);
        EXPECT_EQ(c.characters, count.characters) << (c.text ? c.text : "(null)");
        EXPECT_EQ(c.wide, count.wide) << (c.text ? c.text : "(null)");
    }
}

TEST_F(LabelTTF, ALabelDrawsItsText)
{
    CCLabelTTF* label = CCLabelTTF::create("Lantern 17", "DejaVu Sans", 24, CCSizeMake(200, 40),
                                           kCCTextAlignmentCenter);
    label->setAnchorPoint(ccp(0, 0));
    label->setColor(ccc3(255, 200, 0));
    const lantern_test::RGBAImage frame = render(label, 200, 40);
    EXPECT_TRUE(lantern_test::matchesReference(frame, "labels_ttf", 8));
}

// A label of right-to-left or shaped text is as large as what it draws: the size of Pillow's
// drawing of the same text through raqm (tools/make-text-references.py), joined Arabic letters
// narrower than the lone ones side by side.
TEST_F(LabelTTF, AShapedTextIsAsLargeAsItsReference)
{
    const struct
    {
        const char* text;
        const char* reference;
    } cases[] = {
        {"\u05d0\u05d1", "text_hebrew_right_to_left"},
        {"\u0628\u0628", "text_arabic_joined"},
        {"\u0633\u0644\u0627\u0645 \u0639\u0644\u064a\u0643\u0645", "text_arabic_greeting"},
        {"abc \u05d0\u05d1\u05d2 123", "text_mixed_runs"},
        {"\u0915\u093f", "text_devanagari_vowel_sign"},
    };
    for (const auto& c : cases)
    {
        lantern_test::RGBAImage reference;
        ASSERT_TRUE(lantern_test::readPng(lantern_test::referenceDirectory() + "/" + c.reference + ".png", &reference));
        CCLabelTTF* label = CCLabelTTF::create(c.text, "Helvetica", 32);
        EXPECT_EQ(label->getContentSize().width, reference.width) << c.reference;
        EXPECT_EQ(label->getContentSize().height, reference.height) << c.reference;
    }
}

// Boxed labels of an invisible character before a long word, of spaces before a Chinese or Korean
// character a line breaks at, and of spaces past the box: each keeps its box's width and the
// lines of its text as it draws without what draws nothing.
TEST_F(LabelTTF, BoxedLabelsKeepTheirBoxAndTheLinesOfWhatShows)
{
    const std::string spaces200(200, ' ');
    const std::string spaces16000(16000, ' ');
    const struct
    {
        const char* name;
        std::string text;
        const char* font;
        float box;
        // The label's size: that of this text's label, or of its box and lines where it is empty.
        std::string drawnAs;
        float lines;
    } cases[] = {
        {"a zero-width space", "\u200bSupercalifragilistic", "DejaVu Sans", 100, "Supercalifragilistic", 0},
        {"a zero-width space after a newline", "Go\n\u200bSupercalifragilistic", "DejaVu Sans", 100,
         "Go\nSupercalifragilistic", 0},
        {"a soft hyphen", "\u00adSupercalifragilistic", "DejaVu Sans", 100, "Supercalifragilistic", 0},
        {"a Khmer name", "\u200bម៉ុងតេណេក្រូ", "Noto Sans Khmer", 90, "ម៉ុងតេណេក្រូ", 0},
        {"Korean", "로우 단위 보안 기능을 활성화", "DejaVu Sans", 90, "", 3},
        {"Chinese", "名稱：%s 基於：%x", "DejaVu Sans", 90, "", 3},
        {"200 spaces", spaces200 + "Hello world", "DejaVu Sans", 600, "", 2},
        {"16,000 spaces", spaces16000 + "Hello world", "DejaVu Sans", 200, "", 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCLabelTTF* label = CCLabelTTF::create(c.text.c_str(), c.font, 20, CCSizeMake(c.box, 0), kCCTextAlignmentLeft);
        ASSERT_NE(label, nullptr);
        const CCSize size = label->getContentSize();
        if (!c.drawnAs.empty())
        {
            const CCSize expected =
                CCLabelTTF::create(c.drawnAs.c_str(), c.font, 20, CCSizeMake(c.box, 0), kCCTextAlignmentLeft)
                    ->getContentSize();
            EXPECT_TRUE(size.equals(expected)) << size.width << " x " << size.height << " where its text without it is "
                                               << expected.width << " x " << expected.height;
            continue;
        }
        const float lineHeight = CCLabelTTF::create("Ag", c.font, 20)->getContentSize().height;
        EXPECT_TRUE(size.equals(CCSizeMake(c.box, c.lines * lineHeight)))
            << size.width << " x " << size.height << " where the box is " << c.box << " wide, " << c.lines
            << " lines of " << lineHeight;
    }
}

// A label refused for a huge text or font name says so in a line that quotes only their start,
// and how many characters each has.
TEST_F(LabelTTF, ARefusalLineQuotesOnlyTheStartOfAHugeText)
{
    const std::string spaces(16000, ' ');
    const std::string text = spaces + "Hello world";
    const std::string font = "Helvetica" + std::string(16000, 'x');
    CapturedLog log;
    // Wider than any bitmap without a box.
    CCLabelTTF* label = CCLabelTTF::create(text.c_str(), font.c_str(), 20);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->getContentSize().equals(CCSizeZero));
    const std::string logged = log.text();
    EXPECT_NE(logged.find("CCLabelTTF: can not render \"     "), std::string::npos) << logged.substr(0, 200);
    EXPECT_NE(logged.find("16011 characters"), std::string::npos) << logged.substr(0, 200);
    EXPECT_NE(logged.find("16009 characters"), std::string::npos) << logged.substr(0, 200);
    EXPECT_LT(logged.size(), 600u) << logged.substr(0, 200);
}
