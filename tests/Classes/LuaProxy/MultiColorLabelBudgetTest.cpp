// Multi-colour labels read through the proxy's loaders against the read's cost budget:
// screens a game ships read within four fifths of it, and each colour segment pays once for
// being made and once for each render, whatever its markup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCBReader/CCBReader.h"
#include "CCBReader/CCNodeLoaderLibrary.h"
#include "CCMultiColorLabelTTF.h"
#include "LuaProxyFixture.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCImage.h"
#include "platform/CCImageTextRenderer.h"
#include "support/LogLines.h"

USING_NS_CC;
USING_NS_CC_EXT;
using namespace lantern_test::ccbvalue;

namespace lantern_test {
namespace {

// Honest screens take at most this share of the budget, leaving the rest for the game.
const double kHonestShare = 0.8;

const char* const kLatinFont = "Helvetica";
const char* const kJapaneseFont = "WenQuanYi Micro Hei";

// A multi-colour label as the editor writes it (text, then font and size), or with its text
// set last; each text in turn when it is set more than once.
CCBNodeSpec markupLabel(const std::vector<std::string>& texts, const char* font, float fontSize, bool textFirst = true)
{
    CCBNodeSpec label{"CCMultiColorLabelTTF"};
    std::vector<CCBPropertySpec> look = {
        CCBPropertySpec{kCCBPropTypeFontTTF, "fontName", cachedString(font)},
        CCBPropertySpec{kCCBPropTypeFloatScale, "fontSize", floatScale(fontSize, kCCBScaleTypeAbsolute)}};
    if (!textFirst)
    {
        label.properties = look;
    }
    for (const std::string& text : texts)
    {
        label.properties.push_back(CCBPropertySpec{kCCBPropTypeText, "string", cachedString(text)});
    }
    if (textFirst)
    {
        label.properties.insert(label.properties.end(), look.begin(), look.end());
    }
    return label;
}

CCBNodeSpec screenOf(std::vector<CCBNodeSpec> labels)
{
    return CCBNodeSpec{"CCNode", {}, std::move(labels)};
}

const std::vector<std::string> kNames = {"Aria", "Borin", "Cael", "Dagny", "Eskil", "Freya", "Gunnar", "Hilde"};
const std::vector<std::string> kItems = {"Sword of Dawn +7", "Moonlit Bow", "Dragon Scale Mail", "Elixir of Life x5"};
const std::vector<std::string> kJapaneseNames = {"勇者タロウ", "魔法使いハナコ", "剣士ケンジ", "僧侶ユキ"};
const std::vector<std::string> kJapaneseItems = {"暁の剣+7", "月光の弓", "竜鱗の鎧", "命の霊薬×5"};

template <typename T>
const T& nth(const std::vector<T>& values, int i)
{
    return values[static_cast<size_t>(i) % values.size()];
}

// A chat line: the sender's name and an item link in their colours, the rest in white.
std::string chatLine(int i, bool japanese)
{
    if (japanese)
    {
        return "#cFFD700[" + nth(kJapaneseNames, i) + "]#cFFFFFF：#c3399FF[" + nth(kJapaneseItems, i) +
               "]#cFFFFFFを金貨" + std::to_string(100 + i) + "枚で売ります。欲しい人は連絡ください！";
    }
    return "#cFFD700[" + nth(kNames, i) + "]#cFFFFFF: selling #c3399FF[" + nth(kItems, i) + "]#cFFFFFF for " +
           std::to_string(100 + i) + " gold, whisper me if you want it!";
}

std::vector<CCBNodeSpec> chatLog(int messages, int japaneseEvery, bool textFirst = true)
{
    std::vector<CCBNodeSpec> lines;
    for (int i = 0; i < messages; ++i)
    {
        const bool japanese = japaneseEvery > 0 && i % japaneseEvery == 0;
        lines.push_back(markupLabel({chatLine(i, japanese)}, japanese ? kJapaneseFont : kLatinFont, 14, textFirst));
    }
    return lines;
}

// A leaderboard row: a coloured rank, the player, a grey level and a green score.
std::vector<CCBNodeSpec> leaderboard(int rows)
{
    std::vector<CCBNodeSpec> lines;
    for (int i = 0; i < rows; ++i)
    {
        const std::string rank = i < 3 ? "FFD700" : "C0C0C0";
        lines.push_back(markupLabel({"#c" + rank + "No." + std::to_string(i + 1) + "#cFFFFFF  " + nth(kNames, i) +
                                     std::to_string(i) + "#cAAAAAA  Lv." + std::to_string(99 - i % 50) + "#c88FF88  " +
                                     std::to_string(2000000 - i * 9137) + " pts"},
                                    kLatinFont, 16));
    }
    return lines;
}

// A quest journal: entries of about that many characters, a coloured keyword (a place, a
// person or an item) in every sentence.
std::vector<CCBNodeSpec> questJournal(int entries, int characters)
{
    const std::vector<std::string> keywords = {"#cFFAA00the Ancient Sword#cFFFFFF", "#c66CCFFElder Mira#cFFFFFF",
                                               "#c88FF88the Northern Peaks#cFFFFFF", "#cFF6666the Demon Lord#cFFFFFF"};
    std::vector<CCBNodeSpec> lines;
    for (int e = 0; e < entries; ++e)
    {
        std::string text;
        for (int s = 0; static_cast<int>(CCMultiColorLabelTTF::textCountIn(text.c_str()).characters) < characters; ++s)
        {
            text += "Travel with haste and speak to " + nth(keywords, e + s) + " before nightfall. ";
        }
        lines.push_back(markupLabel({text}, kLatinFont, 14));
    }
    return lines;
}

// Rainbow lines: every letter of the text in a colour of its own.
std::vector<CCBNodeSpec> rainbowLines(int count, const std::string& text)
{
    const std::vector<std::string> colours = {"FF0000", "FF8000", "FFFF00", "00FF00", "00FFFF", "0000FF", "8000FF"};
    std::vector<CCBNodeSpec> lines;
    for (int i = 0; i < count; ++i)
    {
        std::string markup;
        for (size_t c = 0; c < text.size(); ++c)
        {
            markup += "#c" + nth(colours, i + static_cast<int>(c)) + text[c];
        }
        lines.push_back(markupLabel({markup}, kLatinFont, 20));
    }
    return lines;
}

// Item tooltips whose text the layout sets twice: a placeholder, then the item's lines.
std::vector<CCBNodeSpec> tooltips(int count)
{
    std::vector<CCBNodeSpec> lines;
    for (int i = 0; i < count; ++i)
    {
        lines.push_back(markupLabel({"#cFFFFFF???", "#cFFAA00" + nth(kItems, i) + "#cFFFFFF  Attack #c88FF88+" +
                                                        std::to_string(i % 40) + "#cFFFFFF  Speed #cFF6666-" +
                                                        std::to_string(i % 7) + "#cFFFFFF  Bound on pickup"},
                                    kLatinFont, 12));
    }
    return lines;
}

// New chat lines that flash: each label's colour and opacity keyframes, one every tenth of a
// second, in one sequence that plays when the screen opens.
std::vector<uint8_t> flashingDocument(std::vector<CCBNodeSpec> labels, int keyframes)
{
    for (CCBNodeSpec& label : labels)
    {
        CCBAnimatedPropertySpec colour{"color", kCCBPropTypeColor3, {}};
        CCBAnimatedPropertySpec opacity{"opacity", kCCBPropTypeByte, {}};
        for (int i = 0; i < keyframes; ++i)
        {
            const float t = 0.1f * static_cast<float>(i);
            colour.keyframes.push_back(CCBKeyframeSpec{t, 1, 0, color3(255, static_cast<uint8_t>(i % 2 ? 255 : 128), 0)});
            opacity.keyframes.push_back(CCBKeyframeSpec{t, 1, 0, byte(static_cast<uint8_t>(i % 2 ? 255 : 160))});
        }
        label.timelines = {CCBTimelineSpec{0, {colour, opacity}}};
    }
    CCBWriter writer;
    writer.writeSequences({CCBSequenceSpec{0.1f * static_cast<float>(keyframes), "flash", 0}}, 0)
        .writeNode(screenOf(std::move(labels)));
    return writer.document();
}

// Rows, each a placeholder of the document written under that name.
std::vector<CCBNodeSpec> placeholders(const std::string& file, int rows)
{
    std::vector<CCBNodeSpec> nodes;
    for (int i = 0; i < rows; ++i)
    {
        nodes.push_back(CCBNodeSpec{"CCBFile",
                                    {CCBPropertySpec{kCCBPropTypePosition, "position",
                                                     position(0, static_cast<float>(20 * i), kCCBPositionTypeRelativeBottomLeft)},
                                     CCBPropertySpec{kCCBPropTypeCCBFile, "ccbFile", cachedString(file)}}});
    }
    return nodes;
}

class MultiColorLabelBudget : public ProxyModule
{
protected:
    void SetUp() override
    {
        ProxyModule::SetUp();
        // The proxy registers the game's loaders in the shared library at its first read.
        writeLayout("ui/empty.ccbi", layoutOf(CCBNodeSpec{"CCNode"}));
        ASSERT_NE(m_proxy->readCCBFromFile("ui/empty.ccbi"), nullptr);
    }

    // Reads the document with the loaders the proxy registered: its root (null when refused),
    // the lines logged into lines.
    CCNode* read(const std::vector<uint8_t>& document, std::vector<std::string>* lines)
    {
        writeLayout("ui/screen.ccbi", document);
        LogLines log;
        m_reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary());
        m_reader->autorelease();
        CCNode* root = m_reader->readNodeGraphFromFile("ui/screen.ccbi");
        *lines = log.lines();
        return root;
    }

    double shareTaken() const { return static_cast<double>(m_reader->getCostBytes()) / CCBReader::kMaxNodeCostBytes; }

    CCBReader* m_reader = nullptr;
};

TEST_F(MultiColorLabelBudget, ScreensOfMultiColourLabelsReadWithinFourFifthsOfTheBudget)
{
    // A chat row of its own document: the channel, then the message.
    writeLayout("ui/chat_row.ccbi",
                layoutOf(screenOf({markupLabel({"#c88FF88[Guild]"}, kLatinFont, 14), markupLabel({chatLine(5, false)}, kLatinFont, 14)})));
    const struct
    {
        const char* name;
        std::vector<uint8_t> document;
    } cases[] = {
        {"a chat log of 200 Japanese messages", layoutOf(screenOf(chatLog(200, 1)))},
        {"a chat log of 200 English messages", layoutOf(screenOf(chatLog(200, 0)))},
        {"a chat log of 200 messages, every third Japanese", layoutOf(screenOf(chatLog(200, 3)))},
        {"a chat log of 200 messages, every third Japanese, text last", layoutOf(screenOf(chatLog(200, 3, false)))},
        {"a leaderboard of 100 rows", layoutOf(screenOf(leaderboard(100)))},
        {"a quest journal of 20 entries of 600 characters", layoutOf(screenOf(questJournal(20, 600)))},
        {"100 rainbow lines of 32 letters, a colour each", layoutOf(screenOf(rainbowLines(100, "Congratulations, champion no. 1!")))},
        {"200 item tooltips, each text set twice", layoutOf(screenOf(tooltips(200)))},
        {"a chat log of 200 messages flashing in 20 colour and opacity keyframes", flashingDocument(chatLog(200, 3), 20)},
        {"a chat log of 200 rows, each a sub-document", layoutOf(screenOf(placeholders("ui/chat_row.ccbi", 200)))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        CCNode* root = read(c.document, &lines);
        ASSERT_NE(root, nullptr) << (lines.empty() ? "" : lines[0]);
        EXPECT_TRUE(lines.empty()) << lines[0];
        const double share = shareTaken();
        RecordProperty(c.name, std::to_string(share));
        EXPECT_LE(share, kHonestShare);
        // And through the proxy, as scripts read it.
        EXPECT_NE(m_proxy->readCCBFromFile("ui/screen.ccbi"), nullptr);
        endFrame();
    }
}

// What the work of the read adds up to: each label made, each character rendered, each
// bitmap byte, face and glyph, and each child of a label a property was set on.
struct WorkSeen
{
    unsigned long long bitmaps = CCImage::textBytesRendered();
    CCLabelTTF::TextCount text = CCLabelTTF::textLaidOut();
    unsigned long long faces = CCImageTextRenderer::facesOpened();
    unsigned long long loads = CCImageTextRenderer::glyphsLoaded();

    unsigned long long costSince(unsigned long long labelsMade, unsigned long long childrenTouched) const
    {
        const WorkSeen now;
        const unsigned long long wide = now.text.wide - text.wide;
        const unsigned long long narrow = now.text.characters - text.characters - wide;
        return labelsMade * CCBReader::kTTFLabelMadeBytes + narrow * CCBReader::kRenderBytesPerCharacter +
               wide * CCBReader::kRenderBytesPerWideCharacter +
               (now.bitmaps - bitmaps) * CCBReader::kRenderBytesPerBitmapByte +
               (now.faces - faces) * CCBReader::kRenderBytesPerFaceOpened +
               (now.loads - loads) * CCBReader::kRenderBytesPerGlyphLoaded +
               childrenTouched * CCBReader::kPropertyBytesPerChild;
    }
};

// Each segment is charged once as a TTF label made (with the label itself) when its text
// renders, its render once by what it rendered, and once as a child of the label for each
// property set while it is there: nothing twice, nothing left out, whatever the markup makes
// of the text and however often a record comes.
TEST_F(MultiColorLabelBudget, EachSegmentPaysOnceForBeingMadeAndOnceForItsRender)
{
    std::string manyEmpty;
    for (int i = 0; i < 500; ++i)
    {
        manyEmpty += "#cFF0000";
    }
    const struct
    {
        const char* name;
        std::vector<std::string> texts;
        bool textFirst;
        unsigned long long segments;  // those of the last text, the one rendered
        std::vector<CCBPropertySpec> after = {};  // records after the font and size
    } cases[] = {
        {"a chat line, text first", {chatLine(1, false)}, true, 4},
        {"a chat line, text last", {chatLine(1, false)}, false, 4},
        {"a Japanese chat line", {chatLine(2, true)}, true, 4},
        {"markers with no text between them", {manyEmpty}, true, 500},
        {"markers whose digits are not hexadecimal", {"a#cZZZZZZb#cGG00GGc"}, true, 2},
        {"a marker too short at the end", {"plain text#cFF00"}, true, 0},
        {"a marker whose digits take half a kana", {"#cFF00あいう#c00FF00え"}, true, 2},
        // The last text renders at the record's end.
        {"a text set again", {"#cFF0000a#c00FF00b", "#cFF0000a#c00FF00b#c0000FFc"}, true, 3},
        {"a text set again, text last", {"#cFF0000a#c00FF00b", "x#c0000FFc"}, false, 1},
        {"a font and a size again",
         {chatLine(3, false)},
         true,
         4,
         {CCBPropertySpec{kCCBPropTypeFontTTF, "fontName", cachedString("DejaVu Serif")},
          CCBPropertySpec{kCCBPropTypeFloatScale, "fontSize", floatScale(20, kCCBScaleTypeAbsolute)}}},
        {"a text again after a font and a size again",
         {chatLine(3, false)},
         true,
         2,
         {CCBPropertySpec{kCCBPropTypeFontTTF, "fontName", cachedString("DejaVu Serif")},
          CCBPropertySpec{kCCBPropTypeText, "string", cachedString("#cFF0000a#c00FF00b")},
          CCBPropertySpec{kCCBPropTypeFloatScale, "fontSize", floatScale(20, kCCBScaleTypeAbsolute)}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const WorkSeen before;
        std::vector<std::string> lines;
        CCBNodeSpec record = markupLabel(c.texts, kLatinFont, 14, c.textFirst);
        record.properties.insert(record.properties.end(), c.after.begin(), c.after.end());
        CCNode* root = read(layoutOf(screenOf({record})), &lines);
        ASSERT_NE(root, nullptr) << (lines.empty() ? "" : lines[0]);
        EXPECT_TRUE(lines.empty()) << lines[0];
        CCNode* label = static_cast<CCNode*>(root->getChildren()->objectAtIndex(0));
        EXPECT_EQ(label->getChildrenCount(), c.segments);
        // The text waits for the record's end, where its segments are made and touched once.
        EXPECT_EQ(m_reader->getCostBytes(), before.costSince(1 + c.segments, c.segments));
        endFrame();
    }
}

}
}
