// Lines break where Unicode's line breaking rules allow: between the words of scripts written
// without spaces, after a zero-width space, a hyphen or a soft hyphen (shown as a hyphen at the
// line's end only), never before closing punctuation or a Tibetan tsheg; Chinese text by ICU's
// rules for Chinese (before an opening quotation mark, after a closing one). A line holds
// something that shows: what draws nothing makes no line of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "platform/linux/CCLineBreaksLinux.h"
#include "platform/linux/CCTextRendererLinux.h"
#include "support/Utf8Text.h"

using namespace lantern;

namespace {

const float kUnlimited = 2147483648.0f;
const char* const kNoto = "/usr/share/fonts/truetype/noto/";
const std::string kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct Drawn
{
    CCSize size;
    std::vector<unsigned char> pixels;
};

// The text measured and drawn in a box of the width, as a label draws it.
Drawn drawnIn(CCTextRendererLinux& renderer, const std::string& text, int box)
{
    Drawn drawn;
    drawn.size = renderer.measure(text, static_cast<float>(box), kUnlimited);
    const unsigned int height = static_cast<unsigned int>(drawn.size.height);
    drawn.pixels.assign(static_cast<size_t>(box) * height * 4, 0);
    CCTextCanvas canvas;
    canvas.pixels = drawn.pixels.data();
    canvas.width = static_cast<unsigned int>(box);
    canvas.height = height;
    CCTextDrawing drawing;
    drawing.width = static_cast<float>(box);
    drawing.height = static_cast<float>(height);
    renderer.draw(text, drawing, canvas);
    return drawn;
}

// A text with something that draws nothing in it drawn as the text without it.
void expectDrawnAsWithout(const Drawn& marked, const Drawn& plain)
{
    EXPECT_TRUE(marked.size.equals(plain.size)) << marked.size.width << " x " << marked.size.height
                                                << " where the text without it is " << plain.size.width << " x "
                                                << plain.size.height;
    EXPECT_TRUE(marked.pixels == plain.pixels);
}

// A text as its pieces, each what a line may end after (with the spaces after it).
struct WrapCase
{
    const char* name;
    std::string font;
    int size;
    std::vector<std::string> pieces;
};

std::string withoutTrailingSpaces(std::string line)
{
    while (!line.empty() && line.back() == ' ')
    {
        line.pop_back();
    }
    return line;
}

// A line as it shows: a soft hyphen at its end is a hyphen.
std::string shown(const std::string& line)
{
    const std::string softHyphen = "\u00ad";
    std::string out = withoutTrailingSpaces(line);
    if (out.size() >= softHyphen.size() && out.compare(out.size() - softHyphen.size(), softHyphen.size(), softHyphen) == 0)
    {
        out.replace(out.size() - softHyphen.size(), softHyphen.size(), "-");
    }
    return out;
}

// The lines of whole pieces that fit the box, each as many as fit; empty where a piece alone
// does not fit.
std::string linesFitting(CCTextRendererLinux& renderer, const std::vector<std::string>& pieces, int box)
{
    std::string lines;
    size_t first = 0;
    while (first < pieces.size())
    {
        std::string line;
        size_t next = first;
        while (next < pieces.size())
        {
            const std::string longer = line + pieces[next];
            if (renderer.measure(shown(longer), kUnlimited, kUnlimited).width > static_cast<float>(box))
            {
                break;
            }
            line = longer;
            ++next;
        }
        if (next == first)
        {
            return std::string();
        }
        lines += (lines.empty() ? "" : "\n") + shown(line);
        first = next;
    }
    return lines;
}

// Over every box from the narrowest that holds each piece to the whole text, the text breaks
// only between its pieces, each line holding as many as fit: it measures and draws as those
// lines do, set one below the other.
void expectBrokenBetweenPieces(const WrapCase& c)
{
    CCTextRendererLinux renderer;
    ASSERT_TRUE(renderer.selectFontFile(c.font, 0, static_cast<float>(c.size))) << c.font;
    std::string text;
    for (const std::string& piece : c.pieces)
    {
        text += piece;
    }
    const int whole = static_cast<int>(renderer.measure(text, kUnlimited, kUnlimited).width);
    int boxes = 0;
    for (int box = 10; box <= whole + 1; box += 3)
    {
        const std::string lines = linesFitting(renderer, c.pieces, box);
        if (lines.empty())
        {
            continue;
        }
        ++boxes;
        const Drawn wrapped = drawnIn(renderer, text, box);
        const Drawn expected = drawnIn(renderer, lines, box);
        ASSERT_TRUE(wrapped.size.equals(expected.size))
            << c.name << " in " << box << ": " << lines << " measures " << wrapped.size.width << " x "
            << wrapped.size.height << ", its lines " << expected.size.width << " x " << expected.size.height;
        ASSERT_TRUE(wrapped.pixels == expected.pixels) << c.name << " in " << box << ": " << lines;
    }
    EXPECT_GT(boxes, 3) << c.name;
}

std::string font(const char* file)
{
    return std::string(kNoto) + file;
}

TEST(TextLineBreaks, ScriptsWithoutSpacesBreakAtTheirWordsEnds)
{
    const WrapCase cases[] = {
        {"Thai", font("NotoSansThai-Regular.ttf"), 20,
         {"ผู้", "เล่น", "มา", "ถึง", "ด่าน", "ใหม่", "และ", "พบ", "กุญแจ", "ทองคำ", "ข้าง", "ประตู"}},
        {"Lao", font("NotoSansLao-Regular.ttf"), 20,
         {"ຜູ້", "ຫຼິ້ນ", "ມາຮອດ", "ດ່ານ", "ໃໝ່", "ແລະ", "ພົບ", "ກະແຈ", "ຄຳ"}},
        {"Khmer", font("NotoSansKhmer-Regular.ttf"), 20,
         {"អ្នកលេង", "បាន", "មកដល់", "កម្រិត", "ថ្មី", "ហើយ", "រក", "ឃើញ", "សោ", "មាស"}},
        {"Myanmar", font("NotoSansMyanmar-Regular.ttf"), 20,
         {"ကစားသမား", "သည်", "အဆင့်", "သစ်", "သို့", "ရောက်", "ရှိ", "ပြီး", "ရွှေ", "သော့", "ကို", "တွေ့", "ခဲ့", "သည်"}},
    };
    for (const WrapCase& c : cases)
    {
        expectBrokenBetweenPieces(c);
    }
}

TEST(TextLineBreaks, ZeroWidthSpacesMarkWhereWordsEnd)
{
    const std::string zwsp = "\u200b";
    const WrapCase cases[] = {
        {"Latin", kSans, 20, {"Treasure" + zwsp, "chamber" + zwsp, "guardian" + zwsp, "unlocked"}},
        {"Thai", font("NotoSansThai-Regular.ttf"), 20,
         {"ผู้" + zwsp, "เล่น" + zwsp, "มา" + zwsp, "ถึง" + zwsp, "ด่าน" + zwsp, "ใหม่" + zwsp, "และ" + zwsp,
          "พบ" + zwsp, "กุญแจ" + zwsp, "ทองคำ"}},
    };
    for (const WrapCase& c : cases)
    {
        expectBrokenBetweenPieces(c);
    }
    // Nothing is drawn for it.
    CCTextRendererLinux renderer;
    ASSERT_TRUE(renderer.selectFontFile(kSans, 0, 20));
    const Drawn marked = drawnIn(renderer, "Treasure" + zwsp + "chamber", 400);
    const Drawn plain = drawnIn(renderer, "Treasurechamber", 400);
    EXPECT_TRUE(marked.size.equals(plain.size));
    EXPECT_TRUE(marked.pixels == plain.pixels);
}

TEST(TextLineBreaks, SoftHyphensShowOnlyWhereALineEndsAtThem)
{
    const std::string shy = "\u00ad";
    {
        // A renderer holds the faces while it lives: one at a time.
        CCTextRendererLinux renderer;
        ASSERT_TRUE(renderer.selectFontFile(kSans, 0, 20));
        const Drawn marked = drawnIn(renderer, "Donau" + shy + "dampf" + shy + "schiff" + shy + "fahrt", 600);
        const Drawn plain = drawnIn(renderer, "Donaudampfschifffahrt", 600);
        EXPECT_TRUE(marked.size.equals(plain.size)) << marked.size.width << " where the word is " << plain.size.width;
        EXPECT_TRUE(marked.pixels == plain.pixels);
    }
    expectBrokenBetweenPieces({"soft hyphens", kSans, 20, {"Donau" + shy, "dampf" + shy, "schiff" + shy, "fahrt"}});
}

TEST(TextLineBreaks, NoLineBeginsWithClosingPunctuationAndHyphensBreakAfter)
{
    const WrapCase cases[] = {
        {"CJK", kCjk, 20, {"你", "好，", "世", "界。", "（测", "试）", "玩", "家"}},
        {"CJK and Latin", kCjk, 20, {"等", "级", "Level ", "5！", "（新", "的）", "关", "卡"}},
        {"Tibetan", font("NotoSerifTibetan-Regular.ttf"), 20,
         {"བཀྲ་", "ཤིས་", "བདེ་", "ལེགས་", "ཕུན་", "སུམ་", "ཚོགས།"}},
        {"hyphens", kSans, 20, {"well-", "known ", "self-", "made ", "Jean-", "Luc"}},
    };
    for (const WrapCase& c : cases)
    {
        expectBrokenBetweenPieces(c);
    }
}

// A word wider than its box, in its font.
struct LongWord
{
    const char* name;
    std::string font;
    int box;
    std::string word;
};

const LongWord kLongWords[] = {
    {"Latin", kSans, 100, "Supercalifragilistic"},
    // A country's name as Debian's Khmer catalogs write it, after a zero-width space.
    {"Khmer", font("NotoSansKhmer-Regular.ttf"), 90, "ម៉ុងតេណេក្រូ"},
};

// Where a paragraph begins: the text's start, after a newline, after a line broken at a space.
const char* const kParagraphStarts[] = {"", "Go\n", "Go "};

// Lines of the drawing (of the renderer's line height) with no ink in them.
int linesWithoutInk(CCTextRendererLinux& renderer, const Drawn& drawn, int box)
{
    const int height = renderer.lineHeight();
    int empty = 0;
    for (int top = 0; top + height <= static_cast<int>(drawn.size.height); top += height)
    {
        empty += image_test::hasInk(drawn.pixels.data(), static_cast<unsigned int>(box), 0, static_cast<unsigned int>(top),
                                    static_cast<unsigned int>(box), static_cast<unsigned int>(top + height))
                     ? 0
                     : 1;
    }
    return empty;
}

// A character that draws nothing (a zero-width space, a tab, a soft hyphen, a line separator, a
// control) before a word wider than the box makes no line of its own, nor a line holding only a
// hyphen: the text draws as it does without it.
TEST(TextLineBreaks, WhatDrawsNothingMakesNoLineOfItsOwn)
{
    const struct
    {
        const char* name;
        std::string characters;
    } invisibles[] = {
        {"zero-width space", "\u200b"},
        {"tab", "\t"},
        {"soft hyphen", "\u00ad"},
        {"line separator", "\u2028"},
        {"carriage return", "\r"},
        {"form feed", "\f"},
        {"zero-width spaces and a soft hyphen", "\u200b\u00ad\u200b"},
    };
    std::vector<LongWord> words(std::begin(kLongWords), std::end(kLongWords));
    // Each ideograph wider than the box.
    words.push_back({"ideographs", kCjk, 15, "\u4e00\u4e8c"});
    for (const LongWord& word : words)
    {
        CCTextRendererLinux renderer;
        ASSERT_TRUE(renderer.selectFontFile(word.font, 0, 20)) << word.font;
        for (const char* start : kParagraphStarts)
        {
            const Drawn plain = drawnIn(renderer, start + word.word, word.box);
            for (const auto& invisible : invisibles)
            {
                SCOPED_TRACE(std::string(word.name) + ", " + invisible.name + " after \"" + start + "\"");
                const Drawn marked = drawnIn(renderer, start + invisible.characters + word.word, word.box);
                expectDrawnAsWithout(marked, plain);
            }
        }
    }
}

// Spaces of any width at a paragraph's start stay with the word wider than the box after them,
// on its first line, where its first letter fits after them: no line of spaces alone.
TEST(TextLineBreaks, SpacesBeforeAWordWiderThanTheBoxMakeNoLineOfTheirOwn)
{
    const struct
    {
        const char* name;
        std::string spaces;
    } spaces[] = {
        {"space", " "},
        {"thin space", "\u2009"},
        {"hair space", "\u200a"},
        {"en space", "\u2002"},
        {"spaces", "   "},
        {"thin spaces", "\u2009\u2009"},
    };
    for (const LongWord& word : kLongWords)
    {
        CCTextRendererLinux renderer;
        ASSERT_TRUE(renderer.selectFontFile(word.font, 0, 20)) << word.font;
        for (const char* start : {"", "Go\n"})
        {
            for (const auto& space : spaces)
            {
                SCOPED_TRACE(std::string(word.name) + ", " + space.name + " after \"" + start + "\"");
                const Drawn drawn = drawnIn(renderer, start + space.spaces + word.word, word.box);
                EXPECT_EQ(linesWithoutInk(renderer, drawn, word.box), 0);
            }
        }
    }
}

// What draws nothing between the spaces a line breaks at (a soft hyphen, a direction mark, a
// joiner, a byte order mark) goes with those spaces: the next line begins with the word after
// them, not with a space, and the text draws as it does without it in every box.
TEST(TextLineBreaks, WhatDrawsNothingAmongTheSpacesALineBreaksAtGoesWithThem)
{
    const struct
    {
        const char* name;
        std::string mark;
        // A direction isolate reorders the text after it: only the left-to-right text keeps its
        // order beside it.
        bool isolate;
    } marks[] = {
        {"soft hyphen", "\u00ad", false},
        {"left-to-right mark", "\u200e", false},
        {"right-to-left mark", "\u200f", false},
        {"word joiner", "\u2060", false},
        {"zero-width non-joiner", "\u200c", false},
        {"byte order mark", "\ufeff", false},
        {"left-to-right isolate", "\u2066", true},
    };
    const struct
    {
        const char* name;
        std::string before;
        std::string after;
        bool rightToLeft;
    } texts[] = {
        {"Latin", "Hello ", " wonderful world", false},
        {"Hebrew", "\u05e9\u05dc\u05d5\u05dd ", " \u05e2\u05d5\u05dc\u05de\u05d5\u05ea", true},
    };
    CCTextRendererLinux renderer;
    ASSERT_TRUE(renderer.selectFontFile(kSans, 0, 20));
    for (const auto& text : texts)
    {
        for (int box = 50; box <= 200; box += 5)
        {
            const Drawn plain = drawnIn(renderer, text.before + text.after, box);
            for (const auto& mark : marks)
            {
                if (mark.isolate && text.rightToLeft)
                {
                    continue;
                }
                SCOPED_TRACE(std::string(text.name) + ", " + mark.name + ", " + std::to_string(box) + " wide");
                const Drawn marked = drawnIn(renderer, text.before + mark.mark + text.after, box);
                expectDrawnAsWithout(marked, plain);
            }
        }
    }
}

// Chinese text breaks by ICU's rules for Chinese: before an opening quotation mark and after a
// closing one, so that no line ends with the one or begins with the other where a break beside
// the ideographs exists.
TEST(TextLineBreaks, ChineseLinesBreakOutsideTheirQuotationMarks)
{
    const std::vector<std::string> simplified = {"\u4ec5", "\u80fd", "\u8bc6", "\u522b", "\u201cpackage\u201d",
                                                 "\u548c", "\u201cflatpak\u201d\u3002"};
    const WrapCase cases[] = {
        {"simplified in the sans font", kSans, 20, simplified},
        {"simplified", kCjk, 20, simplified},
        {"traditional", kCjk, 20, {"\u8acb", "\u6309", "\u201c\u78ba", "\u5b9a\u201d", "\u7e7c", "\u7e8c"}},
    };
    for (const WrapCase& c : cases)
    {
        expectBrokenBetweenPieces(c);
    }
}

// "a|b": the text "ab", a line may begin before b. The same text in every environment.
std::vector<unsigned char> breaksMarkedIn(const std::u32string& marked, std::u32string& text)
{
    std::vector<unsigned char> breaks;
    bool next = false;
    for (char32_t c : marked)
    {
        if (c == U'|')
        {
            next = true;
            continue;
        }
        breaks.push_back(text.empty() ? 0 : next);
        text.push_back(c);
        next = false;
    }
    return breaks;
}

// A paragraph is Chinese when it holds Han ideographs and no kana or Hangul, whatever the machine's
// locale: only it takes the rules for Chinese. Japanese and Korean text keep the stricter rules
// that glue quotation marks to both neighbours, and so does text without ideographs.
TEST(TextLineBreaks, OnlyChineseParagraphsBreakBesideTheirQuotationMarks)
{
    const struct
    {
        const char* name;
        std::u32string marked;
    } cases[] = {
        {"Chinese", U"仅|能|识|别|“package”|和|“flatpak”。"},
        {"Chinese, a space inside its quotes", U"他|说 |“好 ”|了"},
        {"Japanese", U"こ|れ|は“テ|ス|ト”で|す"},
        {"Japanese, kanji first", U"日|本|語|の“テ|ス|ト”"},
        {"Korean", U"“한|국|어”는 |좋|다"},
        {"Latin", U"He |said |“hi”to |me"},
    };
    CCLineBreaksLinux& breaks = CCLineBreaksLinux::shared();
    std::lock_guard<std::mutex> lock(breaks.mutex());
    for (const auto& c : cases)
    {
        std::u32string text;
        const std::vector<unsigned char> expected = breaksMarkedIn(c.marked, text);
        EXPECT_EQ(breaks.find(text, 0, text.size()), expected) << c.name;
        // A paragraph of a longer text is judged on its own.
        const std::u32string longer = U"日本語のテキスト\n" + text;
        std::vector<unsigned char> found = breaks.find(longer, longer.size() - text.size(), longer.size());
        EXPECT_EQ(found, expected) << c.name << " after a Japanese paragraph";
    }
}

// "× 0041 ÷ 0020 × 0042 ÷ # ..." as the text and the places a line may begin.
struct BreakCase
{
    std::u32string text;
    std::vector<unsigned char> breaks;  // before each character, the first's always 0
    int line;
};

std::vector<BreakCase> lineBreakTestCases(const std::string& path)
{
    std::vector<BreakCase> cases;
    std::ifstream file(path);
    std::string line;
    int number = 0;
    while (std::getline(file, line))
    {
        ++number;
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::string field;
        BreakCase c;
        c.line = number;
        bool breakNext = false;
        while (fields >> field)
        {
            if (field == "\u00f7" || field == "\u00d7")
            {
                breakNext = field == "\u00f7";
                continue;
            }
            c.breaks.push_back(c.text.empty() ? 0 : breakNext);
            c.text.push_back(static_cast<char32_t>(std::stoul(field, nullptr, 16)));
        }
        if (!c.text.empty())
        {
            cases.push_back(c);
        }
    }
    return cases;
}

// The cases, by line of the file, where ICU's rules (its tailoring of Unicode's, and Unicode
// data of another version than the file's) answer otherwise; the renderer follows ICU.
const char* const kLeadingHyphen = "a hyphen-minus that begins the text stays with the letter after it (a sign, ICU's number rule)";
const char* const kPointBeforeDigit = "a full stop or comma before a digit stays with it (ICU's number rule takes it as a number's start)";
const char* const kPointAfterSpace = "a number may begin with a full stop after a space (ICU's number rule)";
const std::map<int, const char*> kIcuAnswersOtherwise = {
    {2265, kLeadingHyphen},
    {2267, kLeadingHyphen},
    {2421, kLeadingHyphen},
    {2423, kLeadingHyphen},
    {2425, kLeadingHyphen},
    {2427, kLeadingHyphen},
    {2429, kLeadingHyphen},
    {2431, kLeadingHyphen},
    {2873, kPointBeforeDigit},
    {2875, kPointBeforeDigit},
    {7477, kPointAfterSpace},
    {7576, kPointBeforeDigit},
    {7577, kPointBeforeDigit},
    {7578, kPointBeforeDigit},
    {7579, kPointBeforeDigit},
    {7580, kPointBeforeDigit},
    {7581, kPointBeforeDigit},
    {7583, kPointBeforeDigit},
    {7584, kPointBeforeDigit},
    {7585, kPointBeforeDigit},
    {7586, kPointBeforeDigit},
    {7587, kPointBeforeDigit},
};

TEST(TextLineBreaks, BreaksFollowUnicodesLineBreakTest)
{
    const std::string path = "/usr/share/unicode/auxiliary/LineBreakTest.txt";
    // The cases answered otherwise are named by their lines in this version of the file.
    std::ifstream file(path);
    std::string version;
    std::getline(file, version);
    ASSERT_EQ(version, "# LineBreakTest-15.0.0.txt");
    const std::vector<BreakCase> cases = lineBreakTestCases(path);
    ASSERT_GT(cases.size(), 7000u);
    CCLineBreaksLinux& breaks = CCLineBreaksLinux::shared();
    std::lock_guard<std::mutex> lock(breaks.mutex());
    std::vector<int> otherwise;
    for (const BreakCase& c : cases)
    {
        if (breaks.find(c.text, 0, c.text.size()) != c.breaks)
        {
            otherwise.push_back(c.line);
        }
    }
    std::ostringstream unexpected;
    for (int line : otherwise)
    {
        if (!kIcuAnswersOtherwise.count(line))
        {
            unexpected << line << " ";
        }
    }
    EXPECT_EQ(unexpected.str(), "") << otherwise.size() << " cases answered otherwise";
    for (const auto& known : kIcuAnswersOtherwise)
    {
        EXPECT_NE(std::find(otherwise.begin(), otherwise.end(), known.first), otherwise.end())
            << "line " << known.first << " now follows the file: " << known.second;
    }
}

// Text that never reaches the iterator breaks as the iterator would break it.
TEST(TextLineBreaks, TextOfLettersAndSpacesBreaksAsTheIteratorBreaksIt)
{
    const std::u32string alphabet = U"aZ09 .,:;'\"";
    std::mt19937 random(80);
    CCLineBreaksLinux& breaks = CCLineBreaksLinux::shared();
    std::lock_guard<std::mutex> lock(breaks.mutex());
    int fast = 0;
    for (int n = 0; n < 20000; ++n)
    {
        std::u32string text;
        const size_t length = 1 + random() % 12;
        for (size_t k = 0; k < length; ++k)
        {
            text.push_back(alphabet[random() % alphabet.size()]);
        }
        fast += CCLineBreaksLinux::breaksOnlyAfterSpaces(text, 0, text.size());
        const std::vector<unsigned char> found = breaks.find(text, 0, text.size());
        ASSERT_EQ(found, breaks.findWithIterator(text, 0, text.size())) << std::string(text.begin(), text.end());
    }
    EXPECT_GT(fast, 1000);
}

// 64 KB of break characters of each kind are laid out whole, within the box (their cost in
// their length is measured in bench/).
TEST(TextLineBreaks, HostileBreakCharactersAreLaidOutWhole)
{
    const struct
    {
        const char* name;
        std::string unit;
    } cases[] = {
        {"zero-width spaces", "\u200b"},
        {"soft hyphens", "a\u00ad"},
        {"spaces", "a "},
        {"ideographs", "\u4e00"},
        {"Thai", "\u0e1c\u0e39\u0e49\u0e40\u0e25\u0e48\u0e19"},
        {"mixed", "\u200b\u00ad \u4e00\u0e01-"},
    };
    CCTextRendererLinux renderer;
    ASSERT_TRUE(renderer.selectFontFile(kSans, 0, 12));
    for (const auto& c : cases)
    {
        const std::string text = lantern_test::repeatedTo(c.unit, 64 * 1024);
        const CCSize size = renderer.measure(text, 200, kUnlimited);
        EXPECT_LE(size.width, 200) << c.name;
        EXPECT_GT(size.height, 0) << c.name;
    }
}

size_t decodedLength(const std::string& text)
{
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Spaces, zero-width spaces, soft hyphens or tabs before a text, 16 and 64 KB of them: laid out
// in steps linear in their count, within the box, and the text after them shows as it does alone.
TEST(TextLineBreaks, BreakCharactersBeforeATextLeaveItShownWithinTheBox)
{
    const struct
    {
        const char* name;
        std::string unit;
    } cases[] = {
        {"spaces", " "},
        {"zero-width spaces", "\u200b"},
        {"soft hyphens", "\u00ad"},
        {"tabs", "\t"},
        {"thin spaces", "\u2009"},
        {"ideographic spaces", "\u3000"},
    };
    const int box = 200;
    CCTextRendererLinux renderer;
    ASSERT_TRUE(renderer.selectFontFile(kSans, 0, 20));
    const Drawn alone = drawnIn(renderer, "Hello world", box);
    for (const auto& c : cases)
    {
        for (size_t kilobytes : {16, 64})
        {
            SCOPED_TRACE(std::to_string(kilobytes) + " KB of " + c.name);
            const std::string text = lantern_test::repeatedTo(c.unit, kilobytes * 1024) + "Hello world";
            const size_t characters = decodedLength(text);
            const unsigned long long before = CCTextRendererLinux::glyphsLaidOut();
            const Drawn drawn = drawnIn(renderer, text, box);
            // Measured, then drawn: each lays the text out once.
            EXPECT_LE(CCTextRendererLinux::glyphsLaidOut() - before, 4 * characters);
            EXPECT_LE(drawn.size.width, static_cast<float>(box));
            EXPECT_EQ(image_test::inkedPart(drawn.pixels.data(), static_cast<unsigned int>(box),
                                            static_cast<unsigned int>(drawn.size.height)),
                      image_test::inkedPart(alone.pixels.data(), static_cast<unsigned int>(box),
                                            static_cast<unsigned int>(alone.size.height)));
        }
    }
}

}  // namespace

// Spaces that reach past the box before a character no line may begin with (a closing bracket,
// an exclamation mark): the line still ends at the box, its spaces counting for nothing.
TEST(TextLineBreaks, SpacesBeforeClosingPunctuationNeverWidenTheLine)
{
    const std::string spaces(40, ' ');
    const std::string texts[] = {"ab" + spaces + ")", "ab" + spaces + "!", "(ab" + spaces + "] cd",
                                 "\u05d0\u05d1" + spaces + ")", "ab" + spaces + ")" + spaces + ")"};
    CCTextRendererLinux renderer;
    ASSERT_TRUE(renderer.selectFontFile(kSans, 0, 20));
    for (const std::string& text : texts)
    {
        SCOPED_TRACE(text);
        for (int box : {40, 60, 100})
        {
            const CCSize size = renderer.measure(text, static_cast<float>(box), kUnlimited);
            EXPECT_LE(size.width, static_cast<float>(box));
            EXPECT_GE(size.height, 2.0f * static_cast<float>(renderer.lineHeight()));
        }
    }
}
