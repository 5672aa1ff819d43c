// Screens a game ships, written as its editor writes them, read within the layout read's
// budget: each reads without a line and takes at most four fifths of what one read may spend.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "LayoutTestSupport.h"
#include "CCBReader/CCBAnimationManager.h"
#include "CCBReader/CCBValue.h"
#include "actions/CCActionManager.h"
#include "cocoa/CCPoolManager.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "textures/CCTextureCache.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCImageTextRenderer.h"
#include "textures/CCTexture2D.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "support/GLPixels.h"
#include "support/TextureTestFixture.h"
#include "support/LayoutFixtures.h"
#include "support/Utf8Text.h"

USING_NS_CC;
USING_NS_CC_EXT;
using namespace lantern_test::ccbvalue;

namespace lantern_test {
namespace {

// Honest screens take at most this share of the budget, leaving the rest for what the game
// adds at run time.
const double kHonestShare = 0.8;

class HonestLayoutBudget : public LayoutTextureTest
{
protected:
    void SetUp() override
    {
        LayoutTextureTest::SetUp();
        writeSolidPng("res/frame.png", 32, 32, 0x3060c0ff);
        writeBundleFile("res/font.fnt", "common lineHeight=32 base=26 scaleW=32 scaleH=32 pages=1\n"
                                        "page id=0 file=\"frame.png\"\n"
                                        "char id=65 x=0 y=0 width=6 height=4 xoffset=0 yoffset=0 xadvance=6 page=0\n");
    }

    void TearDown() override
    {
        CCLabelBMFont::purgeCachedData();
        LayoutTextureTest::TearDown();
    }

    // Writes the document and reads it: it reads, with no line, within the honest share. The
    // share it took (recorded under the case's name), 1 when refused.
    double expectReadWithinShare(const std::string& name, const std::vector<uint8_t>& document)
    {
        writeLayout("screen.ccbi", document);
        return expectReadWithinShare(name);
    }

    double expectReadWithinShare(const std::string& name)
    {
        std::vector<std::string> lines;
        CCNode* node = readFile("screen", &lines);
        const double share = static_cast<double>(lastReader()->getCostBytes()) / CCBReader::kMaxNodeCostBytes;
        RecordProperty(name, std::to_string(share));
        EXPECT_NE(nullptr, node) << name;
        EXPECT_TRUE(lines.empty()) << name << ": " << lines[0];
        EXPECT_LE(share, kHonestShare) << name;
        CCDirector::sharedDirector()->getActionManager()->removeAllActions();
        CCPoolManager::sharedPoolManager()->pop();
        return share;
    }

    // Writes a root holding one node of the class with these records and reads it: the node read
    // (null, after a failure, when none), with the characters labels laid out meanwhile.
    template <typename Step>
    CCNode* readOneNode(const char* className, const std::vector<Step>& steps, unsigned long long* laidOut)
    {
        CCBNodeSpec spec{className};
        for (const Step& step : steps)
        {
            spec.properties.push_back(step.property);
        }
        writeLayout("screen.ccbi", documentOf(CCBNodeSpec{"CCNode", {}, {spec}}));
        const unsigned long long before = CCLabelTTF::textLaidOut().characters;
        std::vector<std::string> lines;
        CCNode* root = readFile("screen", &lines);
        EXPECT_TRUE(lines.empty()) << lines[0];
        *laidOut = CCLabelTTF::textLaidOut().characters - before;
        EXPECT_NE(nullptr, root);
        EXPECT_EQ(1u, root ? root->getChildrenCount() : 0u);
        return root && root->getChildrenCount() == 1 ? static_cast<CCNode*>(root->getChildren()->objectAtIndex(0))
                                                    : nullptr;
    }

    // Writes the document and reads it: refused, with one line naming it. The share it took
    // is recorded under the case's name.
    void expectRefused(const std::string& name, const std::vector<uint8_t>& document)
    {
        writeLayout("screen.ccbi", document);
        std::vector<std::string> lines;
        EXPECT_EQ(nullptr, readFile("screen", &lines)) << name;
        RecordProperty(name, std::to_string(static_cast<double>(lastReader()->getCostBytes()) / CCBReader::kMaxNodeCostBytes));
        EXPECT_EQ(1u, lines.size()) << name;
        EXPECT_TRUE(anyLineHas(lines, m_bundle + "/screen.ccbi")) << name;
        CCDirector::sharedDirector()->getActionManager()->removeAllActions();
        CCPoolManager::sharedPoolManager()->pop();
    }

    // Documents whose sub-documents these write too: a shop of that many items, each a
    // placeholder of the item's document (written to that file); a results panel of ten rows, each a sub-document
    // whose label's text, size and colour its placeholder sets again; five levels of
    // sub-documents, each a panel with a TTF and a bitmap-font label that fades and scales
    // in, holding the next.
    std::vector<uint8_t> shopDocument(const std::string& itemFile, const CCBNodeSpec& item, int items);
    std::vector<uint8_t> resultsDocument();
    std::vector<uint8_t> nestedDocument();
};

// A TTF label as the editor writes it: its text first, then its font, size, box and alignment.
CCBNodeSpec editorLabel(const std::string& text, const std::string& font, float fontSize, float boxWidth)
{
    return CCBNodeSpec{"CCLabelTTF",
                       {prop(kCCBPropTypeText, "string", cachedString(text)),
                        prop(kCCBPropTypeFontTTF, "fontName", cachedString(font)),
                        prop(kCCBPropTypeFloatScale, "fontSize", floatScale(fontSize, kCCBScaleTypeAbsolute)),
                        prop(kCCBPropTypeSize, "dimensions", size(boxWidth, 0, kCCBSizeTypeAbsolute)),
                        prop(kCCBPropTypeIntegerLabeled, "horizontalAlignment", integer(kCCTextAlignmentCenter)),
                        prop(kCCBPropTypeIntegerLabeled, "verticalAlignment", integer(kCCVerticalTextAlignmentCenter))}};
}

// The same label with its text set last, once its look is set.
CCBNodeSpec textLastLabel(const std::string& text, const std::string& font, float fontSize, float boxWidth)
{
    CCBNodeSpec label = editorLabel(text, font, fontSize, boxWidth);
    std::rotate(label.properties.begin(), label.properties.begin() + 1, label.properties.end());
    return label;
}

// Keyframes of a position, an opacity or a scale, one every tenth of a second.
CCBAnimatedPropertySpec animated(const std::string& property, int keyframes)
{
    CCBAnimatedPropertySpec timeline{property, kCCBPropTypeScaleLock, {}};
    if (property == "opacity")
    {
        timeline.type = kCCBPropTypeByte;
    }
    if (property == "color")
    {
        timeline.type = kCCBPropTypeColor3;
    }
    if (property == "position")
    {
        timeline.type = kCCBPropTypePosition;
    }
    for (int i = 0; i < keyframes; ++i)
    {
        const float t = 0.1f * static_cast<float>(i);
        CCBValueWriter value = floatPair(1 + 0.01f * static_cast<float>(i % 7), 1 + 0.01f * static_cast<float>(i % 7));
        if (property == "opacity")
        {
            value = byte(static_cast<uint8_t>(255 - i % 128));
        }
        else if (property == "color")
        {
            value = color3(static_cast<uint8_t>(i), 128, 255);
        }
        else if (property == "position")
        {
            value = floatPair(static_cast<float>(i % 20), static_cast<float>(i % 13));
        }
        timeline.keyframes.push_back(CCBKeyframeSpec{t, 1, 0, value});
    }
    return timeline;
}

// Gives the node and every node below it the properties' timelines in each of the sequences.
void animateAll(CCBNodeSpec& node, const std::vector<std::string>& properties, int sequences, int keyframes)
{
    node.timelines.clear();
    for (int s = 0; s < sequences; ++s)
    {
        CCBTimelineSpec timeline{s, {}};
        for (const std::string& property : properties)
        {
            timeline.properties.push_back(animated(property, keyframes));
        }
        node.timelines.push_back(timeline);
    }
    for (CCBNodeSpec& child : node.children)
    {
        animateAll(child, properties, sequences, keyframes);
    }
}

std::vector<CCBSequenceSpec> sequencesOf(int count, float duration)
{
    std::vector<CCBSequenceSpec> sequences;
    for (int s = 0; s < count; ++s)
    {
        sequences.push_back(CCBSequenceSpec{duration, "timeline" + std::to_string(s), s, -1, {}, {}});
    }
    return sequences;
}

std::vector<uint8_t> documentWith(const CCBNodeSpec& root, const std::vector<CCBSequenceSpec>& sequences, int autoPlay)
{
    CCBWriter writer;
    writer.writeSequences(sequences, autoPlay).writeNode(root);
    return writer.document();
}

// A text a dialog shows: a line, or a paragraph, in the script the font is chosen for.
std::string dialogText(int script, int characters, int seed)
{
    if (script == 1)
    {
        // Distinct ideographs, as a Chinese translation shows.
        return utf8Characters(0x4E00 + static_cast<char32_t>(seed * 97 % 5000), characters);
    }
    if (script == 2)
    {
        std::string text;
        const std::string word = "\u0627\u0644\u0645\u0633\u062a\u0648\u0649 ";
        while (static_cast<int>(text.size()) < 2 * characters)
        {
            text += word;
        }
        return text;
    }
    return wordsOf(static_cast<char>('a' + seed % 26), characters);
}

// A full-screen dialog of forty labels at sizes from 12 to 48 in Latin, Chinese and Arabic
// fonts, every fourth a paragraph wrapped in a box, every node animated in five timelines.
CCBNodeSpec dialogOf(const std::function<CCBNodeSpec(const std::string&, const std::string&, float, float)>& labelOf,
                     int keyframes)
{
    const char* const fonts[] = {"Helvetica", "WenQuanYi Micro Hei", "Helvetica", "Times New Roman", "Courier"};
    const float sizes[] = {12, 14, 16, 18, 20, 24, 28, 32, 36, 40, 44, 48};
    CCBNodeSpec root{"CCLayerColor",
                     {prop(kCCBPropTypeSize, "contentSize", size(100, 100, kCCBSizeTypePercent)),
                      prop(kCCBPropTypeColor3, "color", color3(0, 0, 0)), prop(kCCBPropTypeByte, "opacity", byte(160))}};
    for (int i = 0; i < 40; ++i)
    {
        const int script = i % 5 == 1 ? 1 : i % 5 == 2 ? 2 : 0;
        const bool paragraph = i % 4 == 0;
        const float fontSize = sizes[i % 12];
        root.children.push_back(labelOf(dialogText(script, paragraph ? 200 : 24, i), fonts[i % 5], fontSize,
                                        paragraph ? 420.0f : 0.0f));
    }
    if (keyframes > 0)
    {
        animateAll(root, {"position", "opacity", "scale"}, 5, keyframes);
    }
    return root;
}

CCBNodeSpec rootOf(std::vector<CCBNodeSpec> children)
{
    return CCBNodeSpec{"CCNode", {}, std::move(children)};
}

CCBNodeSpec panelOf(float width, float height)
{
    return CCBNodeSpec{"CCScale9Sprite",
                       {prop(kCCBPropTypeSpriteFrame, "spriteFrame", cachedStrings("", "res/frame.png")),
                        prop(kCCBPropTypeSize, "preferedSize", size(width, height, kCCBSizeTypeAbsolute))}};
}

CCBNodeSpec glyphLabelOf(int glyphs)
{
    return CCBNodeSpec{"CCLabelBMFont",
                       {prop(kCCBPropTypeFntFile, "fntFile", cachedString("res/font.fnt")),
                        prop(kCCBPropTypeText, "string", cachedString(std::string(static_cast<size_t>(glyphs), 'A')))}};
}

// A control button titled in the state it starts in, with a nine-slice background per state.
CCBNodeSpec buttonOf(const std::string& title)
{
    CCBNodeSpec button{"CCControlButton",
                       {prop(kCCBPropTypeString, "title|1", cachedString(title)),
                        prop(kCCBPropTypeFontTTF, "titleTTF|1", cachedString("Helvetica")),
                        prop(kCCBPropTypeFloatScale, "titleTTFSize|1", floatScale(18, kCCBScaleTypeAbsolute))}};
    for (const char* state : {"backgroundSpriteFrame|1", "backgroundSpriteFrame|2", "backgroundSpriteFrame|3"})
    {
        button.properties.push_back(prop(kCCBPropTypeSpriteFrame, state, cachedStrings("", "res/frame.png")));
    }
    button.properties.push_back(prop(kCCBPropTypeSize, "preferedSize", size(120, 40, kCCBSizeTypeAbsolute)));
    return button;
}

CCBNodeSpec placeholderOf(const std::string& file, float x, float y)
{
    return CCBNodeSpec{"CCBFile",
                       {prop(kCCBPropTypePosition, "position", position(x, y, kCCBPositionTypeRelativeBottomLeft)),
                        prop(kCCBPropTypeCCBFile, "ccbFile", cachedString(file))}};
}

// A shop item: a nine-slice background, an icon, its name and price, and, when buyable, a
// button with a background for each state.
CCBNodeSpec shopItem(const std::function<CCBNodeSpec(const std::string&, const std::string&, float, float)>& labelOf,
                     bool button)
{
    CCBNodeSpec item{"CCNode", {prop(kCCBPropTypeSize, "contentSize", size(140, 180, kCCBSizeTypeAbsolute))}};
    item.children = {panelOf(140, 180),
                     CCBNodeSpec{"CCSprite", {prop(kCCBPropTypeSpriteFrame, "displayFrame", cachedStrings("", "res/frame.png"))}},
                     labelOf("Golden sword of the north", "Helvetica", 16, 130), labelOf("12,500", "Helvetica", 20, 0)};
    if (button)
    {
        item.children.push_back(buttonOf("Buy"));
    }
    return item;
}

std::vector<uint8_t> HonestLayoutBudget::shopDocument(const std::string& itemFile, const CCBNodeSpec& item, int items)
{
    writeLayout(itemFile + ".ccbi", documentOf(item));
    CCBNodeSpec root{"CCNode"};
    for (int i = 0; i < items; ++i)
    {
        root.children.push_back(placeholderOf(itemFile, static_cast<float>(i % 5 * 150), static_cast<float>(i / 5 * 190)));
    }
    return documentOf(root);
}

std::vector<uint8_t> HonestLayoutBudget::resultsDocument()
{
    CCBNodeSpec row{"CCNode",
                    {prop(kCCBPropTypePosition, "position", position(0, 0, kCCBPositionTypeRelativeBottomLeft)),
                     prop(kCCBPropTypeScaleLock, "scale", scaleLock(1, 1, kCCBScaleTypeAbsolute))}};
    row.extraCount = 2;
    row.children = {editorLabel("Enemies defeated", "Helvetica", 20, 0), glyphLabelOf(6), panelOf(300, 28)};
    animateAll(row, {"scale", "opacity"}, 1, 10);
    writeLayout("row.ccbi", documentWith(row, sequencesOf(1, 1), 0));
    CCBNodeSpec root{"CCNode"};
    for (int i = 0; i < 10; ++i)
    {
        CCBNodeSpec placeholder = placeholderOf("row", 0, 0);
        placeholder.properties.push_back(
            prop(kCCBPropTypePosition, "position", position(20, static_cast<float>(30 * i), kCCBPositionTypeRelativeBottomLeft)));
        placeholder.properties.push_back(prop(kCCBPropTypeScaleLock, "scale", scaleLock(1.2f, 1.2f, kCCBScaleTypeAbsolute)));
        placeholder.extraCount = 2;
        root.children.push_back(placeholder);
    }
    return documentOf(root);
}

std::vector<uint8_t> HonestLayoutBudget::nestedDocument()
{
    std::vector<uint8_t> document;
    for (int level = 5; level >= 1; --level)
    {
        CCBNodeSpec root{"CCLayerColor", {prop(kCCBPropTypeSize, "contentSize", size(400, 300, kCCBSizeTypeAbsolute))}};
        root.children = {panelOf(400, 300), editorLabel("Level " + std::to_string(level), "Helvetica", 24, 0),
                         glyphLabelOf(200)};
        if (level < 5)
        {
            root.children.push_back(placeholderOf("level" + std::to_string(level + 1), 10, 10));
        }
        animateAll(root, {"opacity", "scale"}, 1, 100);
        document = documentWith(root, sequencesOf(1, 10), 0);
        writeLayout("level" + std::to_string(level) + ".ccbi", document);
    }
    return document;
}

CCBNodeSpec particlesOf(int count)
{
    return CCBNodeSpec{"CCParticleSystemQuad",
                       {prop(kCCBPropTypeInteger, "totalParticles", integer(count)),
                        prop(kCCBPropTypeFloat, "emissionRate", floatValue(static_cast<float>(count) / 2)),
                        prop(kCCBPropTypeFloat, "duration", floatValue(-1))}};
}

// A bitmap-font label of that many glyphs whose colour, opacity and scale timelines of 100
// keyframes play together.
std::vector<uint8_t> animatedGlyphLabelDocument(int glyphs)
{
    CCBNodeSpec label = glyphLabelOf(glyphs);
    animateAll(label, {"color", "opacity", "scale"}, 1, 100);
    return documentWith(rootOf({label}), sequencesOf(1, 10), 0);
}

// A dimmed layer (which passes no opacity on) fading in each of five timelines over that many
// bitmap-font labels of 2,000 glyphs.
CCBNodeSpec fadingLayerOver(int labels)
{
    CCBNodeSpec root{"CCLayerColor", {prop(kCCBPropTypeByte, "opacity", byte(160))}};
    root.children.assign(static_cast<size_t>(labels), glyphLabelOf(2000));
    for (int s = 0; s < 5; ++s)
    {
        root.timelines.push_back(CCBTimelineSpec{s, {animated("opacity", 100)}});
    }
    return root;
}

TEST_F(HonestLayoutBudget, ScreensAGameShipsReadWithinFourFifthsOfTheBudget)
{
    CCBNodeSpec tiles{"CCLayerColor", {}, std::vector<CCBNodeSpec>(64, panelOf(56, 36))};
    animateAll(tiles, {"scale", "opacity"}, 1, 100);
    CCBNodeSpec buttons{"CCNode"};
    CCBNodeSpec menu{"CCMenu"};
    for (int i = 0; i < 100; ++i)
    {
        buttons.children.push_back(buttonOf("Level " + std::to_string(i + 1)));
        menu.children.push_back(CCBNodeSpec{
            "CCMenuItemImage",
            {prop(kCCBPropTypeSpriteFrame, "normalSpriteFrame", cachedStrings("", "res/frame.png")),
             prop(kCCBPropTypeSpriteFrame, "selectedSpriteFrame", cachedStrings("", "res/frame.png")),
             prop(kCCBPropTypeSpriteFrame, "disabledSpriteFrame", cachedStrings("", "res/frame.png"))}});
    }
    const struct
    {
        const char* name;
        std::vector<uint8_t> document;
    } cases[] = {
        {"a dialog of forty labels, five timelines of 100 keyframes on every node",
         documentWith(dialogOf(textLastLabel, 100), sequencesOf(5, 10), 0)},
        {"the dialog with its labels' text first", documentWith(dialogOf(editorLabel, 100), sequencesOf(5, 10), 0)},
        {"a shop of 200 sub-document items", shopDocument("item", shopItem(textLastLabel, false), 200)},
        {"a shop of 200 sub-document items with their labels' text first",
         shopDocument("editor_item", shopItem(editorLabel, false), 200)},
        {"a results panel of ten rows placed and scaled again by their placeholders", resultsDocument()},
        {"particle systems of 1,000, 2,500, 5,000 and 16,384",
         documentOf(rootOf({particlesOf(1000), particlesOf(2500), particlesOf(5000), particlesOf(16384)}))},
        {"a bitmap-font label of 2,000 glyphs, colour, opacity and scale timelines at once",
         animatedGlyphLabelDocument(2000)},
        {"a layer fading in five timelines over a label of 2,000 glyphs",
         documentWith(fadingLayerOver(1), sequencesOf(5, 10), 0)},
        {"a label of 8,000 ideographs at 12 px",
         documentOf(rootOf({textLastLabel(dialogText(1, 8000, 0), "WenQuanYi Micro Hei", 12, 600)}))},
        {"sub-documents nested five deep, each fading in", nestedDocument()},
        {"100 control buttons with a nine-slice background per state", documentOf(buttons)},
        {"a menu of 100 image items of three frames", documentOf(rootOf({menu}))},
        {"a tile of 64 nine-slice panels scaled and faded by a timeline", documentWith(tiles, sequencesOf(1, 10), 0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        expectReadWithinShare(c.name, c.document);
    }
}

// A read's budget is its own: a screen read ten times reads each time, charged what the first
// read was but for the font faces it opens.
TEST_F(HonestLayoutBudget, EachReadOfADocumentHasItsOwnBudget)
{
    const unsigned long long loadsBefore = CCImageTextRenderer::glyphsLoaded();
    const double first =
        expectReadWithinShare("read 1", documentWith(dialogOf(textLastLabel, 100), sequencesOf(5, 10), 0));
    // Which faces a read opens depends on those earlier reads left open, at most one for each
    // label, and so do the glyphs it loads: at most those of its text, which the first read loaded.
    const double faces = 40.0 * CCBReader::kRenderBytesPerFaceOpened / CCBReader::kMaxNodeCostBytes;
    const double loads = static_cast<double>(CCImageTextRenderer::glyphsLoaded() - loadsBefore) *
                         CCBReader::kRenderBytesPerGlyphLoaded / CCBReader::kMaxNodeCostBytes;
    for (int read = 2; read <= 10; ++read)
    {
        EXPECT_NEAR(first, expectReadWithinShare("read " + std::to_string(read)), faces + loads);
    }
}

// A screen of the tables below: its name and its document.
struct Screen
{
    std::string name;
    std::vector<uint8_t> document;
};

// Twenty labels of 1,000 characters written as the editor writes them, text first.
std::vector<Screen> textFirstScreens()
{
    std::vector<Screen> screens;
    for (float fontSize : {12.0f, 20.0f})
    {
        screens.push_back({"twenty labels of 1,000 characters at " + std::to_string(static_cast<int>(fontSize)) +
                               " px, text first",
                           documentOf(rootOf(std::vector<CCBNodeSpec>(
                               20, editorLabel(wordsOf('a', 1000), "Helvetica", fontSize, 600))))});
    }
    return screens;
}

// Twenty labels of 1,000 characters translated: ideographs and Arabic letters.
std::vector<Screen> translatedScreens()
{
    auto twentyLabelsOf = [](const std::string& text, const char* font) {
        return documentOf(rootOf(std::vector<CCBNodeSpec>(20, textLastLabel(text, font, 20, 600))));
    };
    return {{"twenty labels of 1,000 ideographs at 20 px", twentyLabelsOf(dialogText(1, 1000, 3), "WenQuanYi Micro Hei")},
            {"twenty labels of 1,000 Arabic letters at 20 px", twentyLabelsOf(dialogText(2, 1000, 0), "Helvetica")}};
}

// The editor writes a TTF label's text before its font, size, box and alignment, and each of
// those renders the whole text again: a screen of long labels written so is charged four to
// five renders a label.
TEST_F(HonestLayoutBudget, TTFLabelsWrittenTextFirstReadWithinTheBudget)
{
    std::vector<Screen> cases = textFirstScreens();
    cases.push_back({"a label of 8,000 characters at 20 px, text first",
                     documentOf(rootOf({editorLabel(wordsOf('a', 8000), "Helvetica", 20, 600)}))});
    cases.push_back(
        {"a shop of 300 sub-document items, text first", shopDocument("editor_item", shopItem(editorLabel, false), 300)});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        expectReadWithinShare(c.name, c.document);
    }
}

// Text is charged by the characters a render lays out, not their UTF-8 bytes (an ideograph
// is three, an Arabic letter two): the same screen translated reads (76% in ideographs, 50%
// in Arabic; refused and 81% when charged by the byte).
TEST_F(HonestLayoutBudget, TranslatedLabelsReadWithinTheBudget)
{
    for (const auto& c : translatedScreens())
    {
        SCOPED_TRACE(c.name);
        expectReadWithinShare(c.name, c.document);
    }
}

// A buyable shop item's button makes a nine-slice sprite of ten nodes for each state's
// background: 200 items make some 10,000 nodes (20%; past a node budget of 8,192).
TEST_F(HonestLayoutBudget, AShopOfTwoHundredItemsWithThreeStateButtonsReads)
{
    expectReadWithinShare("a shop of 200 items with a three-state buy button",
                          shopDocument("item", shopItem(textLastLabel, true), 200));
}

// Colour, opacity and scale timelines of 100 keyframes on a label of 8,000 glyphs, each
// priced at what its touch of a glyph costs (61%; 82% with a colour priced as an opacity
// and a scale's layout as a text's).
TEST_F(HonestLayoutBudget, ALabelOfEightThousandGlyphsWithThreeTimelinesAtOnceReads)
{
    expectReadWithinShare("a bitmap-font label of 8,000 glyphs, colour, opacity and scale timelines at once",
                          animatedGlyphLabelDocument(8000));
}

// A layer's opacity reaches no node below it (it passes none on), yet each keyframe of it is
// charged as touching every glyph below: a dimmed layer fading in five timelines over four
// labels of 2,000 glyphs is refused.
TEST_F(HonestLayoutBudget, ALayerPassingNoOpacityOnFadesOverLongLabels)
{
    writeLayout("screen.ccbi", documentWith(fadingLayerOver(1), sequencesOf(5, 10), 0));
    std::vector<std::string> lines;
    CCLayerColor* layer = dynamic_cast<CCLayerColor*>(readFile("screen", &lines));
    ASSERT_NE(nullptr, layer);
    CCNode* label = static_cast<CCNode*>(layer->getChildren()->objectAtIndex(0));
    CCRGBAProtocol* glyph = dynamic_cast<CCRGBAProtocol*>(label->getChildren()->objectAtIndex(0));
    ASSERT_NE(nullptr, glyph);
    layer->setOpacity(0);
    EXPECT_EQ(255, glyph->getDisplayedOpacity());
    CCDirector::sharedDirector()->getActionManager()->removeAllActions();
    CCPoolManager::sharedPoolManager()->pop();
    expectReadWithinShare("a layer fading in five timelines over four labels of 2,000 glyphs",
                          documentWith(fadingLayerOver(4), sequencesOf(5, 10), 0));
}

// Read in the editor's order, a TTF label renders its text once, with its font, size, box and
// alignments, and ends as the same label written text last: no one-line render of the whole
// text before its box is set.
TEST_F(HonestLayoutBudget, ALabelWrittenTextFirstRendersOnceAsWrittenTextLast)
{
    const std::string text = wordsOf('a', 8000);
    struct Read
    {
        unsigned long long charactersLaidOut;
        std::string string, font;
        float fontSize;
        CCSize dimensions, contentSize, textureSize;
        int hAlignment, vAlignment;
    };
    auto readLabel = [&](const CCBNodeSpec& spec) {
        writeLayout("screen.ccbi", documentOf(rootOf({spec})));
        const unsigned long long before = CCLabelTTF::textLaidOut().characters;
        std::vector<std::string> lines;
        CCNode* root = readFile("screen", &lines);
        EXPECT_TRUE(lines.empty()) << lines[0];
        Read read{};
        read.charactersLaidOut = CCLabelTTF::textLaidOut().characters - before;
        if (!root || root->getChildrenCount() != 1)
        {
            ADD_FAILURE() << "not read";
            return read;
        }
        CCLabelTTF* label = static_cast<CCLabelTTF*>(root->getChildren()->objectAtIndex(0));
        read.string = label->getString();
        read.font = label->getFontName();
        read.fontSize = label->getFontSize();
        read.dimensions = label->getDimensions();
        read.contentSize = label->getContentSize();
        read.textureSize = label->getTexture()->getContentSize();
        read.hAlignment = label->getHorizontalAlignment();
        read.vAlignment = label->getVerticalAlignment();
        CCPoolManager::sharedPoolManager()->pop();
        return read;
    };
    const Read first = readLabel(editorLabel(text, "Helvetica", 20, 600));
    const Read last = readLabel(textLastLabel(text, "Helvetica", 20, 600));
    EXPECT_EQ(text.size(), first.charactersLaidOut);
    EXPECT_EQ(last.charactersLaidOut, first.charactersLaidOut);
    EXPECT_EQ(text, first.string);
    EXPECT_EQ(last.font, first.font);
    EXPECT_EQ(20.0f, first.fontSize);
    EXPECT_EQ(600.0f, first.dimensions.width);
    EXPECT_TRUE(first.contentSize.equals(last.contentSize));
    EXPECT_TRUE(first.textureSize.equals(last.textureSize));
    EXPECT_GT(first.textureSize.height, 13.0f);
    EXPECT_EQ(kCCTextAlignmentCenter, first.hAlignment);
    EXPECT_EQ(kCCVerticalTextAlignmentCenter, first.vAlignment);
}

// A translation's text: the language's sentences in turn from the offset, cut to that many
// characters (code points, a combining mark or a vowel sign each).
std::string translatedText(const std::vector<std::string>& sentences, int characters, int offset)
{
    std::vector<std::string> cycle;
    for (const std::string& sentence : sentences)
    {
        for (const char byte : sentence + " ")
        {
            if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80)
            {
                cycle.emplace_back();
            }
            cycle.back() += byte;
        }
    }
    std::string text;
    for (int i = 0; i < characters; ++i)
    {
        text += cycle[static_cast<size_t>(offset + i) % cycle.size()];
    }
    return text;
}

// The same quest text in each language the game ships, with the font its translation names.
struct Translation
{
    const char* language;
    const char* font;
    std::vector<std::string> sentences;
};

const std::vector<Translation>& translations()
{
    static const std::vector<Translation> kTranslations = {
        {"Japanese", "WenQuanYi Micro Hei",
         {"勇者よ、北の山に眠る古代の剣を探し出し、魔王の軍勢から村を守ってください。",
          "報酬として金貨五百枚と伝説の盾を差し上げます。",
          "ギルドの掲示板には新しい依頼が届いています。準備ができたら出発しましょう。"}},
        {"Korean", "WenQuanYi Micro Hei",
         {"용사여, 북쪽 산에 잠든 고대의 검을 찾아 마왕의 군대로부터 마을을 지켜 주십시오.",
          "보상으로 금화 오백 개와 전설의 방패를 드리겠습니다.",
          "길드 게시판에 새로운 의뢰가 도착했습니다. 준비가 되면 출발합시다."}},
        {"Thai", "Helvetica",
         {"ผู้กล้า จงออกตามหาดาบโบราณที่หลับใหลอยู่บนภูเขาทางเหนือ และปกป้องหมู่บ้านจากกองทัพของจอมมาร",
          "รางวัลคือเหรียญทองห้าร้อยเหรียญและโล่ในตำนาน", "มีภารกิจใหม่มาถึงกระดานประกาศของกิลด์ เมื่อพร้อมแล้วก็ออกเดินทางกันเถอะ"}},
        {"Hindi", "Lohit Devanagari",
         {"हे वीर, उत्तर के पहाड़ में सोई प्राचीन तलवार को खोजो और गाँव को राक्षसों की सेना से बचाओ।",
          "इनाम में पाँच सौ सोने के सिक्के और महान ढाल मिलेगी।",
          "गिल्ड के सूचना पट पर नए काम आए हैं। तैयार हो जाओ तो चल पड़ो।"}},
        {"Arabic with diacritics", "Helvetica",
         {"أَيُّهَا الْبَطَلُ، ابْحَثْ عَنِ السَّيْفِ الْقَدِيمِ النَّائِمِ فِي الْجَبَلِ الشَّمَالِيِّ، وَاحْمِ الْقَرْيَةَ مِنْ جَيْشِ الشَّيْطَانِ.",
          "سَتَنَالُ خَمْسَمِائَةِ قِطْعَةٍ ذَهَبِيَّةٍ وَالدِّرْعَ الْأُسْطُورِيَّ مُكَافَأَةً لَكَ.",
          "وَصَلَتْ مَهَامُّ جَدِيدَةٌ إِلَى لَوْحَةِ النِّقَابَةِ، فَانْطَلِقْ حِينَ تَكُونُ مُسْتَعِدًّا."}},
        {"Russian", "Helvetica",
         {"Герой, найди древний меч, спящий в северных горах, и защити деревню от армии тёмного властелина.",
          "В награду ты получишь пятьсот золотых монет и легендарный щит.",
          "На доске гильдии появились новые задания. Когда будешь готов, отправляйся в путь."}},
    };
    return kTranslations;
}

// A control button as the editor writes it: a title, font, size, colour and nine-slice
// background for each of its three states.
CCBNodeSpec threeStateButtonOf(const std::string& title, const std::string& font)
{
    CCBNodeSpec button{"CCControlButton"};
    for (const char* state : {"|1", "|2", "|3"})
    {
        button.properties.push_back(prop(kCCBPropTypeString, std::string("title") + state, cachedString(title)));
    }
    for (const char* state : {"|1", "|2", "|3"})
    {
        button.properties.push_back(prop(kCCBPropTypeFontTTF, std::string("titleTTF") + state, cachedString(font)));
    }
    for (const char* state : {"|1", "|2", "|3"})
    {
        button.properties.push_back(
            prop(kCCBPropTypeFloatScale, std::string("titleTTFSize") + state, floatScale(18, kCCBScaleTypeAbsolute)));
    }
    button.properties.push_back(prop(kCCBPropTypeSize, "preferedSize", size(220, 44, kCCBSizeTypeAbsolute)));
    for (const char* state : {"|1", "|2", "|3"})
    {
        button.properties.push_back(
            prop(kCCBPropTypeSpriteFrame, std::string("backgroundSpriteFrame") + state, cachedStrings("", "res/frame.png")));
    }
    for (const char* state : {"|1", "|2", "|3"})
    {
        button.properties.push_back(prop(kCCBPropTypeColor3, std::string("titleColor") + state, color3(255, 240, 200)));
    }
    return button;
}

// A shop of 300 sub-document items, each a nine-slice background, an icon, its name and price
// and a buy button of three states, in English and as translated; and priced in a bitmap font,
// with and without the button.
TEST_F(HonestLayoutBudget, AShopOfThreeHundredItemsWithThreeStateButtonsReads)
{
    const Translation& japanese = translations()[0];
    auto itemOf = [](const std::string& name, const CCBNodeSpec& price, const std::string& buy, const std::string& font) {
        CCBNodeSpec item{"CCNode", {prop(kCCBPropTypeSize, "contentSize", size(140, 180, kCCBSizeTypeAbsolute))}};
        item.children = {panelOf(140, 180),
                         CCBNodeSpec{"CCSprite", {prop(kCCBPropTypeSpriteFrame, "displayFrame", cachedStrings("", "res/frame.png"))}},
                         editorLabel(name, font, 16, 130), price};
        if (!buy.empty())
        {
            item.children.push_back(threeStateButtonOf(buy, font));
        }
        return item;
    };
    const std::string sword = "Golden sword of the north";
    const struct
    {
        const char* name;
        std::string file;
        CCBNodeSpec item;
    } cases[] = {
        {"a shop of 300 items with a three-state buy button", "item",
         itemOf(sword, editorLabel("12,500", "Helvetica", 20, 0), "Buy", "Helvetica")},
        {"a shop of 300 items with a three-state buy button, in Japanese", "item_ja",
         itemOf(translatedText(japanese.sentences, 12, 0), editorLabel("12,500", japanese.font, 20, 0), "購入する",
                japanese.font)},
        {"a shop of 300 items priced in a bitmap font", "priced_item", itemOf(sword, glyphLabelOf(6), "", "Helvetica")},
        {"a shop of 300 items priced in a bitmap font with a three-state buy button", "buyable_item",
         itemOf(sword, glyphLabelOf(6), "Buy", "Helvetica")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        expectReadWithinShare(c.name, shopDocument(c.file, c.item, 300));
    }
}

// A button read with its records in one order or another ends as its setters make it applied
// in the record's order: the same titles, fonts, sizes, colours, labels, backgrounds, anchors
// and places, and the same size, which the button takes from the title label it measured last.
// In the editor's order (each state's title, then fonts, sizes, preferred size, backgrounds and
// colours) it renders each state's title once; a font's or a size's record coming when no other
// lays the button out after it (the normal state's size last, each state's title, font and size
// in turn) still leaves the button measured as its setters left it.
TEST_F(HonestLayoutBudget, AButtonEndsAsItsSettersMakeItInRecordOrderRenderingEachTitleOnceInTheEditors)
{
    const CCControlState states[] = {CCControlStateNormal, CCControlStateHighlighted, CCControlStateDisabled};
    const char* const suffixes[] = {"|1", "|2", "|3"};
    const std::string titles[] = {"Buy the golden sword", "Buying...", "Sold out"};
    const char* const fonts[] = {"Helvetica", "Courier", "Times New Roman"};
    const float sizes[] = {28, 22, 14};
    const ccColor3B colours[] = {{255, 240, 200}, {10, 20, 30}, {90, 90, 90}};
    // Each property as the record writes it and as the setter it stands for.
    struct Step
    {
        CCBPropertySpec property;
        std::function<void(CCControlButton*)> set;
    };
    auto title = [&](int i) {
        return Step{prop(kCCBPropTypeString, std::string("title") + suffixes[i], cachedString(titles[i])),
                    [&, i](CCControlButton* b) { b->setTitleForState(CCString::create(titles[i]), states[i]); }};
    };
    auto font = [&](int i) {
        return Step{prop(kCCBPropTypeFontTTF, std::string("titleTTF") + suffixes[i], cachedString(fonts[i])),
                    [&, i](CCControlButton* b) { b->setTitleTTFForState(fonts[i], states[i]); }};
    };
    auto fontSize = [&](int i) {
        return Step{
            prop(kCCBPropTypeFloatScale, std::string("titleTTFSize") + suffixes[i], floatScale(sizes[i], kCCBScaleTypeAbsolute)),
            [&, i](CCControlButton* b) { b->setTitleTTFSizeForState(sizes[i], states[i]); }};
    };
    auto background = [&](int i) {
        return Step{prop(kCCBPropTypeSpriteFrame, std::string("backgroundSpriteFrame") + suffixes[i],
                         cachedStrings("", "res/frame.png")),
                    [&, i](CCControlButton* b) {
                        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage("res/frame.png");
                        b->setBackgroundSpriteFrameForState(CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, 32, 32)),
                                                            states[i]);
                    }};
    };
    auto colour = [&](int i) {
        return Step{prop(kCCBPropTypeColor3, std::string("titleColor") + suffixes[i],
                         color3(colours[i].r, colours[i].g, colours[i].b)),
                    [&, i](CCControlButton* b) { b->setTitleColorForState(colours[i], states[i]); }};
    };
    const Step preferredSize{prop(kCCBPropTypeSize, "preferedSize", size(220, 44, kCCBSizeTypeAbsolute)),
                             [](CCControlButton* b) { b->setPreferredSize(CCSize(220, 44)); }};
    const Step labelAnchor{prop(kCCBPropTypePoint, "labelAnchorPoint", point(0, 1)),
                           [](CCControlButton* b) { b->setLabelAnchorPoint(CCPoint(0, 1)); }};
    const Step disabled{prop(kCCBPropTypeCheck, "enabled", check(false)), [](CCControlButton* b) { b->setEnabled(false); }};
    const Step selected{prop(kCCBPropTypeCheck, "selected", check(true)), [](CCControlButton* b) { b->setSelected(true); }};
    const Step contentSize{prop(kCCBPropTypeSize, "contentSize", size(50, 30, kCCBSizeTypeAbsolute)),
                           [](CCControlButton* b) { b->setContentSize(CCSize(50, 30)); }};
    // The records of each kind for the three states, kind after kind.
    auto each = [](const std::vector<std::function<Step(int)>>& kinds) {
        std::vector<Step> steps;
        for (const auto& kind : kinds)
        {
            for (int i = 0; i < 3; ++i)
            {
                steps.push_back(kind(i));
            }
        }
        return steps;
    };
    auto concat = [](std::vector<Step> a, const std::vector<Step>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<Step> editorOrder =
        concat(concat(each({title, font, fontSize}), {preferredSize}), each({background, colour}));
    const struct
    {
        const char* name;
        std::vector<Step> steps;
        bool editorOrder;
    } cases[] = {
        {"in the editor's order", editorOrder, true},
        {"in the editor's order without a preferred size or backgrounds", each({title, font, fontSize, colour}), true},
        {"disabled, in the editor's order", concat({disabled}, editorOrder), true},
        {"disabled, in the editor's order without a preferred size or backgrounds",
         concat({disabled}, each({title, font, fontSize, colour})), true},
        {"fonts and sizes before titles",
         concat(concat(each({font, fontSize}), {preferredSize}), each({background, colour, title})), false},
        {"the normal state's title, font and size, the size last", {title(0), font(0), fontSize(0)}, false},
        {"the normal state's title, font, size, colour and preferred size",
         {title(0), font(0), fontSize(0), colour(0), preferredSize}, false},
        {"each state's title, font and size in turn",
         {title(0), font(0), fontSize(0), title(1), font(1), fontSize(1), title(2), font(2), fontSize(2)}, false},
        {"each state's title, then fonts and sizes state by state",
         {title(0), title(1), title(2), font(0), fontSize(0), font(1), fontSize(1), font(2), fontSize(2)}, false},
        {"the label anchored first", concat({labelAnchor}, each({title, font, fontSize})), false},
        {"the label anchored after the sizes", concat(each({title, font, fontSize}), {labelAnchor}), false},
        {"a size given before the content size", concat(each({title, font, fontSize}), {contentSize}), false},
        {"disabled after the sizes", concat(each({title, font, fontSize}), {disabled}), false},
        {"selected after the sizes", concat(each({title, font, fontSize}), {selected}), false},
        {"disabled first, the normal state's title, font and size only", {disabled, title(0), font(0), fontSize(0)}, false},
        {"disabled first, the highlighted state's title, font and size only",
         {disabled, title(1), font(1), fontSize(1)}, false},
        {"disabled first, its own title and font, then the normal state's size, colour and background",
         {disabled, title(2), title(0), font(2), fontSize(0), colour(0), background(0)}, false},
        {"disabled first, its own title and background", {disabled, title(2), background(2), title(0)}, false},
        {"disabled first, its own title, the normal state's title and font, then its own colour",
         {disabled, title(2), title(0), font(0), colour(2)}, false},
        {"disabled first, its own title and colour, then the normal state's font and size",
         {disabled, title(2), title(0), colour(2), font(0), fontSize(0)}, false},
        {"the highlighted state's font and size, then the normal state's",
         {title(0), title(1), font(1), fontSize(1), font(0), fontSize(0)}, false},
        {"the normal state's colour and background after its size, then its size again",
         {title(0), font(0), fontSize(0), colour(0), background(0), fontSize(2), fontSize(0)}, false},
        {"the highlighted and disabled states' sizes before their own fonts, which size the normal state's label",
         {title(0), fontSize(1), font(1), fontSize(2), font(2)}, false},
    };
    auto sameColour = [](const ccColor3B& a, const ccColor3B& b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    auto text = [](const CCSize& s) { return std::to_string(s.width) + " x " + std::to_string(s.height); };
    auto expectSameButton = [&](CCControlButton* read, CCControlButton* set) {
        EXPECT_TRUE(read->getPreferredSize().equals(set->getPreferredSize()));
        EXPECT_TRUE(read->getContentSize().equals(set->getContentSize()))
            << text(read->getContentSize()) << " against " << text(set->getContentSize());
        EXPECT_EQ(set->getState(), read->getState());
        EXPECT_TRUE(read->getLabelAnchorPoint().equals(set->getLabelAnchorPoint()));
        EXPECT_STREQ(set->getCurrentTitle() ? set->getCurrentTitle()->getCString() : "",
                     read->getCurrentTitle() ? read->getCurrentTitle()->getCString() : "");
        for (CCNode* shown : {static_cast<CCNode*>(nullptr), static_cast<CCNode*>(set->getBackgroundSprite())})
        {
            CCNode* readNode = shown ? static_cast<CCNode*>(read->getBackgroundSprite()) : read->getTitleLabel();
            CCNode* setNode = shown ? shown : set->getTitleLabel();
            SCOPED_TRACE(shown ? "the background shown" : "the title label shown");
            ASSERT_EQ(nullptr == setNode, nullptr == readNode);
            if (!setNode)
            {
                continue;
            }
            EXPECT_EQ(setNode->getParent() != nullptr, readNode->getParent() != nullptr);
            EXPECT_EQ(setNode->isVisible(), readNode->isVisible());
            EXPECT_TRUE(readNode->getContentSize().equals(setNode->getContentSize()))
                << text(readNode->getContentSize()) << " against " << text(setNode->getContentSize());
            EXPECT_TRUE(readNode->getPosition().equals(setNode->getPosition()));
            EXPECT_TRUE(readNode->getAnchorPoint().equals(setNode->getAnchorPoint()));
        }
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(suffixes[i]);
            CCString* readTitle = read->getTitleForState(states[i]);
            CCString* setTitle = set->getTitleForState(states[i]);
            EXPECT_STREQ(setTitle ? setTitle->getCString() : "(none)", readTitle ? readTitle->getCString() : "(none)");
            EXPECT_STREQ(set->getTitleTTFForState(states[i]), read->getTitleTTFForState(states[i]));
            EXPECT_EQ(set->getTitleTTFSizeForState(states[i]), read->getTitleTTFSizeForState(states[i]));
            EXPECT_TRUE(sameColour(read->getTitleColorForState(states[i]), set->getTitleColorForState(states[i])));
            CCLabelTTF* readLabel = dynamic_cast<CCLabelTTF*>(read->getTitleLabelForState(states[i]));
            CCLabelTTF* setLabel = dynamic_cast<CCLabelTTF*>(set->getTitleLabelForState(states[i]));
            ASSERT_NE(nullptr, readLabel);
            ASSERT_NE(nullptr, setLabel);
            EXPECT_STREQ(setLabel->getString(), readLabel->getString());
            EXPECT_STREQ(setLabel->getFontName(), readLabel->getFontName());
            EXPECT_EQ(setLabel->getFontSize(), readLabel->getFontSize());
            EXPECT_TRUE(readLabel->getContentSize().equals(setLabel->getContentSize()));
            EXPECT_TRUE(readLabel->getTexture()->getContentSize().equals(setLabel->getTexture()->getContentSize()));
            EXPECT_TRUE(sameColour(readLabel->getColor(), setLabel->getColor()));
            EXPECT_TRUE(readLabel->getAnchorPoint().equals(setLabel->getAnchorPoint()));
            EXPECT_TRUE(readLabel->getPosition().equals(setLabel->getPosition()));
            EXPECT_EQ(setLabel->isVisible(), readLabel->isVisible());
            CCScale9Sprite* readBackground = read->getBackgroundSpriteForState(states[i]);
            CCScale9Sprite* setBackground = set->getBackgroundSpriteForState(states[i]);
            ASSERT_EQ(nullptr == setBackground, nullptr == readBackground);
            if (setBackground)
            {
                EXPECT_TRUE(readBackground->getContentSize().equals(setBackground->getContentSize()));
                EXPECT_TRUE(readBackground->getPreferredSize().equals(setBackground->getPreferredSize()));
            }
        }
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        unsigned long long laidOut = 0;
        CCControlButton* read = dynamic_cast<CCControlButton*>(readOneNode("CCControlButton", c.steps, &laidOut));
        ASSERT_NE(nullptr, read);
        if (c.editorOrder)
        {
            EXPECT_EQ(titles[0].size() + titles[1].size() + titles[2].size(), laidOut);
        }
        CCControlButton* set = CCControlButton::create();
        for (const Step& step : c.steps)
        {
            step.set(set);
        }
        expectSameButton(read, set);
        CCPoolManager::sharedPoolManager()->pop();
    }
}

// A TTF label read with its records in one order or another ends as its setters make it applied
// in the record's order: the same text, font, size, box, alignments, colour, opacity, blending,
// anchor and place, and the same size, which each render of its text gives it and a content
// size record replaces until the next render; drawn, the same pixels. In the editor's order
// (the node's own records, then its text, font, size, box and alignments, then its colour,
// opacity and blending) it renders its text once, and in no order more often than its setters.
TEST_F(HonestLayoutBudget, ALabelEndsAsItsSettersMakeItInRecordOrderRenderingItsTextOnceInTheEditors)
{
    const std::string text = "Buy the golden sword of the north";
    // Each property as the record writes it and as the setter it stands for.
    struct Step
    {
        CCBPropertySpec property;
        std::function<void(CCLabelTTF*)> set;
    };
    auto showing = [](const std::string& value) {
        return Step{prop(kCCBPropTypeText, "string", cachedString(value)),
                    [value](CCLabelTTF* l) { l->setString(value.c_str()); }};
    };
    auto font = [](const std::string& name) {
        return Step{prop(kCCBPropTypeFontTTF, "fontName", cachedString(name)),
                    [name](CCLabelTTF* l) { l->setFontName(name.c_str()); }};
    };
    auto fontSize = [](float value) {
        return Step{prop(kCCBPropTypeFloatScale, "fontSize", floatScale(value, kCCBScaleTypeAbsolute)),
                    [value](CCLabelTTF* l) { l->setFontSize(value); }};
    };
    auto box = [](float width, float height) {
        return Step{prop(kCCBPropTypeSize, "dimensions", size(width, height, kCCBSizeTypeAbsolute)),
                    [width, height](CCLabelTTF* l) { l->setDimensions(CCSize(width, height)); }};
    };
    auto contentSize = [](float width, float height) {
        return Step{prop(kCCBPropTypeSize, "contentSize", size(width, height, kCCBSizeTypeAbsolute)),
                    [width, height](CCLabelTTF* l) { l->setContentSize(CCSize(width, height)); }};
    };
    auto blend = [](GLenum source, GLenum destination) {
        return Step{prop(kCCBPropTypeBlendmode, "blendFunc", blendFunc(source, destination)),
                    [source, destination](CCLabelTTF* l) { l->setBlendFunc(ccBlendFunc{source, destination}); }};
    };
    const Step centred{prop(kCCBPropTypeIntegerLabeled, "horizontalAlignment", integer(kCCTextAlignmentCenter)),
                       [](CCLabelTTF* l) { l->setHorizontalAlignment(kCCTextAlignmentCenter); }};
    const Step bottom{prop(kCCBPropTypeIntegerLabeled, "verticalAlignment", integer(kCCVerticalTextAlignmentBottom)),
                      [](CCLabelTTF* l) { l->setVerticalAlignment(kCCVerticalTextAlignmentBottom); }};
    const Step place{prop(kCCBPropTypePosition, "position", position(240, 300, kCCBPositionTypeRelativeBottomLeft)),
                     [](CCLabelTTF* l) { l->setPosition(CCPoint(240, 300)); }};
    const Step anchor{prop(kCCBPropTypePoint, "anchorPoint", point(0, 1)),
                      [](CCLabelTTF* l) { l->setAnchorPoint(CCPoint(0, 1)); }};
    const Step ignoringAnchor{prop(kCCBPropTypeCheck, "ignoreAnchorPointForPosition", check(true)),
                              [](CCLabelTTF* l) { l->ignoreAnchorPointForPosition(true); }};
    const Step colour{prop(kCCBPropTypeColor3, "color", color3(250, 200, 40)),
                      [](CCLabelTTF* l) { l->setColor(ccc3(250, 200, 40)); }};
    const Step opacity{prop(kCCBPropTypeByte, "opacity", byte(180)), [](CCLabelTTF* l) { l->setOpacity(180); }};
    // The editor's blending, and one that draws otherwise.
    const Step editorsBlend = blend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const Step additive = blend(GL_SRC_ALPHA, GL_ONE);
    auto concat = [](std::vector<Step> a, const std::vector<Step>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<Step> look = {showing(text), font("Courier"), fontSize(22), box(150, 0), centred, bottom};
    const std::vector<Step> node = {place, contentSize(110, 24), anchor};
    const struct
    {
        const char* name;
        std::vector<Step> steps;
        bool editorOrder;
    } cases[] = {
        {"in the editor's order", concat(concat(node, look), {colour, opacity, editorsBlend}), true},
        {"in the editor's order, its anchor ignored", concat(concat(concat(node, {ignoringAnchor}), look), {colour}),
         true},
        {"in the editor's order, blending otherwise", concat(concat(node, look), {colour, opacity, additive}), true},
        {"the text before the content size", {showing(text), font("Courier"), fontSize(22), contentSize(7, 9)}, false},
        {"the content size after the text, then the box", {showing(text), contentSize(7, 9), box(150, 0)}, false},
        {"the box after the text and the content size",
         {showing(text), font("Courier"), contentSize(7, 9), box(150, 0), centred, bottom}, false},
        {"the font size last", {showing(text), font("Courier"), box(150, 0), contentSize(7, 9), fontSize(30)}, false},
        {"the content size after the text, then the font it has",
         {showing(text), contentSize(7, 9), font("Helvetica")}, false},
        {"the content size after the text, then its box again",
         {box(150, 0), showing(text), contentSize(7, 9), box(150, 0)}, false},
        {"the content size after the text, then the text again",
         {showing(text), contentSize(7, 9), showing("Sold out")}, false},
        {"the same text again after the content size", {showing(text), contentSize(7, 9), showing(text)}, false},
        {"its font again after the text and the content size",
         {font("Courier"), showing(text), contentSize(7, 9), font("Courier")}, false},
        {"the content size after an empty text", {showing(""), contentSize(7, 9), fontSize(30)}, false},
        {"anchored and its anchor ignored first, the content size last",
         concat(concat({anchor, ignoringAnchor}, look), {contentSize(7, 9)}), false},
        {"the content size, anchor and ignored anchor after the text",
         concat(look, {contentSize(7, 9), anchor, ignoringAnchor, place}), false},
        {"blending otherwise after the text", {showing(text), font("Courier"), additive, opacity}, false},
        {"blending otherwise after the text, then the font size", {showing(text), additive, fontSize(30)}, false},
    };
    auto sameColour = [](const ccColor3B& a, const ccColor3B& b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    auto sizeText = [](const CCSize& s) { return std::to_string(s.width) + " x " + std::to_string(s.height); };
    // The label alone, drawn where its place puts it on a cleared frame.
    auto drawn = [](CCLabelTTF* label) {
        TextureTest::usePixelProjection();
        TextureTest::clearSurface();
        label->visit();
        return readPixels(0, 0, 480, 480);
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        unsigned long long laidOut = 0;
        CCLabelTTF* read = dynamic_cast<CCLabelTTF*>(readOneNode("CCLabelTTF", c.steps, &laidOut));
        ASSERT_NE(nullptr, read);
        CCLabelTTF* set = CCLabelTTF::create();
        const unsigned long long setBefore = CCLabelTTF::textLaidOut().characters;
        for (const Step& step : c.steps)
        {
            step.set(set);
        }
        const unsigned long long setLaidOut = CCLabelTTF::textLaidOut().characters - setBefore;
        EXPECT_LE(laidOut, setLaidOut);
        if (c.editorOrder)
        {
            EXPECT_EQ(text.size(), laidOut);
        }
        EXPECT_STREQ(set->getString(), read->getString());
        EXPECT_STREQ(set->getFontName(), read->getFontName());
        EXPECT_EQ(set->getFontSize(), read->getFontSize());
        EXPECT_TRUE(read->getDimensions().equals(set->getDimensions()));
        EXPECT_EQ(set->getHorizontalAlignment(), read->getHorizontalAlignment());
        EXPECT_EQ(set->getVerticalAlignment(), read->getVerticalAlignment());
        EXPECT_TRUE(read->getContentSize().equals(set->getContentSize()))
            << sizeText(read->getContentSize()) << " against " << sizeText(set->getContentSize());
        EXPECT_TRUE(read->getTexture()->getContentSize().equals(set->getTexture()->getContentSize()));
        EXPECT_TRUE(read->getTextureRect().equals(set->getTextureRect()));
        EXPECT_TRUE(read->getOffsetPosition().equals(set->getOffsetPosition()));
        EXPECT_TRUE(read->getAnchorPoint().equals(set->getAnchorPoint()));
        EXPECT_TRUE(read->getAnchorPointInPoints().equals(set->getAnchorPointInPoints()));
        EXPECT_EQ(set->isIgnoreAnchorPointForPosition(), read->isIgnoreAnchorPointForPosition());
        EXPECT_TRUE(read->getPosition().equals(set->getPosition()));
        EXPECT_TRUE(sameColour(set->getColor(), read->getColor()));
        EXPECT_EQ(set->getOpacity(), read->getOpacity());
        EXPECT_EQ(set->isOpacityModifyRGB(), read->isOpacityModifyRGB());
        EXPECT_EQ(set->getBlendFunc().src, read->getBlendFunc().src);
        EXPECT_EQ(set->getBlendFunc().dst, read->getBlendFunc().dst);
        const RGBAImage readPixelsDrawn = drawn(read);
        const RGBAImage setPixelsDrawn = drawn(set);
        EXPECT_TRUE(readPixelsDrawn.pixels == setPixelsDrawn.pixels);
        if (c.editorOrder)
        {
            EXPECT_FALSE(allPixelsAre(setPixelsDrawn, 0, 0, 0, 0));
        }
        CCPoolManager::sharedPoolManager()->pop();
    }
}

// A menu of 100 three-state buttons, each titled with a line of 40 characters, in English
// and as translated.
TEST_F(HonestLayoutBudget, AMenuOfTranslatedThreeStateButtonsReads)
{
    std::vector<Translation> languages = {
        {"English", "Helvetica", {"Find the ancient sword that sleeps in the northern mountains and save the village."}}};
    languages.insert(languages.end(), translations().begin(), translations().end());
    for (const Translation& t : languages)
    {
        CCBNodeSpec menu{"CCNode"};
        for (int i = 0; i < 100; ++i)
        {
            menu.children.push_back(threeStateButtonOf(translatedText(t.sentences, 40, 11 * i), t.font));
        }
        const std::string name = std::string(t.language) + ": a menu of 100 three-state buttons titled in 40 characters";
        SCOPED_TRACE(name);
        expectReadWithinShare(name, documentOf(menu));
    }
}

// A panel's timelines each animating the same long bitmap-font label: only one of a
// document's sequences plays at a time.
TEST_F(HonestLayoutBudget, APanelOfTenTimelinesOverOneLongLabelReads)
{
    auto panelAnimating = [](int glyphs, const std::vector<std::string>& properties) {
        CCBNodeSpec label = glyphLabelOf(glyphs);
        for (int s = 0; s < 10; ++s)
        {
            CCBTimelineSpec timeline{s, {}};
            for (const std::string& property : properties)
            {
                timeline.properties.push_back(animated(property, 100));
            }
            label.timelines.push_back(timeline);
        }
        CCBNodeSpec panel{"CCNode", {}, {panelOf(600, 400), label}};
        return documentWith(panel, sequencesOf(10, 10), 0);
    };
    const struct
    {
        const char* name;
        std::vector<uint8_t> document;
    } cases[] = {
        {"ten timelines of a label of 2,000 glyphs, colour, opacity and scale in each",
         panelAnimating(2000, {"color", "opacity", "scale"})},
        {"ten timelines of a label of 8,000 glyphs, colour in each", panelAnimating(8000, {"color"})},
        {"ten timelines of a label of 8,000 glyphs, scale in each", panelAnimating(8000, {"scale"})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        expectReadWithinShare(c.name, c.document);
    }
}

// Sequences that chain into each other in a loop, each animating the same label: still one
// at a time.
TEST_F(HonestLayoutBudget, SequencesChainedInALoopRead)
{
    auto loopOf = [](int sequences, int glyphs, const std::vector<std::string>& properties) {
        CCBNodeSpec label = glyphLabelOf(glyphs);
        animateAll(label, properties, sequences, 100);
        std::vector<CCBSequenceSpec> chain = sequencesOf(sequences, 10);
        for (int s = 0; s < sequences; ++s)
        {
            chain[static_cast<size_t>(s)].chainedId = (s + 1) % sequences;
        }
        return documentWith(rootOf({panelOf(600, 400), label}), chain, 0);
    };
    const struct
    {
        const char* name;
        std::vector<uint8_t> document;
    } cases[] = {
        {"four sequences chained in a loop over a label of 2,000 glyphs, colour, opacity and scale",
         loopOf(4, 2000, {"color", "opacity", "scale"})},
        {"two sequences chained to each other over a label of 8,000 glyphs, scale", loopOf(2, 8000, {"scale"})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        expectReadWithinShare(c.name, c.document);
    }
}


// A results screen of 100 rows, each a panel with four bitmap-font labels: rank, name, score
// and time; written inline and as one row document placed 100 times.
TEST_F(HonestLayoutBudget, ALeaderboardOfAHundredRowsOfFourBitmapFontLabelsReads)
{
    CCBNodeSpec row{"CCNode", {prop(kCCBPropTypeSize, "contentSize", size(600, 40, kCCBSizeTypeAbsolute))}};
    row.children = {panelOf(600, 40), glyphLabelOf(3), glyphLabelOf(16), glyphLabelOf(9), glyphLabelOf(8)};
    CCBNodeSpec inlineBoard{"CCNode"};
    CCBNodeSpec placedBoard{"CCNode"};
    for (int i = 0; i < 100; ++i)
    {
        inlineBoard.children.push_back(row);
        placedBoard.children.push_back(placeholderOf("row", 0, static_cast<float>(42 * i)));
    }
    writeLayout("row.ccbi", documentOf(row));
    expectReadWithinShare("a leaderboard of 100 rows of four bitmap-font labels", documentOf(inlineBoard));
    expectReadWithinShare("a leaderboard of 100 sub-document rows of four bitmap-font labels", documentOf(placedBoard));
}

// A cutscene of ten nodes moved along a path baked at 60 frames a second: one sequence of a
// minute, a position keyframe every frame (3,600 a node).
TEST_F(HonestLayoutBudget, AMinuteLongCutsceneWithAPositionKeyframeEveryFrameReads)
{
    CCBAnimatedPropertySpec path{"position", kCCBPropTypePosition, {}};
    for (int frame = 0; frame < 3600; ++frame)
    {
        const float x = static_cast<float>(frame % 480);
        path.keyframes.push_back(
            CCBKeyframeSpec{static_cast<float>(frame) / 60.0f, 1, 0, floatPair(x, static_cast<float>(frame % 320))});
    }
    CCBNodeSpec scene{"CCNode"};
    for (int i = 0; i < 10; ++i)
    {
        CCBNodeSpec actor{"CCSprite", {prop(kCCBPropTypeSpriteFrame, "displayFrame", cachedStrings("", "res/frame.png"))}};
        actor.timelines.push_back(CCBTimelineSpec{0, {path}});
        scene.children.push_back(actor);
    }
    expectReadWithinShare("a cutscene of ten nodes, 60 s, a position keyframe every frame",
                          documentWith(scene, sequencesOf(1, 60), 0));
}

// A level select of 200 buttons, each titled with its number in a bitmap font: a control
// button with a background per state, or a menu item of three frames, under the label.
TEST_F(HonestLayoutBudget, ALevelSelectOfTwoHundredButtonsWithBitmapFontTitlesReads)
{
    CCBNodeSpec controls{"CCNode"};
    CCBNodeSpec menu{"CCMenu"};
    for (int i = 0; i < 200; ++i)
    {
        const int digits = static_cast<int>(std::to_string(i + 1).size());
        CCBNodeSpec tile{"CCNode", {prop(kCCBPropTypeSize, "contentSize", size(120, 40, kCCBSizeTypeAbsolute))}};
        tile.children = {buttonOf(""), glyphLabelOf(digits)};
        controls.children.push_back(tile);
        CCBNodeSpec item{"CCMenuItemImage",
                         {prop(kCCBPropTypeSpriteFrame, "normalSpriteFrame", cachedStrings("", "res/frame.png")),
                          prop(kCCBPropTypeSpriteFrame, "selectedSpriteFrame", cachedStrings("", "res/frame.png")),
                          prop(kCCBPropTypeSpriteFrame, "disabledSpriteFrame", cachedStrings("", "res/frame.png"))}};
        item.children = {glyphLabelOf(digits)};
        menu.children.push_back(item);
    }
    expectReadWithinShare("a level select of 200 control buttons titled in a bitmap font", documentOf(controls));
    expectReadWithinShare("a level select of 200 menu items titled in a bitmap font", documentOf(rootOf({menu})));
}

// A HUD of 300 short TTF labels (counters, names, timers) at 12 to 24 px, as the editor
// writes them.
TEST_F(HonestLayoutBudget, AHudOfThreeHundredTTFLabelsReads)
{
    const float sizes[] = {12, 14, 16, 18, 20, 24};
    CCBNodeSpec hud{"CCNode"};
    for (int i = 0; i < 300; ++i)
    {
        hud.children.push_back(editorLabel(wordsOf(static_cast<char>('a' + i % 26), 12), "Helvetica", sizes[i % 6], 0));
    }
    expectReadWithinShare("a HUD of 300 TTF labels of 12 characters", documentOf(hud));
}

// The same HUD with each label's whole record as the editor writes it: its place, content size
// and anchor, then its text, font, size, box and alignments, then its colour, opacity and
// blending (every third label's additive). Each renders its text once and ends as its setters
// make it: the size its text gives it, the blending its record gives it.
TEST_F(HonestLayoutBudget, AHudOfThreeHundredTTFLabelsInTheEditorsOrderRendersEachOnceAsItsSettersMakeIt)
{
    const float sizes[] = {12, 14, 16, 18, 20, 24};
    const ccBlendFunc editors = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    const ccBlendFunc additive = {GL_SRC_ALPHA, GL_ONE};
    CCBNodeSpec hud{"CCNode"};
    std::vector<std::string> texts;
    size_t characters = 0;
    for (int i = 0; i < 300; ++i)
    {
        texts.push_back(wordsOf(static_cast<char>('a' + i % 26), 12));
        characters += texts.back().size();
        CCBNodeSpec label = editorLabel(texts.back(), "Helvetica", sizes[i % 6], 0);
        label.properties.insert(label.properties.begin(),
                                {prop(kCCBPropTypePosition, "position",
                                      position(20 + i % 10 * 60, 20 + i / 10 * 30, kCCBPositionTypeRelativeBottomLeft)),
                                 prop(kCCBPropTypeSize, "contentSize", size(110, 24, kCCBSizeTypeAbsolute)),
                                 prop(kCCBPropTypePoint, "anchorPoint", point(0, 1))});
        const ccBlendFunc blend = i % 3 == 2 ? additive : editors;
        label.properties.push_back(prop(kCCBPropTypeColor3, "color", color3(250, 200, 40)));
        label.properties.push_back(prop(kCCBPropTypeByte, "opacity", byte(180)));
        label.properties.push_back(prop(kCCBPropTypeBlendmode, "blendFunc", blendFunc(blend.src, blend.dst)));
        hud.children.push_back(label);
    }
    writeLayout("screen.ccbi", documentOf(hud));
    const unsigned long long before = CCLabelTTF::textLaidOut().characters;
    std::vector<std::string> lines;
    CCNode* root = readFile("screen", &lines);
    EXPECT_EQ(characters, CCLabelTTF::textLaidOut().characters - before);
    EXPECT_TRUE(lines.empty()) << lines[0];
    EXPECT_LE(static_cast<double>(lastReader()->getCostBytes()) / CCBReader::kMaxNodeCostBytes, kHonestShare);
    ASSERT_NE(nullptr, root);
    ASSERT_EQ(300u, root->getChildrenCount());
    for (unsigned i = 0; i < 300; ++i)
    {
        SCOPED_TRACE(i);
        CCLabelTTF* read = dynamic_cast<CCLabelTTF*>(root->getChildren()->objectAtIndex(i));
        ASSERT_NE(nullptr, read);
        CCLabelTTF* set = CCLabelTTF::create();
        set->setContentSize(CCSize(110, 24));
        set->setString(texts[i].c_str());
        set->setFontName("Helvetica");
        set->setFontSize(sizes[i % 6]);
        set->setHorizontalAlignment(kCCTextAlignmentCenter);
        set->setVerticalAlignment(kCCVerticalTextAlignmentCenter);
        set->setBlendFunc(i % 3 == 2 ? additive : editors);
        EXPECT_TRUE(read->getContentSize().equals(set->getContentSize()));
        EXPECT_FALSE(read->getContentSize().equals(CCSize(110, 24)));
        EXPECT_TRUE(read->getTextureRect().equals(set->getTextureRect()));
        EXPECT_EQ(set->getBlendFunc().src, read->getBlendFunc().src);
        EXPECT_EQ(set->getBlendFunc().dst, read->getBlendFunc().dst);
    }
    CCPoolManager::sharedPoolManager()->pop();
}

// A menu tree of five sub-document pages, each of 50 three-state buttons.
TEST_F(HonestLayoutBudget, AMenuTreeOfFivePagesOfFiftyButtonsReads)
{
    CCBNodeSpec tree{"CCNode"};
    for (int page = 0; page < 5; ++page)
    {
        CCBNodeSpec buttons{"CCNode"};
        for (int i = 0; i < 50; ++i)
        {
            buttons.children.push_back(threeStateButtonOf("Option " + std::to_string(page * 50 + i + 1), "Helvetica"));
        }
        const std::string file = "page" + std::to_string(page);
        writeLayout(file + ".ccbi", documentOf(buttons));
        tree.children.push_back(placeholderOf(file, static_cast<float>(page * 10), 0));
    }
    expectReadWithinShare("a menu tree of five pages of 50 three-state buttons", documentOf(tree));
}

// The dialog of forty labels with eight timelines on every node instead of five.
TEST_F(HonestLayoutBudget, TheDialogWithEightTimelinesReads)
{
    CCBNodeSpec dialog = dialogOf(textLastLabel, 0);
    animateAll(dialog, {"position", "opacity", "scale"}, 8, 100);
    expectReadWithinShare("a dialog of forty labels, eight timelines of 100 keyframes on every node",
                          documentWith(dialog, sequencesOf(8, 10), 0));
}

CCBNodeSpec spriteOf(float x, float y)
{
    return CCBNodeSpec{"CCSprite",
                       {prop(kCCBPropTypePosition, "position", position(x, y, kCCBPositionTypeRelativeBottomLeft)),
                        prop(kCCBPropTypeSpriteFrame, "displayFrame", cachedStrings("", "res/frame.png"))}};
}

CCBNodeSpec menuItemOf(float x, float y)
{
    return CCBNodeSpec{"CCMenuItemImage",
                       {prop(kCCBPropTypePosition, "position", position(x, y, kCCBPositionTypeRelativeBottomLeft)),
                        prop(kCCBPropTypeSpriteFrame, "normalSpriteFrame", cachedStrings("", "res/frame.png")),
                        prop(kCCBPropTypeSpriteFrame, "selectedSpriteFrame", cachedStrings("", "res/frame.png")),
                        prop(kCCBPropTypeSpriteFrame, "disabledSpriteFrame", cachedStrings("", "res/frame.png"))}};
}

// That many sprites in rows of so many, a step apart.
CCBNodeSpec spriteGridOf(int count, int columns, float step)
{
    CCBNodeSpec grid{"CCNode"};
    for (int i = 0; i < count; ++i)
    {
        grid.children.push_back(spriteOf(static_cast<float>(i % columns) * step, static_cast<float>(i / columns) * step));
    }
    return grid;
}

// An inventory grid of 500 item icons, each with a TTF count in its corner.
TEST_F(HonestLayoutBudget, AnInventoryOfFiveHundredIconsWithCountLabelsReads)
{
    CCBNodeSpec grid{"CCNode"};
    for (int i = 0; i < 500; ++i)
    {
        CCBNodeSpec slot = spriteOf(static_cast<float>(i % 10 * 48), static_cast<float>(i / 10 * 48));
        slot.children = {editorLabel("x" + std::to_string(i * 37 % 999 + 1), "Helvetica", 14, 0)};
        grid.children.push_back(slot);
    }
    expectReadWithinShare("an inventory of 500 icons with a TTF count label", documentOf(grid));
}

// A chat log of the last 200 messages, each a TTF label of 60 characters wrapped in a box,
// in English and in Japanese.
TEST_F(HonestLayoutBudget, AChatLogOfTwoHundredMessagesReads)
{
    const Translation& japanese = translations()[0];
    auto logOf = [](const std::function<std::string(int)>& message, const std::string& font) {
        CCBNodeSpec log{"CCNode"};
        for (int i = 0; i < 200; ++i)
        {
            log.children.push_back(editorLabel(message(i), font, 16, 420));
        }
        return documentOf(log);
    };
    const struct
    {
        const char* name;
        std::vector<uint8_t> document;
    } cases[] = {
        {"a chat log of 200 TTF messages of 60 characters",
         logOf([](int i) { return wordsOf(static_cast<char>('a' + i % 26), 60); }, "Helvetica")},
        {"a chat log of 200 TTF messages of 60 characters, in Japanese",
         logOf([&](int i) { return translatedText(japanese.sentences, 60, 13 * i); }, japanese.font)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        expectReadWithinShare(c.name, c.document);
    }
}

// A world map of 2,000 tile and decoration sprites and a menu of 100 places to go.
TEST_F(HonestLayoutBudget, AWorldMapOfTwoThousandSpritesAndAHundredMenuItemsReads)
{
    CCBNodeSpec map = spriteGridOf(2000, 50, 32);
    CCBNodeSpec places{"CCMenu"};
    for (int i = 0; i < 100; ++i)
    {
        places.children.push_back(menuItemOf(static_cast<float>(i * 73 % 1600), static_cast<float>(i * 41 % 1280)));
    }
    map.children.push_back(places);
    expectReadWithinShare("a world map of 2,000 sprites and 100 menu items", documentOf(map));
}

// A tutorial of twelve steps, each a sequence chained to the next: a pointing hand moved along
// 20 keyframes, 25 callbacks (show a hint, lock a button, wait) and 10 sounds a step.
TEST_F(HonestLayoutBudget, ATutorialOfCallbackAndSoundKeyframesReads)
{
    CCBNodeSpec hand = spriteOf(0, 0);
    std::vector<CCBSequenceSpec> steps = sequencesOf(12, 10);
    for (int s = 0; s < 12; ++s)
    {
        CCBSequenceSpec& step = steps[static_cast<size_t>(s)];
        step.chainedId = s + 1 < 12 ? s + 1 : -1;
        for (int k = 0; k < 25; ++k)
        {
            step.callbacks.push_back(CCBCallbackKeyframeSpec{0.4f * static_cast<float>(k), "onTutorialStep" + std::to_string(k % 6), 1});
        }
        for (int k = 0; k < 10; ++k)
        {
            step.sounds.push_back(CCBSoundKeyframeSpec{static_cast<float>(k), "res/click" + std::to_string(k % 3) + ".wav", 1, 0, 1});
        }
        hand.timelines.push_back(CCBTimelineSpec{s, {animated("position", 20)}});
    }
    CCBNodeSpec root{"CCLayerColor", {prop(kCCBPropTypeByte, "opacity", byte(128))}, {hand, editorLabel(wordsOf('t', 80), "Helvetica", 18, 300)}};
    expectReadWithinShare("a tutorial of twelve steps of 25 callbacks, 10 sounds and 20 hand keyframes",
                          documentWith(root, steps, 0));
}

// A character of that many body-part sprites and animations (idle, walk, run, attacks, ...),
// each moving every part in that many keyframes (half rotation, half position, at 30 a
// second); one plays at a time.
CCBNodeSpec characterBodyOf(int parts, int animations, int keyframes)
{
    CCBNodeSpec body{"CCNode"};
    for (int part = 0; part < parts; ++part)
    {
        CCBNodeSpec sprite = spriteOf(static_cast<float>(part % 5 * 10), static_cast<float>(part / 5 * 12));
        for (int s = 0; s < animations; ++s)
        {
            CCBAnimatedPropertySpec rotation{"rotation", kCCBPropTypeDegrees, {}};
            CCBAnimatedPropertySpec moved{"position", kCCBPropTypePosition, {}};
            for (int k = 0; k < keyframes / 2; ++k)
            {
                const float t = static_cast<float>(k) / 30.0f;
                rotation.keyframes.push_back(CCBKeyframeSpec{t, 1, 0, floatValue(static_cast<float>((k * 7 + part) % 90) - 45)});
                moved.keyframes.push_back(CCBKeyframeSpec{t, 1, 0, floatPair(static_cast<float>(k % 9), static_cast<float>(part % 7))});
            }
            sprite.timelines.push_back(CCBTimelineSpec{s, {rotation, moved}});
        }
        body.children.push_back(sprite);
    }
    return body;
}

std::vector<uint8_t> characterOf(int parts, int animations, int keyframes)
{
    return documentWith(characterBodyOf(parts, animations, keyframes), sequencesOf(animations, static_cast<float>(keyframes / 2) / 30), 0);
}

// A character of 30 parts and twelve animations of 200 keyframes a part.
TEST_F(HonestLayoutBudget, ACharacterOfThirtyPartsAndTwelveAnimationsReads)
{
    expectReadWithinShare("a character of 30 parts, 12 animations of 200 keyframes a part", characterOf(30, 12, 200));
}

// A settings screen of four tabs, each a scroll view over a sub-document of 25 rows: a TTF
// caption and a three-state toggle button (100 buttons).
TEST_F(HonestLayoutBudget, ASettingsScreenOfScrollViewsOfAHundredButtonsReads)
{
    CCBNodeSpec tabs{"CCNode"};
    for (int tab = 0; tab < 4; ++tab)
    {
        CCBNodeSpec rows{"CCNode", {prop(kCCBPropTypeSize, "contentSize", size(600, 25 * 60, kCCBSizeTypeAbsolute))}};
        for (int i = 0; i < 25; ++i)
        {
            CCBNodeSpec row{"CCNode", {prop(kCCBPropTypePosition, "position", position(0, static_cast<float>(60 * i), kCCBPositionTypeRelativeBottomLeft))}};
            row.children = {editorLabel("Setting number " + std::to_string(tab * 25 + i + 1) + " of this tab", "Helvetica", 18, 0),
                            threeStateButtonOf(i % 2 ? "On" : "Off", "Helvetica")};
            rows.children.push_back(row);
        }
        const std::string file = "tab" + std::to_string(tab);
        writeLayout(file + ".ccbi", documentOf(rows));
        tabs.children.push_back(CCBNodeSpec{"CCScrollView",
                                            {prop(kCCBPropTypeSize, "contentSize", size(600, 700, kCCBSizeTypeAbsolute)),
                                             prop(kCCBPropTypeCCBFile, "container", cachedString(file)),
                                             prop(kCCBPropTypeCheck, "clipsToBounds", check(true))}});
    }
    expectReadWithinShare("a settings screen of four scroll views of 25 rows with a three-state button",
                          documentOf(tabs));
}

// A credits scroll of 500 TTF lines moved up by one timeline, in English at 18 px and in
// Japanese at 20 px.
TEST_F(HonestLayoutBudget, ACreditsScrollOfFiveHundredLinesReads)
{
    const Translation& japanese = translations()[0];
    auto creditsOf = [](const std::function<std::string(int)>& line, const std::string& font, float fontSize) {
        CCBNodeSpec roll{"CCNode"};
        for (int i = 0; i < 500; ++i)
        {
            CCBNodeSpec label = editorLabel(line(i), font, fontSize, 0);
            label.properties.push_back(prop(kCCBPropTypePosition, "position", position(240, static_cast<float>(-30 * i), kCCBPositionTypeRelativeBottomLeft)));
            roll.children.push_back(label);
        }
        CCBAnimatedPropertySpec up{"position", kCCBPropTypePosition,
                                   {CCBKeyframeSpec{0, 1, 0, floatPair(0, 0)}, CCBKeyframeSpec{180, 1, 0, floatPair(0, 15000)}}};
        roll.timelines.push_back(CCBTimelineSpec{0, {up}});
        return documentWith(roll, sequencesOf(1, 180), 0);
    };
    const struct
    {
        const char* name;
        std::vector<uint8_t> document;
    } cases[] = {
        {"a credits scroll of 500 TTF lines of 36 characters at 18 px",
         creditsOf([](int i) { return wordsOf(static_cast<char>('a' + i % 26), 36); }, "Helvetica", 18)},
        {"a credits scroll of 500 TTF lines of 20 characters at 20 px, in Japanese",
         creditsOf([&](int i) { return translatedText(japanese.sentences, 20, 7 * i); }, japanese.font, 20)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        expectReadWithinShare(c.name, c.document);
    }
}

// A boss of 40 body-part sprites and sixteen moves of 150 keyframes a part (96,000 keyframes),
// one played at a time.
TEST_F(HonestLayoutBudget, ABossOfFortyPartsAndSixteenMovesReads)
{
    expectReadWithinShare("a boss of 40 parts, 16 moves of 150 keyframes a part", characterOf(40, 16, 150));
}

// A quest journal in Hindi: twenty labels of 1,000 characters at 20 px in the Devanagari font.
TEST_F(HonestLayoutBudget, TwentyLabelsOfAThousandHindiCharactersRead)
{
    const Translation& hindi = translations()[3];
    std::vector<CCBNodeSpec> labels;
    for (int i = 0; i < 20; ++i)
    {
        labels.push_back(textLastLabel(translatedText(hindi.sentences, 1000, 17 * i), hindi.font, 20, 600));
    }
    expectReadWithinShare("twenty labels of 1,000 Hindi characters at 20 px", documentOf(rootOf(labels)));
}

// A battle of six units against six, each a character sub-document of 20 parts and six
// animations of 60 keyframes a part, under a HUD of a bitmap-font hit-point label and a TTF
// name a unit.
TEST_F(HonestLayoutBudget, ABattleOfTwelveAnimatedUnitsReads)
{
    writeLayout("unit.ccbi", characterOf(20, 6, 60));
    CCBNodeSpec battle{"CCNode"};
    for (int i = 0; i < 12; ++i)
    {
        const float x = static_cast<float>(i < 6 ? 60 : 420);
        const float y = static_cast<float>(i % 6 * 80);
        battle.children.push_back(placeholderOf("unit", x, y));
        battle.children.push_back(glyphLabelOf(4));
        battle.children.push_back(editorLabel("Knight of the north " + std::to_string(i + 1), "Helvetica", 14, 0));
    }
    expectReadWithinShare("a battle of twelve units of 20 parts and six animations of 60 keyframes a part",
                          documentOf(battle));
}

// A friends list of 200 sub-document rows: an avatar, a bitmap-font name and level, a TTF
// status line and a three-state visit button.
TEST_F(HonestLayoutBudget, AFriendsListOfTwoHundredRowsReads)
{
    CCBNodeSpec row{"CCNode", {prop(kCCBPropTypeSize, "contentSize", size(600, 64, kCCBSizeTypeAbsolute))}};
    row.children = {panelOf(600, 64), spriteOf(32, 32), glyphLabelOf(12), glyphLabelOf(3),
                    editorLabel("Looking for a party for the fire dungeon", "Helvetica", 14, 300),
                    threeStateButtonOf("Visit", "Helvetica")};
    writeLayout("friend.ccbi", documentOf(row));
    CCBNodeSpec list{"CCNode"};
    for (int i = 0; i < 200; ++i)
    {
        list.children.push_back(placeholderOf("friend", 0, static_cast<float>(66 * i)));
    }
    expectReadWithinShare("a friends list of 200 rows with a three-state button", documentOf(list));
}

// A mailbox of 100 letters: an icon, a TTF subject, date and two-line preview in a box.
TEST_F(HonestLayoutBudget, AMailboxOfAHundredLettersReads)
{
    CCBNodeSpec mailbox{"CCNode"};
    for (int i = 0; i < 100; ++i)
    {
        CCBNodeSpec letter{"CCNode", {}, {panelOf(600, 90), spriteOf(40, 45)}};
        letter.children.push_back(editorLabel(wordsOf(static_cast<char>('a' + i % 26), 40), "Helvetica", 18, 0));
        letter.children.push_back(editorLabel("2026-12-16 09:30", "Helvetica", 12, 0));
        letter.children.push_back(editorLabel(wordsOf(static_cast<char>('b' + i % 25), 120), "Helvetica", 14, 480));
        mailbox.children.push_back(letter);
    }
    expectReadWithinShare("a mailbox of 100 letters of a subject, date and preview", documentOf(mailbox));
}

// Particle effects a screen plays, each textured: a battle's twenty hits and auras of 300
// particles, a snowfall of four layers of 2,000, and a finale of fifty fireworks of 500.
TEST_F(HonestLayoutBudget, ScreensOfParticleEffectsRead)
{
    auto effectsOf = [](int systems, int particles) {
        CCBNodeSpec system = particlesOf(particles);
        system.properties.push_back(prop(kCCBPropTypeTexture, "texture", cachedString("res/frame.png")));
        return documentOf(rootOf(std::vector<CCBNodeSpec>(static_cast<size_t>(systems), system)));
    };
    const struct
    {
        const char* name;
        std::vector<uint8_t> document;
    } cases[] = {
        {"a battle of twenty effects of 300 particles", effectsOf(20, 300)},
        {"a snowfall of four systems of 2,000 particles", effectsOf(4, 2000)},
        {"a finale of fifty fireworks of 500 particles", effectsOf(50, 500)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        expectReadWithinShare(c.name, c.document);
    }
}

// Honest screens' hostile siblings, grown to just within the budget: each took a second of CPU
// or more in a fresh process (Release) at a load of 3-13, so each is refused with one line
// naming the document, as each glyph a render loads is charged. Their siblings in Hindi (269
// three-state buttons, 34 labels of 1,000 characters), a shop of 529 items in Japanese and a
// menu tree of five pages of 170 three-state buttons, whose glyphs are loaded once, read at
// 81-97% of it in 0.3-0.7 s at rest.
TEST_F(HonestLayoutBudget, HostileSiblingsOfHonestScreensTakingOverASecondAreRefused)
{
    auto labelsOf = [](int count, const std::function<std::string(int)>& text, const char* font) {
        std::vector<CCBNodeSpec> labels;
        for (int i = 0; i < count; ++i)
        {
            labels.push_back(textLastLabel(text(i), font, 20, 600));
        }
        return documentOf(rootOf(labels));
    };
    std::vector<CCBNodeSpec> distinctIdeographLabels;
    std::vector<CCBNodeSpec> fallbackIdeographLabels;
    for (int i = 0; i < 4; ++i)
    {
        const std::string ideographs = utf8Characters(0x4E00 + static_cast<char32_t>(i * 3000), 8000);
        distinctIdeographLabels.push_back(textLastLabel(ideographs, "WenQuanYi Micro Hei", 12, 600));
        fallbackIdeographLabels.push_back(textLastLabel(ideographs, "Helvetica", 12, 600));
    }
    const struct
    {
        const char* name;
        std::vector<uint8_t> document;
    } cases[] = {
        // 95%: 0.6-1.4 s and 58 MiB at 3-13, 0.60-0.79 s at 2-3.
        {"25 labels of 1,000 distinct ideographs at 20 px",
         labelsOf(25, [](int i) { return dialogText(1, 1000, 3 + i); }, "WenQuanYi Micro Hei")},
        // 90%: 1.0-1.6 s at 3-13, 0.79-1.24 s at 2-3 (five, refused at the fifth, 1.5-1.7 s).
        {"four labels of 8,000 distinct ideographs at 12 px", documentOf(rootOf(distinctIdeographLabels))},
        // 90%: 1.1-1.5 s at a load of 3, each ideograph from the fallback font.
        {"four labels of 8,000 distinct ideographs at 12 px in a Latin font", documentOf(rootOf(fallbackIdeographLabels))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        expectRefused(c.name, c.document);
    }
}

// A short sound of 100 frames, as a WAV file holds it.
std::string clickWav()
{
    std::string wav = "RIFF";
    auto le = [&](uint32_t v, int bytes) {
        for (int b = 0; b < bytes; ++b)
        {
            wav += static_cast<char>((v >> (8 * b)) & 0xff);
        }
    };
    le(36 + 200, 4);
    wav += "WAVEfmt ";
    le(16, 4);
    le(1, 2);
    le(1, 2);
    le(8000, 4);
    le(16000, 4);
    le(2, 2);
    le(16, 2);
    wav += "data";
    le(200, 4);
    return wav + std::string(200, '\x10');
}

// Documents of many of one cheap thing, grown to just within the budget or to as many nodes
// as a read makes: each took about a second of CPU or more in a fresh process (Release) at a
// load of 7-12, a third to a half of it at 2-3, so each is refused with one line.
TEST_F(HonestLayoutBudget, ManyOfOneCheapThingTakingOverASecondAreRefused)
{
    writeBundleFile("res/click.wav", clickWav());
    std::vector<CCBSequenceSpec> sounds = sequencesOf(1, 1);
    sounds[0].sounds.assign(121024, CCBSoundKeyframeSpec{0, "res/click.wav", 1, 0, 1});
    CCBNodeSpec menu{"CCMenu"};
    for (int i = 0; i < 32000; ++i)
    {
        menu.children.push_back(menuItemOf(0, 0));
    }
    std::vector<CCBNodeSpec> menuItemsBesideIdeographs{menu};
    for (int i = 0; i < 4; ++i)
    {
        menuItemsBesideIdeographs.push_back(textLastLabel(utf8Characters(0x4E00 + static_cast<char32_t>(i * 3000), 8000),
                                                          "WenQuanYi Micro Hei", 12, 600));
    }
    const struct
    {
        const char* name;
        std::vector<uint8_t> document;
    } cases[] = {
        // 1.09-1.56 s and 89 MiB read at 5-12, 1.2-1.7 s with its first frame (0.60-0.68 s at 3).
        {"121,024 sound keyframes at time 0 of a sequence played at once", documentWith(rootOf({}), sounds, 0)},
        // Menu items of three frames are charged next to nothing (32,000: 6%, 0.54-0.60 s and
        // 99 MiB): beside text that takes the rest, 96% in 1.46-1.60 s and 129 MiB at a load of 6.
        {"32,000 menu items of three frames beside four labels of 8,000 ideographs at 12 px",
         documentOf(rootOf(menuItemsBesideIdeographs))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        expectRefused(c.name, c.document);
    }
}

// A long session fills the glyphs faces keep (8 MiB for all of them): a Chinese game's screens
// show the 3,500 ideographs of common use at a few sizes, and their faces stay open while
// fewer than 32 are. Faces opened after keep nothing and load each glyph each time it is
// measured or drawn, each load charged: the honest screens still read within their share.
TEST_F(HonestLayoutBudget, ScreensReadWithinTheirShareOnceTheGlyphsKeptAreFull)
{
    // The 3,500 ideographs of common use, at three sizes.
    const unsigned long long loadsBefore = CCImageTextRenderer::glyphsLoaded();
    for (float size : {14.0f, 16.0f, 18.0f})
    {
        std::unique_ptr<CCImageTextRenderer> session = CCImageTextRenderer::createPlatformRenderer();
        ASSERT_TRUE(session->selectFont("WenQuanYi Micro Hei", size));
        session->measure(utf8Characters(0x4E00, 3500), 4096, 100000);
    }
    RecordProperty("the session's loads", std::to_string(CCImageTextRenderer::glyphsLoaded() - loadsBefore));
    const Translation& hindi = translations()[3];
    std::vector<CCBNodeSpec> hindiLabels;
    for (int i = 0; i < 20; ++i)
    {
        hindiLabels.push_back(textLastLabel(translatedText(hindi.sentences, 1000, 17 * i), hindi.font, 20, 600));
    }
    const Translation& japanese = translations()[0];
    CCBNodeSpec item{"CCNode", {prop(kCCBPropTypeSize, "contentSize", size(140, 180, kCCBSizeTypeAbsolute))}};
    item.children = {panelOf(140, 180), editorLabel(translatedText(japanese.sentences, 12, 0), japanese.font, 16, 130),
                     editorLabel("12,500", japanese.font, 20, 0), threeStateButtonOf("購入する", japanese.font)};
    auto menuOf = [](const Translation& t) {
        CCBNodeSpec menu{"CCNode"};
        for (int i = 0; i < 100; ++i)
        {
            menu.children.push_back(threeStateButtonOf(translatedText(t.sentences, 40, 11 * i), t.font));
        }
        return documentOf(menu);
    };
    std::vector<Screen> cases = textFirstScreens();
    for (Screen& translated : translatedScreens())
    {
        cases.push_back(std::move(translated));
    }
    const Screen more[] = {
        {"twenty labels of 1,000 Hindi characters at 20 px", documentOf(rootOf(hindiLabels))},
        {"a label of 8,000 ideographs at 12 px",
         documentOf(rootOf({textLastLabel(dialogText(1, 8000, 0), "WenQuanYi Micro Hei", 12, 600)}))},
        {"a shop of 200 sub-document items", shopDocument("item", shopItem(textLastLabel, false), 200)},
        {"a shop of 300 items in Japanese with a three-state buy button", shopDocument("item_ja", item, 300)},
        {"Japanese: a menu of 100 three-state buttons", menuOf(translations()[0])},
        {"Korean: a menu of 100 three-state buttons", menuOf(translations()[1])},
    };
    cases.insert(cases.end(), std::begin(more), std::end(more));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        expectReadWithinShare(c.name, c.document);
    }
}

// A character of that many sprite parts in that many animations (characterOf), each animation
// with its footstep and hit sounds and its callbacks (spawn a hit box, end the move).
std::vector<uint8_t> soundingCharacterOf(int parts, int animations, int keyframes, int soundsAndCallbacks)
{
    std::vector<CCBSequenceSpec> moves = sequencesOf(animations, static_cast<float>(keyframes / 2) / 30);
    for (CCBSequenceSpec& move : moves)
    {
        for (int k = 0; k < soundsAndCallbacks; ++k)
        {
            const float t = move.duration * static_cast<float>(k) / static_cast<float>(soundsAndCallbacks);
            move.sounds.push_back(CCBSoundKeyframeSpec{t, "res/step" + std::to_string(k % 4) + ".wav", 1, 0, 1});
            move.callbacks.push_back(CCBCallbackKeyframeSpec{t, "onMoveEvent" + std::to_string(k % 5), 1});
        }
    }
    return documentWith(characterBodyOf(parts, animations, keyframes), moves, 0);
}

// A rhythm game's song of three minutes at 180 beats a minute: a sound and a callback keyframe
// on each beat, and the note of each beat a sprite sliding in on two keyframes.
std::vector<uint8_t> rhythmSong()
{
    const int beats = 3 * 180;
    std::vector<CCBSequenceSpec> song = sequencesOf(1, 180);
    CCBNodeSpec lane{"CCLayer"};
    for (int b = 0; b < beats; ++b)
    {
        const float t = static_cast<float>(b) / 3.0f;
        song[0].sounds.push_back(CCBSoundKeyframeSpec{t, "res/beat" + std::to_string(b % 4) + ".wav", 1, 0, 1});
        song[0].callbacks.push_back(CCBCallbackKeyframeSpec{t, "onBeat", 1});
        CCBNodeSpec note = spriteOf(static_cast<float>(b % 4 * 80), 1200);
        CCBAnimatedPropertySpec slide{"position", kCCBPropTypePosition, {}};
        slide.keyframes.push_back(CCBKeyframeSpec{std::max(0.0f, t - 2), 1, 0, floatPair(static_cast<float>(b % 4 * 80), 1200)});
        slide.keyframes.push_back(CCBKeyframeSpec{t, 1, 0, floatPair(static_cast<float>(b % 4 * 80), 100)});
        note.timelines.push_back(CCBTimelineSpec{0, {slide}});
        lane.children.push_back(note);
    }
    return documentWith(lane, song, 0);
}

// Screens made mostly of sprites and image menu items, each sprite and item charged for being
// made, and timelines of sound and callback keyframes, each charged twice a property keyframe.
TEST_F(HonestLayoutBudget, ScreensOfSpritesMenuItemsAndSoundKeyframesRead)
{
    const CCBNodeSpec tiles = spriteGridOf(10000, 100, 16);
    CCBNodeSpec levels{"CCMenu"};
    for (int i = 0; i < 300; ++i)
    {
        CCBNodeSpec item = menuItemOf(static_cast<float>(i % 10 * 90), static_cast<float>(i / 10 * 90));
        // Its stars earned, three sprites.
        for (int star = 0; star < 3; ++star)
        {
            item.children.push_back(spriteOf(static_cast<float>(20 + star * 20), 10));
        }
        levels.children.push_back(item);
    }
    const struct
    {
        const char* name;
        std::vector<uint8_t> document;
    } cases[] = {
        {"a tile map drawn as 10,000 sprites", documentOf(tiles)},
        {"a level select of 300 image items of three frames, each with three star sprites", documentOf(rootOf({levels}))},
        {"a character of 60 parts, 12 animations of 100 keyframes a part, 10 sounds and 10 callbacks each",
         soundingCharacterOf(60, 12, 100, 10)},
        {"a character of 60 parts, 12 animations of 200 keyframes a part, 10 sounds and 10 callbacks each",
         soundingCharacterOf(60, 12, 200, 10)},
        {"a rhythm game's song of 3 minutes, a sound and a callback keyframe on each of 540 beats", rhythmSong()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        expectReadWithinShare(c.name, c.document);
    }
}

// What reading one more node of a kind costs, from screens of 1 and 101 of them: a sprite and an
// image menu item are each charged once for being made, the menu item's three frame sprites
// not again; a nine-slice panel and a bitmap-font label's glyph sprites are not charged as
// sprites.
TEST_F(HonestLayoutBudget, EachSpriteKindALoaderMakesIsChargedOnce)
{
    auto chargeOf = [this](const std::string& name, const CCBNodeSpec& node) {
        const double one = expectReadWithinShare(name + " x1", documentOf(rootOf({node})));
        const double many = expectReadWithinShare(name + " x101", documentOf(rootOf(std::vector<CCBNodeSpec>(101, node))));
        const double bytes = (many - one) / 100 * static_cast<double>(CCBReader::kMaxNodeCostBytes);
        RecordProperty(name + " bytes each", std::to_string(bytes));
        return bytes;
    };
    const double sprite = chargeOf("sprite", spriteOf(10, 10));
    const double item = chargeOf("image menu item", menuItemOf(10, 10));
    const double panel = chargeOf("nine-slice panel", panelOf(56, 36));
    const double glyphs = chargeOf("bitmap-font label of 8 glyphs", glyphLabelOf(8));
    EXPECT_GE(sprite, static_cast<double>(CCBReader::kSpriteMadeBytes));
    EXPECT_LT(sprite, static_cast<double>(2 * CCBReader::kSpriteMadeBytes));
    EXPECT_GE(item, static_cast<double>(CCBReader::kMenuItemMadeBytes));
    EXPECT_LT(item, static_cast<double>(CCBReader::kMenuItemMadeBytes + CCBReader::kSpriteMadeBytes));
    EXPECT_LT(panel, static_cast<double>(CCBReader::kSlicingCostBytes + 9 * CCBReader::kSpriteMadeBytes));
    EXPECT_LT(glyphs, static_cast<double>(CCBReader::kBitmapFontLabelMadeBytes + 8 * CCBReader::kSpriteMadeBytes));
}

// A Chinese game's two dialogs of 4,500 distinct ideographs, at 14 and 16 px, read in turn: the
// glyphs each kept go as the other is read, so each read loads its glyphs again, charged.
TEST_F(HonestLayoutBudget, TwoTranslatedDialogsReadInTurnReadWithinTheirShare)
{
    auto dialogAt = [](float fontSize) {
        std::vector<CCBNodeSpec> labels;
        for (int i = 0; i < 20; ++i)
        {
            labels.push_back(textLastLabel(utf8Characters(0x4E00 + static_cast<char32_t>(225 * i), 225), "WenQuanYi Micro Hei",
                                           fontSize, 600));
        }
        return documentOf(rootOf(labels));
    };
    const std::vector<uint8_t> small = dialogAt(14);
    const std::vector<uint8_t> large = dialogAt(16);
    for (int turn = 0; turn < 3; ++turn)
    {
        SCOPED_TRACE(turn);
        const unsigned long long before = CCImageTextRenderer::glyphsLoaded();
        expectReadWithinShare("the dialog at 14 px, turn " + std::to_string(turn), small);
        const unsigned long long between = CCImageTextRenderer::glyphsLoaded();
        expectReadWithinShare("the dialog at 16 px, turn " + std::to_string(turn), large);
        RecordProperty("loads of turn " + std::to_string(turn),
                       std::to_string(between - before) + " and " + std::to_string(CCImageTextRenderer::glyphsLoaded() - between));
    }
}
}
}
