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

#include "ImageFixtures.h"
#include "platform/CCImage.h"
#include "platform/linux/CCTextRendererLinux.h"
#include "platform/linux/CCTextShaperLinux.h"

using namespace lantern;

namespace {

// The font of the platform's own screens: it holds the precomposed Vietnamese letters and the
// Hangul syllables, but neither U+031B (horn), U+0302 (circumflex) nor the conjoining jamo.
const char* const kScreensFont = "WenQuanYi Micro Hei";
const char* const kSans = "Helvetica";
const int kFontSize = 24;
// The most characters a letter and its marks take in one cluster.
const size_t kLongestSegment = CCTextShaperLinux::kMaxContinuingCharacters + 1;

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

// The largest difference of the coverage of two images' ink, each cut to the rectangle that
// holds its ink; INT_MAX when the rectangles' sizes differ.
int largestInkDifference(CCImage& a, CCImage& b)
{
    image_test::InkBounds inkA = {};
    image_test::InkBounds inkB = {};
    if (!image_test::inkBounds(a.getData(), a.getWidth(), a.getHeight(), inkA)
        || !image_test::inkBounds(b.getData(), b.getWidth(), b.getHeight(), inkB)
        || inkA.right - inkA.left != inkB.right - inkB.left || inkA.bottom - inkA.top != inkB.bottom - inkB.top)
    {
        return INT_MAX;
    }
    int largest = 0;
    for (int y = 0; y <= inkA.bottom - inkA.top; ++y)
    {
        for (int x = 0; x <= inkA.right - inkA.left; ++x)
        {
            const int coverageA = a.getData()[(static_cast<size_t>(y + inkA.top) * a.getWidth() + x + inkA.left) * 4 + 3];
            const int coverageB = b.getData()[(static_cast<size_t>(y + inkB.top) * b.getWidth() + x + inkB.left) * 4 + 3];
            largest = std::max(largest, std::abs(coverageA - coverageB));
        }
    }
    return largest;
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

// A letter with a mark that no precomposed letter holds, which the letter's face lacks and
// only a fallback face holds, is drawn whole by that face, its marks on it as that face's own
// text draws them, not from the pen past the letter.
TEST(TextComposing, AMarkOnlyAFallbackFaceHoldsIsDrawnOnItsLetter)
{
    const struct
    {
        const char* name;
        std::string cluster;
    } cases[] = {
        {"a circumflex on x", "x\u0302"},
        {"a horn on q", "q\u031b"},
        {"a horn and an acute on q", "q\u031b\u0301"},
        {"a horn and a dot below on w", "w\u031b\u0323"},
    };
    for (const auto& c : cases)
    {
        const std::unique_ptr<CCImage> inTheScreensFont = render(c.cluster, kScreensFont);
        const std::unique_ptr<CCImage> inTheMarksFont = render(c.cluster, kSans);
        EXPECT_LE(largestInkDifference(*inTheScreensFont, *inTheMarksFont), 2) << c.name;
    }
}

// A variation selector (as phone keyboards put after \u00a9, \u2665 or \u2764) draws nothing: a
// character followed by one stays on its own face, as wide as without it, even where only
// another face holds the selector.
TEST(TextComposing, AVariationSelectorLeavesItsCharacterOnItsFace)
{
    const struct
    {
        const char* name;
        const char* font;
        std::string text;
        std::string selected;
    } cases[] = {
        {"a copyright sign in the monospaced font", "DejaVu Sans Mono", "\u00a9", "\u00a9\ufe0f"},
        {"a heart in a monospaced line", "DejaVu Sans Mono", "I \u2764 you", "I \u2764\ufe0f you"},
        {"a smiling face shown as text", "DejaVu Sans Mono", "\u263a", "\u263a\ufe0e"},
        {"a check mark in the screens' font", kScreensFont, "\u2714 done", "\u2714\ufe0f done"},
        {"a trade mark in the screens' font", kScreensFont, "Lantern\u2122", "Lantern\u2122\ufe0f"},
        {"a heart suit in the screens' font", kScreensFont, "\u2665", "\u2665\ufe0f"},
    };
    for (const auto& c : cases)
    {
        const std::unique_ptr<CCImage> plain = render(c.text, c.font);
        const std::unique_ptr<CCImage> drawn = render(c.selected, c.font);
        EXPECT_EQ(drawn->getWidth(), plain->getWidth()) << c.name;
        EXPECT_LE(largestDifference(*drawn, *plain), 2) << c.name;
    }
}

// What scripts read of decomposed text is what they read of its composed text: its measured
// size, and where its last character stands (the caret of a field is put beside it).
TEST(TextComposing, SizesAndTheLastCharacterAreThoseOfTheComposedText)
{
    const struct
    {
        const char* name;
        const char* font;
        std::string text;  // composed
    } cases[] = {
        {"ending in a composed letter", kScreensFont, "abc ch\u01a1"},
        {"ending in a syllable", kScreensFont, "\ud55c\uad6d\uc5b4 \uac8c\uc784"},
        {"wrapped Vietnamese", kScreensFont,
         "Ng\u01b0\u1eddi ch\u01a1i \u0111\u00e3 ho\u00e0n th\u00e0nh m\u00e0n m\u1edbi"},
        {"a Vietnamese word after a Hebrew one", kScreensFont, "\u05e9\u05dc\u05d5\u05dd ng\u01b0\u1eddi"},
    };
    for (const auto& c : cases)
    {
        const std::string decomposed = normalized(c.text, false);
        CCTextRendererLinux renderer;
        ASSERT_TRUE(renderer.selectFont(c.font, kFontSize));
        const CCSize composedSize = renderer.measure(c.text, 120, 400);
        const CCSize decomposedSize = renderer.measure(decomposed, 120, 400);
        EXPECT_EQ(decomposedSize.width, composedSize.width) << c.name;
        EXPECT_EQ(decomposedSize.height, composedSize.height) << c.name;
        const CCTextEnd composedEnd = renderer.lastCharacter(c.text);
        const CCTextEnd decomposedEnd = renderer.lastCharacter(decomposed);
        EXPECT_EQ(decomposedEnd.left, composedEnd.left) << c.name;
        EXPECT_EQ(decomposedEnd.right, composedEnd.right) << c.name;
        EXPECT_EQ(decomposedEnd.rightToLeft, composedEnd.rightToLeft) << c.name;
    }
}

// A letter with as many marks as a composed segment takes is composed; past that (a letter
// carrying thousands of marks, runs of jamo) the text is drawn as written, in time that grows
// with its length (bench/text_composing.cpp), within its box.
TEST(TextComposing, ALetterWithAsManyMarksAsASegmentTakesIsComposed)
{
    std::string composed = "\u1edb";  // o with a horn and an acute
    std::string decomposed = "o\u031b\u0301";
    for (size_t characters = 3; characters < kLongestSegment; ++characters)
    {
        composed += "\u0301";
        decomposed += "\u0301";
    }
    const std::unique_ptr<CCImage> drawn = render("m" + decomposed + "m", kScreensFont);
    const std::unique_ptr<CCImage> reference = render("m" + composed + "m", kScreensFont);
    EXPECT_LE(largestDifference(*drawn, *reference), 2);
}

TEST(TextComposing, HostileTextIsDrawnWithinItsBox)
{
    const size_t bytes = 64 << 10;
    const struct
    {
        const char* name;
        std::string first;
        std::string unit;
    } cases[] = {
        {"a letter carrying every mark", "o\u031b", "\u0301\u0323\u0302\u0300"},
        {"jamo that compose", "", "\u1112\u1161\u11ab"},
        {"vowel jamo alone", "\u1100", "\u1161"},
        {"a letter only the fallback face marks", "q", "\u031b\u0302"},
    };
    for (const auto& c : cases)
    {
        std::string text = c.first;
        while (text.size() + c.unit.size() <= bytes)
        {
            text += c.unit;
        }
        std::unique_ptr<CCImage> image(new CCImage());
        ASSERT_TRUE(image->initWithString(text.c_str(), 200, 100, CCImage::kAlignTopLeft, kScreensFont, kFontSize))
            << c.name;
        EXPECT_EQ(image->getWidth(), 200) << c.name;
        EXPECT_EQ(image->getHeight(), 100) << c.name;
    }
}

}  // namespace
