// The levels of right-to-left text are Unicode's own: its conformance file's levels and order
// come out of the shaper and the line order the renderer draws in, and no nesting of direction
// controls, however deep or broken, ends the process or passes the deepest level.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "platform/CCImage.h"
#include "platform/CCImageTextRenderer.h"
#include "platform/linux/CCTextShaperLinux.h"
#include "support/Utf8Text.h"

using namespace lantern;

namespace {

// Unicode's conformance file of the algorithm, from Debian's unicode-data (tools/install-deps.sh).
const char* const kBidiCharacterTest = "/usr/share/unicode/BidiCharacterTest.txt";
// A character resolves at most one level past the deepest explicit level (rules I1 and I2).
const int kDeepestLevel = CCTextShaperLinux::kMaxBidiLevel + 1;

std::u32string decode(const std::string& text)
{
    std::u32string out;
    for (size_t i = 0; i < text.size();)
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int tail = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        char32_t c = tail == 0 ? lead : lead & (0x3F >> tail);
        for (int k = 1; k <= tail; ++k)
        {
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        out.push_back(c);
        i += tail + 1;
    }
    return out;
}

// One line of the file: code points; paragraph direction (0, 1, 2 from the text); the
// paragraph's level; a level per character, x where the algorithm removes it; the visual
// order of those not removed.
struct ConformanceCase
{
    std::string key;  // the code points and the direction field, as the file has them
    std::u32string text;
    CCTextShaperLinux::ParagraphDirection direction;
    int paragraphLevel;
    std::vector<int> levels;  // -1: removed
    std::vector<size_t> order;
};

bool parseCase(const std::string& line, ConformanceCase& c)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, ';');)
    {
        fields.push_back(field);
    }
    if (fields.size() != 5)
    {
        return false;
    }
    c.key = fields[0] + ";" + fields[1];
    std::stringstream points(fields[0]);
    c.text.clear();
    for (std::string point; points >> point;)
    {
        c.text.push_back(static_cast<char32_t>(std::stoul(point, nullptr, 16)));
    }
    static const CCTextShaperLinux::ParagraphDirection kDirections[] = {
        CCTextShaperLinux::kLeftToRight, CCTextShaperLinux::kRightToLeft, CCTextShaperLinux::kDirectionFromText};
    c.direction = kDirections[std::stoi(fields[1]) % 3];
    c.paragraphLevel = std::stoi(fields[2]);
    std::stringstream levels(fields[3]);
    c.levels.clear();
    for (std::string level; levels >> level;)
    {
        c.levels.push_back(level == "x" ? -1 : std::stoi(level));
    }
    std::stringstream order(fields[4]);
    c.order.clear();
    for (size_t index; order >> index;)
    {
        c.order.push_back(index);
    }
    return c.levels.size() == c.text.size();
}

// What differs between the case and the shaper's levels and the renderer's order of them (the
// text one line, rule L1 at its end as the renderer applies it), empty when nothing does.
std::string differenceOf(CCTextShaperLinux& shaper, const ConformanceCase& c)
{
    const int paragraphLevel = shaper.resolveLevels(c.text, 0, c.text.size(), c.direction);
    if (paragraphLevel != c.paragraphLevel)
    {
        return "paragraph level " + std::to_string(paragraphLevel);
    }
    const std::vector<signed char>& resolved = shaper.levels();
    std::vector<unsigned char> levels(c.text.size());
    bool closing = true;
    for (size_t n = c.text.size(); n-- > 0;)
    {
        closing = closing && CCTextShaperLinux::resetsAtLineEnd(c.text[n]);
        levels[n] = static_cast<unsigned char>(closing ? paragraphLevel : resolved[n]);
        if (c.levels[n] >= 0 && c.levels[n] != levels[n])
        {
            return "level " + std::to_string(levels[n]) + " at " + std::to_string(n);
        }
    }
    std::vector<size_t> order;
    CCTextShaperLinux::reorderLine(levels, 0, order);
    order.erase(std::remove_if(order.begin(), order.end(), [&c](size_t i) { return c.levels[i] < 0; }), order.end());
    if (order != c.order)
    {
        std::string seen = "order";
        for (size_t i : order)
        {
            seen += " " + std::to_string(i);
        }
        return seen;
    }
    return std::string();
}

std::string repeated(const std::string& unit, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
    {
        out += unit;
    }
    return out;
}

// The cases where ICU's ubidi (72) answers otherwise than the file, as it is called here and in
// every other way of calling it (reordering modes, options, levels of the paragraph or of a
// line): its own answers, which the renderer draws. Each must still differ.
const std::map<std::string, const char*>& icuOwnAnswers()
{
    static const char* const kIsolateAfterClosedEmbedding =
        "an isolate right after an embedding closed inside an override: ubidi gives its initiator "
        "and its closing isolate the level inside the closed embedding";
    static const char* const kOverriddenBracket =
        "a bracket overridden to a strong type (an override opened right after an embedding closed, "
        "at the same level) still pairs with one not overridden, where only brackets still neutral pair";
    static const std::map<std::string, const char*> answers = {
        {"202E 0061 202A 0062 202C 2066 0063 2069 202A 0064 202C 0065 202C;2", kIsolateAfterClosedEmbedding},
        {"202E 0061 202A 0062 202C 2066 0063 2069 202A 0064 202C 0065 202C;1", kIsolateAfterClosedEmbedding},
        {"202D 05D0 202B 05D1 202C 2068 05D2 2069 202B 05D3 202C 05D4 202C;2", kIsolateAfterClosedEmbedding},
        {"202D 0661 202B 0662 202C 2068 0663 2069 202B 0664 202C 0665 202C;0", kIsolateAfterClosedEmbedding},
        {"202A 05D0 0028 05D1 202C 202D 0029;2", kOverriddenBracket},
        {"202A 05D0 0028 05D1 202C 202D 0029 202C;2", kOverriddenBracket},
        {"202B 0061 0028 0062 202C 202E 0029;2", kOverriddenBracket},
        {"202B 0061 0028 0062 202C 202E 0029 202C;2", kOverriddenBracket},
        {"202A 202E 0061 202C 0028 05D0 202C 202D 0029 202C;2", kOverriddenBracket},
        {"202B 202D 05D0 202C 0028 0061 202C 202E 0029 202C;2", kOverriddenBracket},
        {"202A 202E 0061 202C 0028 005B 05D0 202C 202D 005D 0029 202C;2", kOverriddenBracket},
        {"202B 202D 05D0 202C 0028 005B 0061 202C 202E 005D 0029 202C;2", kOverriddenBracket},
        {"202D 0028 202C 202A 05D0 0029 05D1;2", kOverriddenBracket},
        {"202D 0028 202C 202A 05D0 0029 05D1 202C;2", kOverriddenBracket},
        {"202E 0028 202C 202B 0061 0029 0062;2", kOverriddenBracket},
        {"202E 0028 202C 202B 0061 0029 0062 202C;2", kOverriddenBracket},
        {"202D 202E 0061 202C 0028 202C 202A 05D0 0029 05D1;2", kOverriddenBracket},
        {"202E 202D 05D0 202C 0028 202C 202B 0061 0029 0062;2", kOverriddenBracket},
        {"202D 202E 0061 202C 0028 005B 202C 202A 05D0 005D 0029 05D1;2", kOverriddenBracket},
        {"202E 202D 05D0 202C 0028 005B 202C 202B 0061 005D 0029 0062;2", kOverriddenBracket},
        {"0061" + repeated(" 0028", 64) + " 0062" + repeated(" 0029", 64) + ";1",
         "past 63 open brackets ubidi goes on pairing, where the algorithm pairs none in that sequence"},
        {"0061 202A 0062 202C 0020 0031 0020 0032;0",
         "nothing right to left: ubidi leaves every character at the paragraph's level, an embedding "
         "left to right at 0 too (the order is the same)"},
    };
    return answers;
}

std::unique_ptr<CCImage> renderInBox(const std::string& text, int box)
{
    std::unique_ptr<CCImage> image(new CCImage());
    EXPECT_TRUE(image->initWithString(text.c_str(), box, 0, CCImage::kAlignTopRight, "Helvetica", 16));
    return image;
}

std::string codePoint(char32_t c)
{
    std::ostringstream out;
    out << "U+" << std::hex << std::uppercase << static_cast<unsigned int>(c);
    return out.str();
}

int highestLevelOf(const std::string& text)
{
    CCTextShaperLinux shaper;
    const std::u32string characters = decode(text);
    shaper.resolveLevels(characters, 0, characters.size());
    const std::vector<signed char>& levels = shaper.levels();
    return levels.empty() ? 0 : *std::max_element(levels.begin(), levels.end());
}

}  // namespace

TEST(TextBidi, LevelsAndOrderAreUnicodesOwn)
{
    std::ifstream file(kBidiCharacterTest);
    ASSERT_TRUE(file.is_open()) << kBidiCharacterTest;
    CCTextShaperLinux shaper;
    size_t cases = 0;
    size_t differing = 0;
    std::set<std::string> icuAnswersSeen;
    int lineNumber = 0;
    ConformanceCase c;
    for (std::string line; std::getline(file, line);)
    {
        ++lineNumber;
        if (line.empty() || line[0] == '#')
        {
            continue;
        }
        ASSERT_TRUE(parseCase(line, c)) << "line " << lineNumber;
        ++cases;
        const std::string difference = differenceOf(shaper, c);
        const auto icuAnswer = icuOwnAnswers().find(c.key);
        if (icuAnswer != icuOwnAnswers().end())
        {
            EXPECT_FALSE(difference.empty()) << "line " << lineNumber << ": ICU now answers as Unicode: " << line;
            icuAnswersSeen.insert(c.key);
            continue;
        }
        if (!difference.empty() && ++differing <= 20)
        {
            ADD_FAILURE() << "line " << lineNumber << ": " << line << "\n  " << difference;
        }
    }
    EXPECT_EQ(differing, 0u) << "of " << cases;
    EXPECT_EQ(icuAnswersSeen.size(), icuOwnAnswers().size());
    EXPECT_GT(cases, 90000u);
}

// The deepest explicit level is 125: openers nested past it are ignored, and a letter of the
// other direction inside resolves one level up. The first strong letter (inside the embeddings)
// sets the paragraph's direction.
TEST(TextBidi, TheDeepestLevelsAreTheAlgorithms)
{
    const struct
    {
        char32_t opener;
        int count;
        const char* letter;
        int highest;
    } cases[] = {
        {0x202B, 62, "a", 124},         {0x202B, 63, "a", 126},         {0x202B, 83, "a", 126},
        {0x202A, 61, "\u05d0", 123},   {0x202A, 62, "\u05d0", 125},   {0x202A, 83, "\u05d0", 125},
        {0x202E, 62, "a", 123},         {0x202E, 83, "a", 125},         {0x202D, 62, "\u05d0", 124},
        {0x202D, 83, "\u05d0", 124},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.count) + " of " + codePoint(c.opener) + " around " + c.letter);
        const std::string text = repeated(lantern_test::utf8Of(c.opener), c.count) + c.letter;
        EXPECT_EQ(highestLevelOf(text), c.highest);
    }
}

// Openers nested past the deepest level, of each kind and of all kinds in turn, then the
// controls at random among letters and marks: each measured and drawn in its box, and no
// character ever more than one level past the deepest explicit one.
TEST(TextBidi, NoNestingEndsTheProcessOrPassesTheDeepestLevel)
{
    struct Case
    {
        std::string name;
        std::string text;
    };
    std::vector<Case> cases;
    for (char32_t opener : lantern_test::kDirectionOpeners)
    {
        for (int count : {61, 62, 63, 83, 124, 125, 126, 130})
        {
            cases.push_back(Case{std::to_string(count) + " of " + codePoint(opener),
                                 lantern_test::nestedOpeners(std::u32string(1, opener), count)});
        }
    }
    const std::u32string allOpeners(std::begin(lantern_test::kDirectionOpeners), std::end(lantern_test::kDirectionOpeners));
    const std::u32string raising = U"\u202b\u202a\u2067\u2066\u202e\u202d";
    for (int count : {83, 125, 126, 250})
    {
        cases.push_back(Case{std::to_string(count) + " of all kinds", lantern_test::nestedOpeners(allOpeners, count)});
        cases.push_back(Case{std::to_string(count) + " each one level up", lantern_test::nestedOpeners(raising, count)});
    }
    cases.push_back(Case{"55 KB at random", lantern_test::directionControlText(55 << 10, 80)});
    const int box = 300;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_LE(highestLevelOf(c.text), kDeepestLevel);
        const std::unique_ptr<CCImage> image = renderInBox(c.text, box);
        ASSERT_NE(image->getData(), nullptr);
        EXPECT_EQ(static_cast<int>(image->getWidth()), box);
        image_test::InkBounds ink = {};
        EXPECT_TRUE(image_test::inkBounds(image->getData(), image->getWidth(), image->getHeight(), ink));
    }
}

// 64 KB of each direction control alone and among letters (one in sixteen): drawn in its box, nothing shown for
// the controls but the letters.
TEST(TextBidi, LongRunsOfEachControlAreDrawnInTheirBox)
{
    const size_t bytes = 64 << 10;
    for (char32_t control : lantern_test::kDirectionControls)
    {
        SCOPED_TRACE(codePoint(control));
        const std::string unit = lantern_test::utf8Of(control);
        std::string alone;
        std::string among;
        while (alone.size() < bytes)
        {
            alone += unit;
        }
        while (among.size() < bytes)
        {
            for (int i = 0; i < 15; ++i)
            {
                among += unit;
            }
            among += "\u05d0a ";
        }
        EXPECT_LE(highestLevelOf(alone), kDeepestLevel);
        EXPECT_LE(highestLevelOf(among), kDeepestLevel);
        const std::unique_ptr<CCImage> blank = renderInBox(alone, 300);
        ASSERT_NE(blank->getData(), nullptr);
        image_test::InkBounds ink = {};
        EXPECT_FALSE(image_test::inkBounds(blank->getData(), blank->getWidth(), blank->getHeight(), ink));
        const std::unique_ptr<CCImage> inked = renderInBox(among, 300);
        ASSERT_NE(inked->getData(), nullptr);
        EXPECT_EQ(static_cast<int>(inked->getWidth()), 300);
        EXPECT_TRUE(image_test::inkBounds(inked->getData(), inked->getWidth(), inked->getHeight(), ink));
    }
}

// A line is cut into paragraphs only at a newline: a paragraph separator inside it (a lone
// carriage return, NEL, U+2029, the information separators) stands in its line as a tab does,
// the text around it ordered in the one direction of its paragraph.
TEST(TextBidi, SeparatorsInsideALineKeepItsParagraph)
{
    const char32_t separators[] = {0x000D, 0x001C, 0x001D, 0x001E, 0x0085, 0x2029};
    const std::string texts[] = {
        "abc%\u05e9\u05dc\u05d5\u05dd world",
        "\u05d8\u05d5\u05e2\u05df%\u0020Level 3",
        "\u0645\u0631\u062d\u0628\u0627 (12)%abc def",
        "Hello%\u202b\u05e9\u05dc\u05d5\u05dd world\u202c!",
    };
    CCTextShaperLinux shaper;
    for (const std::string& pattern : texts)
    {
        const size_t at = pattern.find('%');
        const std::u32string withTab = decode(pattern.substr(0, at) + "\t" + pattern.substr(at + 1));
        const int tabParagraph = shaper.resolveLevels(withTab, 0, withTab.size());
        const std::vector<signed char> tabLevels = shaper.levels();
        for (char32_t separator : separators)
        {
            SCOPED_TRACE(pattern + " with " + codePoint(separator));
            std::u32string text = withTab;
            text[text.find(U'\t')] = separator;
            EXPECT_EQ(shaper.resolveLevels(text, 0, text.size()), tabParagraph);
            EXPECT_EQ(shaper.levels(), tabLevels);
        }
    }
}

// Text in which no character reads right to left is known so by its bytes, and its paragraph
// reads left to right whether its direction comes from it or is given: a multi-colour label of
// it leaves each segment to its own text. Every code point is tried first in a paragraph;
// scripts drawn left to right past U+0590 are known so, and one letter or control read right
// to left at the end of a long text of them is found.
TEST(TextBidi, TextThatCanNotReadRightToLeftIsKnownByItsBytes)
{
    CCTextShaperLinux shaper;
    size_t known = 0;
    for (char32_t c = 1; c <= 0x10FFFF; ++c)
    {
        if ((c >= 0xD800 && c <= 0xDFFF)
            || CCImageTextRenderer::mayReadRightToLeft(lantern_test::utf8Of(c) + "."))
        {
            continue;
        }
        ++known;
        const std::u32string text = {c, U'.'};
        ASSERT_EQ(shaper.resolveLevels(text, 0, text.size()), 0) << codePoint(c);
    }
    EXPECT_GT(known, 0x100000u);

    const std::string leftToRight[] = {
        "Hello, world",
        "\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35 \u0e04\u0e23\u0e31\u0e1a",
        "\u0928\u092e\u0938\u094d\u0924\u0947 (3)",
        "\u4f60\u597d\u4e16\u754c\uff01",
        "\u201cquoted\u201d \u2014 dash\u2026",
        "\u0561\u0562\u0587 \u0584\u0585\u0586",  // Armenian, just below U+0590
        "smile \U0001F600 \u0660\u0661",          // Arabic-Indic digits alone read left to right
        "\u202a\u202dembedded\u202c\u2066isolated\u2069",
    };
    for (const std::string& text : leftToRight)
    {
        EXPECT_FALSE(CCImageTextRenderer::mayReadRightToLeft(text)) << text;
    }
    const std::string rightToLeft[] = {"\u05e9", "\u0628", "\u200f", "\u202b", "\u202e", "\u2067", "\U00010900",
                                       "\U0001E900", "\ufb1d", "\ufefc"};
    std::string longText;
    while (longText.size() < 60000)
    {
        longText += leftToRight[longText.size() % 4 + 1];
    }
    for (const std::string& letter : rightToLeft)
    {
        EXPECT_TRUE(CCImageTextRenderer::mayReadRightToLeft(longText + letter)) << letter;
    }
}
