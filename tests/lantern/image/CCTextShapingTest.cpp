// Text in scripts that are written right to left or shaped is drawn as the platform's string
// drawing draws it: in the order a reader reads it, letters joined, vowel signs where they are
// read. The references are Pillow's drawings of the same text through raqm (FriBidi and
// HarfBuzz, none of the client's code), made by tools/make-text-references.py.

#include <gtest/gtest.h>

#include <unicode/uchar.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "platform/CCImage.h"
#include "platform/CCImageTextRenderer.h"
#include "platform/linux/CCTextRendererLinux.h"
#include "platform/linux/CCTextShaperLinux.h"
#include "support/GLPixels.h"

using namespace lantern;

namespace {

const char* const kFont = "Helvetica";
const int kFontSize = 32;

std::unique_ptr<CCImage> render(const std::string& text, int width = 0, CCImage::ETextAlign align = CCImage::kAlignTopLeft)
{
    std::unique_ptr<CCImage> image(new CCImage());
    EXPECT_TRUE(image->initWithString(text.c_str(), width, 0, align, kFont, kFontSize)) << text;
    return image;
}

lantern_test::RGBAImage pixelsOf(CCImage& image)
{
    lantern_test::RGBAImage pixels;
    pixels.width = image.getWidth();
    pixels.height = image.getHeight();
    const unsigned char* data = image.getData();
    pixels.pixels.assign(data, data + static_cast<size_t>(pixels.width) * pixels.height * 4);
    return pixels;
}

// Explicit embeddings nested past the deepest level the algorithm keeps, around a text.
std::string nestedPastTheDeepestLevel(const std::string& text)
{
    std::string nested;
    for (int i = 0; i < CCTextShaperLinux::kMaxBidiLevel + 5; ++i)
    {
        nested += i % 2 ? "\u202b" : "\u202a";
    }
    nested += text;
    for (int i = 0; i < CCTextShaperLinux::kMaxBidiLevel + 5; ++i)
    {
        nested += "\u202c";
    }
    return nested;
}

struct ReferenceCase
{
    const char* reference;
    std::string text;
    int boxWidth;  // 0: the image is the measured text
    CCImage::ETextAlign align;
};

void PrintTo(const ReferenceCase& c, std::ostream* os)
{
    *os << c.reference;
}

class TextShaping : public ::testing::TestWithParam<ReferenceCase>
{
};

// The image is as large as raqm measures the text, and each pixel's coverage is within a
// few levels of Pillow's (both rasterise the same hinted outlines at the same places).
TEST_P(TextShaping, DrawsTheTextAsRaqmDrawsIt)
{
    const ReferenceCase& c = GetParam();
    const std::unique_ptr<CCImage> image = render(c.text, c.boxWidth, c.align);
    EXPECT_TRUE(lantern_test::matchesReference(pixelsOf(*image), c.reference, 2));
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, TextShaping,
    ::testing::Values(
        // Alef is read first, so it stands right of bet.
        ReferenceCase{"text_hebrew_right_to_left", "\u05d0\u05d1", 0, CCImage::kAlignTopLeft},
        // Two behs join (initial and final forms), narrower than two lone ones.
        ReferenceCase{"text_arabic_joined", "\u0628\u0628", 0, CCImage::kAlignTopLeft},
        ReferenceCase{"text_arabic_greeting", "\u0633\u0644\u0627\u0645 \u0639\u0644\u064a\u0643\u0645", 0,
                      CCImage::kAlignTopLeft},
        // A Hebrew run inside Latin text, with the digits after it: "abc 123 GBA" as it is seen.
        ReferenceCase{"text_mixed_runs", "abc \u05d0\u05d1\u05d2 123", 0, CCImage::kAlignTopLeft},
        // In a right-to-left paragraph the Latin and the digits form one run, drawn a glyph per
        // character: "abc 123 GBA".
        ReferenceCase{"text_mixed_right_to_left_paragraph", "\u05d0\u05d1\u05d2 abc 123", 0, CCImage::kAlignTopLeft},
        // The vowel sign i stands left of ka, though it is stored after it; from the
        // Devanagari font the sans font falls back to.
        ReferenceCase{"text_devanagari_vowel_sign", "\u0915\u093f", 0, CCImage::kAlignTopLeft},
        // Lines are broken in the order of the text, then each is ordered on its own; the
        // alignment stays the one asked for.
        ReferenceCase{"text_hebrew_wrapped_left",
                      "\u05e9\u05dc\u05d5\u05dd \u05dc\u05db\u05dd \u05d7\u05d1\u05e8\u05d9\u05dd "
                      "\u05d9\u05e7\u05e8\u05d9\u05dd \u05d5\u05d8\u05d5\u05d1\u05d9\u05dd",
                      180, CCImage::kAlignTopLeft},
        ReferenceCase{"text_hebrew_wrapped_right",
                      "\u05e9\u05dc\u05d5\u05dd \u05dc\u05db\u05dd \u05d7\u05d1\u05e8\u05d9\u05dd "
                      "\u05d9\u05e7\u05e8\u05d9\u05dd \u05d5\u05d8\u05d5\u05d1\u05d9\u05dd",
                      180, CCImage::kAlignTopRight},
        ReferenceCase{"text_arabic_wrapped_left",
                      "\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064a\u0643\u0645 "
                      "\u0648\u0631\u062d\u0645\u0629 \u0627\u0644\u0644\u0647 "
                      "\u0648\u0628\u0631\u0643\u0627\u062a\u0647",
                      200, CCImage::kAlignTopLeft},
        // The embeddings past the deepest level are ignored, and none of them shows.
        ReferenceCase{"text_nested_embeddings", nestedPastTheDeepestLevel("abc \u05d0\u05d1"), 0,
                      CCImage::kAlignTopLeft},
        // What game screens show: the number and the punctuation take their places in the
        // right-to-left sentence, the brackets are mirrored.
        ReferenceCase{"text_hebrew_level_prompt", "\u05e9\u05dc\u05d1 3: \u05d4\u05ea\u05d7\u05dc!", 0,
                      CCImage::kAlignTopLeft},
        ReferenceCase{"text_arabic_level_number", "\u0627\u0644\u0645\u0633\u062a\u0648\u0649 12", 0,
                      CCImage::kAlignTopLeft},
        ReferenceCase{"text_hebrew_brackets_mirrored", "(\u05e9\u05dc\u05d1 3)", 0, CCImage::kAlignTopLeft},
        ReferenceCase{"text_persian_digits", "\u0633\u0637\u062d \u06f1\u06f2", 0, CCImage::kAlignTopLeft},
        ReferenceCase{"text_urdu_letters",
                      "\u06a9\u06be\u06cc\u0644 \u0634\u0631\u0648\u0639 \u06a9\u0631\u06cc\u06ba", 0,
                      CCImage::kAlignTopLeft},
        ReferenceCase{"text_devanagari_conjunct", "\u0928\u092e\u0938\u094d\u0924\u0947", 0,
                      CCImage::kAlignTopLeft},
        ReferenceCase{"text_arabic_wrapped_centre",
                      "\u0627\u0644\u0645\u0633\u062a\u0648\u0649 12 \u0645\u0646 50: "
                      "\u0627\u0628\u062f\u0623 \u0627\u0644\u0622\u0646!",
                      230, CCImage::kAlignTop}));

TEST(TextShapingLines, AClusterIsNeverSplitAcrossLines)
{
    // A box narrower than one syllable: each line holds a whole one, its vowel sign before ka.
    const std::unique_ptr<CCImage> one = render("\u0915\u093f", 10);
    const std::unique_ptr<CCImage> three = render("\u0915\u093f\u0915\u093f\u0915\u093f", 10);
    ASSERT_EQ(three->getWidth(), one->getWidth());
    ASSERT_EQ(three->getHeight(), 3 * one->getHeight());
    const size_t lineBytes = static_cast<size_t>(one->getWidth()) * one->getHeight() * 4;
    for (size_t line = 0; line < 3; ++line)
    {
        EXPECT_TRUE(std::equal(one->getData(), one->getData() + lineBytes, three->getData() + line * lineBytes))
            << "line " << line;
    }
}

std::unique_ptr<CCImage> renderIn(const std::string& text, const char* font, int size, int width,
                                  CCImage::ETextAlign align = CCImage::kAlignTopLeft)
{
    std::unique_ptr<CCImage> image(new CCImage());
    EXPECT_TRUE(image->initWithString(text.c_str(), width, 0, align, font, size)) << text;
    return image;
}

std::vector<unsigned char> bytesOf(CCImage& image)
{
    const unsigned char* data = image.getData();
    return std::vector<unsigned char>(data, data + static_cast<size_t>(image.getWidth()) * image.getHeight() * 4);
}

// The measured width of each run of a text's pieces (words, or the clusters of a word) joined
// as in the text: spans[first][last - first].
typedef std::vector<std::vector<float>> SpanWidths;

SpanWidths spanWidths(const std::vector<std::string>& pieces, const char* joint, const char* font, int size)
{
    const float kUnlimited = 2147483648.0f;
    CCTextRendererLinux renderer;
    EXPECT_TRUE(renderer.selectFont(font, static_cast<float>(size)));
    SpanWidths spans(pieces.size());
    for (size_t first = 0; first < pieces.size(); ++first)
    {
        std::string run;
        for (size_t last = first; last < pieces.size(); ++last)
        {
            run += (last > first ? joint : "") + pieces[last];
            spans[first].push_back(renderer.measure(run, kUnlimited, kUnlimited).width);
        }
    }
    return spans;
}

// The pieces put on lines in order, each line as many as its measured width lets fit the box,
// "\n" between the lines: what wrapping the text at its breaks gives. A piece wider than the
// box alone gives "".
std::string linesFitting(const std::vector<std::string>& pieces, const char* joint, const SpanWidths& spans, int box)
{
    std::string lines;
    size_t first = 0;
    while (first < pieces.size())
    {
        if (spans[first][0] > box)
        {
            return "";
        }
        size_t last = first;
        while (last + 1 < pieces.size() && spans[first][last + 1 - first] <= box)
        {
            ++last;
        }
        for (size_t k = first; k <= last; ++k)
        {
            lines += (k > first ? joint : "") + pieces[k];
        }
        first = last + 1;
        lines += first < pieces.size() ? "\n" : "";
    }
    return lines;
}

std::vector<std::string> splitAt(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t end = text.find(separator); end != std::string::npos; end = text.find(separator, start))
    {
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

struct WrappedText
{
    const char* name;
    const char* font;
    int size;
    std::vector<std::string> pieces;
    const char* joint;
};

// Over every box from the widest piece to the whole text, the text wraps as its pieces put on
// lines that fit: it measures as those lines do (no wider than the box, as high as they are),
// and its image, drawn in every tenth box at each alignment in turn, is the box asked for and
// holds the same pixels.
void expectWrappedAsLinesThatFit(const WrappedText& c)
{
    const float kUnlimited = 2147483648.0f;
    std::string text;
    for (const std::string& piece : c.pieces)
    {
        text += (text.empty() ? "" : c.joint) + piece;
    }
    const SpanWidths spans = spanWidths(c.pieces, c.joint, c.font, c.size);
    const int whole = static_cast<int>(spans[0].back());
    std::vector<std::pair<int, std::string>> drawn;
    std::map<std::string, CCSize> lineSizes;
    {
        CCTextRendererLinux renderer;
        ASSERT_TRUE(renderer.selectFont(c.font, static_cast<float>(c.size)));
        for (int box = 8; box <= whole + 1; ++box)
        {
            const std::string lines = linesFitting(c.pieces, c.joint, spans, box);
            if (lines.empty())
            {
                continue;
            }
            CCSize expected;
            for (const std::string& line : splitAt(lines, '\n'))
            {
                // Alone on its line, a line that fits measures the same in any box.
                auto size = lineSizes.find(line);
                if (size == lineSizes.end())
                {
                    size = lineSizes.emplace(line, renderer.measure(line, kUnlimited, kUnlimited)).first;
                }
                expected.width = std::max(expected.width, size->second.width);
                expected.height += size->second.height;
            }
            const CCSize wrapped = renderer.measure(text, static_cast<float>(box), kUnlimited);
            ASSERT_LE(wrapped.width, box) << c.name << " in " << box << ": " << lines;
            ASSERT_TRUE(wrapped.equals(expected)) << c.name << " in " << box << ": " << lines << " measures "
                                                  << wrapped.width << " x " << wrapped.height;
            if (box % 10 == 0)
            {
                drawn.push_back({box, lines});
            }
        }
    }
    EXPECT_GT(drawn.size(), 2u) << c.name;
    const CCImage::ETextAlign aligns[] = {CCImage::kAlignTopLeft, CCImage::kAlignTopRight, CCImage::kAlignTop};
    for (const auto& box : drawn)
    {
        const CCImage::ETextAlign align = aligns[box.first / 10 % 3];
        const std::unique_ptr<CCImage> wrapped = renderIn(text, c.font, c.size, box.first, align);
        ASSERT_EQ(static_cast<int>(wrapped->getWidth()), box.first) << c.name;
        const std::unique_ptr<CCImage> expected = renderIn(box.second, c.font, c.size, box.first, align);
        ASSERT_EQ(wrapped->getHeight(), expected->getHeight()) << c.name << " in " << box.first << ": " << box.second;
        ASSERT_TRUE(bytesOf(*wrapped) == bytesOf(*expected)) << c.name << " in " << box.first << ": " << box.second;
    }
}

const char* const kHindi = "\u0915\u093f\u0938\u0940 \u0926\u093f\u0928 \u0939\u093f\u0902\u0926\u0940 "
                           "\u092e\u0947\u0902 \u0932\u093f\u0916\u0940 \u0915\u093f\u0924\u093e\u092c\u0947\u0902 "
                           "\u092a\u0922\u093c\u093f\u090f \u0914\u0930 \u0938\u094d\u091f\u0947\u0936\u0928 "
                           "\u092a\u0930 \u092e\u093f\u0932\u093f\u090f \u0915\u093f \u0915\u093f";

// A cluster whose later glyphs pass the box's edge (the consonant or conjunct after a pre-base
// vowel sign) goes to the next line with the word it is in: no line passes the box where a
// break exists before the overflow, and the image stays the box. Text drawn a glyph per
// character (Latin), and Arabic, whose clusters are one glyph each, wrap as they did.
TEST(TextShapingLines, WrappedLinesFitTheirBoxWhereABreakExists)
{
    const WrappedText cases[] = {
        {"two syllables", "Lohit Devanagari", 20, splitAt("\u0915\u093f \u0915\u093f", ' '), " "},
        {"Hindi", "Lohit Devanagari", 20, splitAt(kHindi, ' '), " "},
        {"Hindi in the sans font's fallback", kFont, 28, splitAt(kHindi, ' '), " "},
        {"Arabic", kFont, 24,
         splitAt("\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064a\u0643\u0645 \u0648\u0631\u062d\u0645\u0629 "
                 "\u0627\u0644\u0644\u0647 \u0648\u0628\u0631\u0643\u0627\u062a\u0647 \u064a\u0627 \u0623\u0635\u062f\u0642\u0627\u0621",
                 ' '),
         " "},
        {"Latin", kFont, 20, splitAt("The quick brown fox jumps over the lazy dog, AVAWAY Tokyo 17", ' '), " "},
    };
    for (const WrappedText& c : cases)
    {
        expectWrappedAsLinesThatFit(c);
    }
}

// A word wider than the box is cut between clusters, each line holding as many whole ones as
// fit: a pre-base vowel sign before its consonant or conjunct (a half form, a subjoined ra), a
// reph after the consonant it stands on.
TEST(TextShapingLines, LongWordsAreCutBetweenClustersWithinTheBox)
{
    const std::vector<std::string> clusters = {
        "\u0915\u093f", "\u0915\u094d\u0937\u093f", "\u0930\u094d\u0915\u0940", "\u092e\u0941",
        "\u0939\u094d\u0930\u093f", "\u0915\u093f", "\u0938\u094d\u0924\u093f", "\u0926\u094d\u0935\u093f",
        "\u0915\u093f", "\u092a\u094d\u0930\u093f", "\u0932\u093f", "\u0930\u094d\u0915\u093f"};
    expectWrappedAsLinesThatFit({"clusters", "Lohit Devanagari", 20, clusters, ""});
    expectWrappedAsLinesThatFit({"clusters in the sans font's fallback", kFont, 28, clusters, ""});
}

// A text whose script comes from a fallback font taller than the label's font (Devanagari in
// DejaVu Sans) keeps all of its ink: the line grows to hold the vowel signs above and below
// it, and shows the glyphs as the Devanagari font draws them alone with room all round.
TEST(TextFallbackLines, AFallbackFontsInkPastTheLineGrowsIt)
{
    // Words without spaces: a space is the label's font's, its own width.
    const char* const texts[] = {"\u0928\u092e\u0938\u094d\u0924\u0947", "\u0926\u0941\u0928\u093f\u092f\u093e",
                                 "\u0915\u0941\u0901",
                                 "\u0930\u094d\u0915\u0948\u0902\u0930\u094d\u0926\u094d\u0930\u0942"
                                 "\u0939\u094d\u0930\u0941\u0901"};
    const int margin = 40;
    for (int size : {12, 16, 20, 24, 28, 32, 40})
    {
        for (const char* text : texts)
        {
            const std::unique_ptr<CCImage> label = renderIn(text, "DejaVu Sans", size, 0);
            // The same glyphs drawn from the Devanagari font alone, lines apart: the left edge
            // as the label's, from its first column.
            const unsigned int width = label->getWidth();
            const unsigned int height = label->getHeight() + 2 * margin;
            std::vector<unsigned char> alone(static_cast<size_t>(width) * height * 4);
            {
                CCTextRendererLinux renderer;
                ASSERT_TRUE(renderer.selectFont("Lohit Devanagari", static_cast<float>(size)));
                CCTextDrawing drawing;
                drawing.y = margin;
                drawing.width = static_cast<float>(width);
                drawing.height = static_cast<float>(height);
                CCTextCanvas canvas;
                canvas.pixels = alone.data();
                canvas.width = width;
                canvas.height = height;
                renderer.draw(text, drawing, canvas);
            }
            const std::vector<unsigned char> shown = image_test::inkedPart(label->getData(), width, label->getHeight());
            ASSERT_FALSE(shown.empty()) << text << " at " << size;
            EXPECT_TRUE(shown == image_test::inkedPart(alone.data(), width, height)) << text << " at " << size;
        }
    }
}

// Text whose ink fits the line keeps its height: ideographs from the CJK font, Latin with the
// accents that stay within the ascender, and both in one label are one line of the sans font at
// every size.
TEST(TextFallbackLines, InkThatFitsTheLineKeepsIt)
{
    const char* const texts[] = {"Ag", "\u4e2d\u6587\u5b57\u9ad4\u570b\u9f8d\u3001\u3002\u300c\u300d",
                                 "Score \u5f97\u5206 17", "Aa gjpqy|",
                                 "\u00c5\u00c4\u00d6\u00dc\u00c7 \u00e9\u00e8\u00ea\u00f1\u00e7\u00e5\u00fc gjpqy|"};
    for (int size = 8; size <= 72; ++size)
    {
        int line = 0;
        {
            CCTextRendererLinux renderer;
            ASSERT_TRUE(renderer.selectFont(kFont, static_cast<float>(size)));
            line = renderer.lineHeight();
        }
        for (const char* text : texts)
        {
            EXPECT_EQ(static_cast<int>(renderIn(text, kFont, size, 0)->getHeight()), line) << text << " at " << size;
        }
    }
}

// Whether every pixel the reference covers whole is inked in the image with the reference at (dx, dy).
bool coversTheReference(CCImage& image, const lantern_test::RGBAImage& reference, int dx, int dy)
{
    const int kInked = 240;
    for (int y = 0; y < reference.height; ++y)
    {
        for (int x = 0; x < reference.width; ++x)
        {
            const size_t at = (static_cast<size_t>(y + dy) * image.getWidth() + x + dx) * 4 + 3;
            if (reference.at(x, y)[3] == 255 && image.getData()[at] < kInked)
            {
                return false;
            }
        }
    }
    return true;
}

TEST(TextShapingLines, StrokeFollowsTheShapedGlyphs)
{
    // The joined letters as raqm draws them stay inked under a stroke of their own colour,
    // which widens the image as it widens any text.
    lantern_test::RGBAImage reference;
    ASSERT_TRUE(lantern_test::readPng(lantern_test::referenceDirectory() + "/text_arabic_joined.png", &reference));
    CCImage stroked;
    ASSERT_TRUE(stroked.initWithStringShadowStroke("\u0628\u0628", 0, 0, CCImage::kAlignTopLeft, kFont, kFontSize, 1, 1,
                                                   1, false, 0, 0, 0, 0, true, 1, 1, 1, 2));
    const int padX = static_cast<int>(stroked.getWidth()) - reference.width;
    const int padY = static_cast<int>(stroked.getHeight()) - reference.height;
    ASSERT_GT(padX, 0);
    ASSERT_EQ(padX, padY);
    bool covered = false;
    for (int dy = 0; dy <= padY && !covered; ++dy)
    {
        for (int dx = 0; dx <= padX && !covered; ++dx)
        {
            covered = coversTheReference(stroked, reference, dx, dy);
        }
    }
    EXPECT_TRUE(covered);
}

TEST(TextShapingLines, OnlyTextThatNeedsItIsOrderedOrShaped)
{
    const struct
    {
        const char32_t* text;
        bool shaped;
    } cases[] = {
        {U"Lantern 17 Wg ~{|}", false},
        {U"\u00e9 \u03a9\u0416 \u0531", false},
        {U"\u4e2d\u6587\u3001\u3042\u30a2\uac00\uff21", false},
        {U"\u2014\u20ac\u2603\ufffd\u200e", false},
        {U"abc \u05d0", true},
        {U"\u0628", true},
        {U"\u0661", true},
        {U"\u0915\u093f", true},
        {U"\u0e01", true},
        {U"abc\u200f", true},
        {U"\u202eabc", true},
        {U"\u2067abc", true},
        // A combining mark sits on its letter.
        {U"e\u0301", true},
        {U"\u304b\u3099", true},
        {U"\u2603\ufe0f", true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CCTextShaperLinux::needsShaping(c.text), c.shaped) << static_cast<unsigned int>(c.text[0]);
    }
    // Below Hebrew nothing is right to left or in a shaped script, however it is asked.
    for (char32_t c = 0; c < 0x0590; ++c)
    {
        const UCharDirection direction = u_charDirection(static_cast<UChar32>(c));
        ASSERT_TRUE(direction != U_RIGHT_TO_LEFT && direction != U_RIGHT_TO_LEFT_ARABIC && direction != U_ARABIC_NUMBER
                    && !CCTextShaperLinux::isDirectionControl(c))
            << c;
        ASSERT_FALSE(CCTextShaperLinux::isShapedScript(CCTextShaperLinux::scriptOf(c))) << c;
    }
}

TEST(TextShapingLines, HostileTextIsDrawnWithinItsBox)
{
    // Controls out of place, invalid bytes inside joined letters, marks on nothing, and the
    // longest text a game shows: a page of Arabic in a box. Then 28,000 marks or joiners (56
    // KB) after one letter, which HarfBuzz shapes in stream-safe pieces.
    std::string page;
    for (int i = 0; i < 250; ++i)
    {
        page += "\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064a\u0643\u0645 ";
    }
    auto onOneLetter = [](std::string text, const char* unit, int times) {
        for (int i = 0; i < times; ++i)
        {
            text += unit;
        }
        return text;
    };
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"closings without openings", "\u202c\u2069\u202cabc \u05d0\u2069"},
        {"openings without closings", "\u2067\u202b\u202e\u05d0 abc \u2066 123"},
        {"isolates past the deepest level", std::string(400, 'x') + nestedPastTheDeepestLevel("\u2067\u05d0\u2069")},
        {"invalid bytes in joined letters", "\u0628\xd8\u0628\xff \xe0\xa4\u0915\u093f"},
        {"marks on nothing", "\u093f\u064e\u05bc \u0301"},
        {"paragraphs of both directions", "\u05d0\u05d1 abc\nabc \u05d0\u05d1\n\n\u0628\u0628"},
        {"a page of Arabic", page},
        {"fathas on one letter", onOneLetter("\u0628", "\u064e", 28000)},
        {"points on one letter", onOneLetter("\u05d1", "\u05b8", 28000)},
        {"fathas between zero-width spaces", onOneLetter("\u0628", "\u064e\u200b", 14000)},
        {"joiners on a Devanagari letter", onOneLetter("\u0915", "\u200d", 28000)},
    };
    const int box = 300;
    for (const auto& c : cases)
    {
        const std::unique_ptr<CCImage> image = render(c.text, box, CCImage::kAlignTopRight);
        ASSERT_NE(image->getData(), nullptr) << c.name;
        EXPECT_EQ(static_cast<int>(image->getWidth()), box) << c.name;
        image_test::InkBounds ink = {};
        EXPECT_TRUE(image_test::inkBounds(image->getData(), image->getWidth(), image->getHeight(), ink)) << c.name;
    }
}

// Direction controls that turn nothing around (a Latin name isolated or embedded left to right
// in a Latin sentence, as message formatters wrap what they put in; a left-to-right mark) show
// nothing: the sentence keeps the pixels and the size it has without them, its letters their
// glyph-per-character layout.
TEST(TextShapingLines, LeftToRightControlsInLatinTextLeaveItsPixels)
{
    const struct
    {
        const char* name;
        std::string text;
        std::string plain;
    } cases[] = {
        {"first-strong isolate", "\u2068AVAWAY Tokyo\u2069 joined the guild", "AVAWAY Tokyo joined the guild"},
        {"left-to-right isolate", "Player \u2066AVAWAY\u2069 wins", "Player AVAWAY wins"},
        {"left-to-right embedding", "\u202aAVAWAY Tokyo\u202c", "AVAWAY Tokyo"},
        {"left-to-right override", "HP \u202dWAVY 100/200\u202c", "HP WAVY 100/200"},
        {"left-to-right mark", "AVAWAY\u200e Tokyo", "AVAWAY Tokyo"},
    };
    for (const auto& c : cases)
    {
        const std::unique_ptr<CCImage> controlled = render(c.text);
        const std::unique_ptr<CCImage> plain = render(c.plain);
        EXPECT_EQ(controlled->getWidth(), plain->getWidth()) << c.name;
        EXPECT_EQ(controlled->getHeight(), plain->getHeight()) << c.name;
        if (controlled->getWidth() != plain->getWidth() || controlled->getHeight() != plain->getHeight())
        {
            continue;
        }
        const size_t bytes = static_cast<size_t>(plain->getWidth()) * plain->getHeight() * 4;
        EXPECT_TRUE(std::equal(plain->getData(), plain->getData() + bytes, controlled->getData())) << c.name;
    }
}

// The columns [0, part's width) of the image hold the part's pixels, row for row.
bool startsWith(CCImage& image, CCImage& part)
{
    if (image.getHeight() != part.getHeight() || image.getWidth() < part.getWidth())
    {
        return false;
    }
    const size_t row = static_cast<size_t>(part.getWidth()) * 4;
    for (size_t y = 0; y < part.getHeight(); ++y)
    {
        const unsigned char* inImage = image.getData() + y * image.getWidth() * 4;
        if (!std::equal(inImage, inImage + row, part.getData() + y * row))
        {
            return false;
        }
    }
    return true;
}

// Latin, Greek, Cyrillic and CJK read right to left or inside right-to-left text keep their
// glyph-per-character layout: a Latin word in a Hebrew or Arabic sentence is drawn as the word
// alone, and text an override turns around is its characters drawn the other way round, the
// brackets mirrored.
TEST(TextShapingLines, UnshapedScriptsKeepTheirGlyphsInRightToLeftText)
{
    const struct
    {
        const char* name;
        std::string text;
        std::string seen;
    } turned[] = {
        {"right-to-left override", "\u202e(AVAWAY) 12\u202c", "21 (YAWAVA)"},
        {"right-to-left embedding of Cyrillic and ideographs", "\u202b\u0416\u0418 \u4e2d\u6587\u202c",
         "\u0416\u0418 \u4e2d\u6587"},
    };
    for (const auto& c : turned)
    {
        const std::unique_ptr<CCImage> image = render(c.text);
        const std::unique_ptr<CCImage> seen = render(c.seen);
        EXPECT_EQ(image->getWidth(), seen->getWidth()) << c.name;
        EXPECT_TRUE(startsWith(*image, *seen)) << c.name;
    }
    const struct
    {
        const char* name;
        std::string text;
        std::string left;
    } inside[] = {
        {"Hebrew", "\u05e9\u05dc\u05d5\u05dd AVAWAY Tokyo", "AVAWAY Tokyo"},
        {"Arabic", "\u0645\u0631\u062d\u0628\u0627 Player WAVY 100/200", "Player WAVY 100/200"},
        {"Hebrew with an isolated name", "\u05e9\u05dc\u05d5\u05dd \u2066AVAWAY\u2069", "AVAWAY"},
    };
    for (const auto& c : inside)
    {
        const std::unique_ptr<CCImage> image = render(c.text);
        const std::unique_ptr<CCImage> left = render(c.left);
        EXPECT_TRUE(startsWith(*image, *left)) << c.name;
    }
}

// A caret after a text's last character stands beside it wherever reordering put its run, on
// the side the text goes on: what the table names is drawn alone at the left of the text, the
// caret at its right. A character's marks go with it, and white space closing the line takes
// the paragraph's direction.
TEST(TextShapingLines, TheLastCharacterIsFoundWhereItsRunIsDrawn)
{
    const struct
    {
        const char* name;
        std::string text;
        std::string leftOfCaret;
        bool rightToLeft;
        bool paragraphRightToLeft;
    } cases[] = {
        {"Latin", "abc", "abc", false, false},
        {"Hebrew", "\u05e9\u05dc\u05d5\u05dd", "", true, true},
        {"Hebrew ending in a Latin word", "\u05e9\u05dc\u05d5\u05dd abc", "abc", false, true},
        {"Hebrew ending in a number", "\u05e9\u05dc\u05d1 12", "12", false, true},
        {"Arabic ending in a number", "\u0627\u0644\u0645\u0633\u062a\u0648\u0649 12", "12", false, true},
        {"Latin ending in a Hebrew word", "abc \u05e9\u05dc\u05d5\u05dd", "abc ", true, false},
        {"Hebrew and Latin closed by a space", "\u05e9\u05dc\u05d5\u05dd abc ", "", true, true},
        {"Latin and Hebrew closed by a space", "abc \u05e9\u05dc\u05d5\u05dd ", "abc \u05e9\u05dc\u05d5\u05dd ", false,
         false},
        {"Hebrew closed by a mark", "\u05e9\u05dc\u05d5\u05dd\u05bc", "", true, true},
        {"Arabic closed by a ligature", "\u0633\u0644\u0627", "", true, true},
        {"Hebrew after a Latin line", "abc\n\u05e9\u05dc\u05d5\u05dd", "", true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCTextEnd end;
        ASSERT_TRUE(CCImage::lastCharacterOfString(c.text.c_str(), kFont, kFontSize, end));
        float caretAt = 0;
        if (!c.leftOfCaret.empty())
        {
            const std::unique_ptr<CCImage> image = render(c.text);
            const std::unique_ptr<CCImage> left = render(c.leftOfCaret);
            EXPECT_TRUE(startsWith(*image, *left));
            caretAt = left->getWidth();
        }
        EXPECT_NEAR(end.caret(), caretAt, 1);
        EXPECT_EQ(end.rightToLeft, c.rightToLeft);
        EXPECT_EQ(end.paragraphRightToLeft, c.paragraphRightToLeft);
        // The character's glyphs, its marks with them, are as wide as a letter.
        EXPECT_GT(end.right - end.left, kFontSize / 8);
    }
    // An empty last line has no character.
    for (const char* text : {"", "abc\n"})
    {
        CCTextEnd end;
        ASSERT_TRUE(CCImage::lastCharacterOfString(text, kFont, kFontSize, end));
        EXPECT_EQ(end.left, 0);
        EXPECT_EQ(end.right, 0);
        EXPECT_FALSE(end.rightToLeft);
    }
}

}  // namespace
