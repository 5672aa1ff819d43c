// Text written with combining marks or conjoining jamo (as some systems hand over file names and
// typed text) draws as its composed text wherever the face that draws the letter holds the
// composed character, and a mark the letter's face lacks is drawn on the letter, not after it.

#include <gtest/gtest.h>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/CCImage.h"
#include "platform/linux/CCTextShaperLinux.h"

using namespace lantern;

namespace {

// The font of the platform's own screens: it holds the precomposed Vietnamese letters and the
// Hangul syllables, but neither U+031B (horn), U+0302 (circumflex) nor the conjoining jamo.
const char* const kScreensFont = "WenQuanYi Micro Hei";
const char* const kSans = "Helvetica";
const int kFontSize = 24;

std::unique_ptr<CCImage> render(const std::string& text, const char* font)
{
    std::unique_ptr<CCImage> image(new CCImage());
    EXPECT_TRUE(image->initWithString(text.c_str(), 0, 0, CCImage::kAlignTopLeft, font, kFontSize)) << text;
    return image;
}

std::string normalized(const std::string& text, bool compose)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer =
        compose ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFDInstance(status);
    EXPECT_TRUE(U_SUCCESS(status));
    std::string out;
    normalizer->normalize(icu::UnicodeString::fromUTF8(text), status).toUTF8String(out);
    EXPECT_TRUE(U_SUCCESS(status));
    return out;
}

// The largest difference of two images' channels; INT_MAX when their sizes differ.
int largestDifference(CCImage& a, CCImage& b)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
    {
        return INT_MAX;
    }
    const size_t bytes = static_cast<size_t>(a.getWidth()) * a.getHeight() * 4;
    int largest = 0;
    for (size_t i = 0; i < bytes; ++i)
    {
        largest = std::max(largest, std::abs(a.getData()[i] - b.getData()[i]));
    }
    return largest;
}

struct Columns
{
    int begin = INT_MAX;
    int end = INT_MIN;
};

// The columns where the two images' coverage differs by more than a few levels.
Columns differingColumns(CCImage& a, CCImage& b)
{
    Columns columns;
    const int width = a.getWidth();
    for (size_t i = 0; i < static_cast<size_t>(width) * a.getHeight(); ++i)
    {
        if (std::abs(a.getData()[i * 4 + 3] - b.getData()[i * 4 + 3]) > 8)
        {
            const int x = static_cast<int>(i % width);
            columns.begin = std::min(columns.begin, x);
            columns.end = std::max(columns.end, x + 1);
        }
    }
    return columns;
}

TEST(TextComposing, DecomposedTextDrawsAsItsComposedText)
{
    const struct
    {
        const char* name;
        const char* font;
        std::string text;  // composed
    } cases[] = {
        {"a horn the screens' font lacks", kScreensFont, "ch\u01a1i"},
        {"a Vietnamese sentence in the screens' font", kScreensFont,
         "Ng\u01b0\u1eddi ch\u01a1i \u0111\u00e3 ho\u00e0n th\u00e0nh m\u00e0n m\u1edbi"},
        {"Korean in the screens' font", kScreensFont, "\ud55c\uad6d\uc5b4 \uac8c\uc784\uc744 \uc2dc\uc791\ud569\ub2c8\ub2e4"},
        {"Korean from the sans font's fallback", kSans, "\ud55c\uad6d\uc5b4 \uac8c\uc784"},
        {"Vietnamese in the sans font", kSans, "Ti\u1ebfng Vi\u1ec7t: ng\u01b0\u1eddi ch\u01a1i \u0111\u01b0\u1ee3c"},
    };
    for (const auto& c : cases)
    {
        const std::string decomposed = normalized(c.text, false);
        ASSERT_NE(decomposed, c.text) << c.name;
        const std::unique_ptr<CCImage> composed = render(c.text, c.font);
        const std::unique_ptr<CCImage> drawn = render(decomposed, c.font);
        EXPECT_EQ(drawn->getWidth(), composed->getWidth()) << c.name;
        EXPECT_LE(largestDifference(*drawn, *composed), 2) << c.name;
    }
}

// A mark with no precomposed letter, which only a fallback face holds, sits on its letter: the
// ink it adds (with the letter, drawn by the face that holds both) between two m's lies within
// the letter's columns, not over the next letter.
TEST(TextComposing, AMarkOnlyAFallbackFaceHoldsSitsOnItsLetter)
{
    const struct
    {
        const char* name;
        const char* letter;
        const char* mark;
    } cases[] = {
        {"a circumflex on x", "x", "\u0302"},
        {"a horn on q", "q", "\u031b"},
    };
    for (const auto& c : cases)
    {
        const int letterBegin = static_cast<int>(render("m", kScreensFont)->getWidth());
        const std::unique_ptr<CCImage> bare = render(std::string("m") + c.letter + "m", kScreensFont);
        const std::unique_ptr<CCImage> marked = render(std::string("m") + c.letter + c.mark + "m", kScreensFont);
        const int letterEnd = static_cast<int>(render(std::string("m") + c.letter + c.mark, kScreensFont)->getWidth());
        ASSERT_EQ(marked->getHeight(), bare->getHeight()) << c.name;
        const Columns ink = differingColumns(*marked, *bare);
        ASSERT_LT(ink.begin, ink.end) << c.name;
        EXPECT_GE(ink.begin, letterBegin - 1) << c.name;
        EXPECT_LE(ink.end, letterEnd + 1) << c.name;
    }
}

}  // namespace
