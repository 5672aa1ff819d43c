// A label grows to hold the ink of a fallback font that reaches above its first line or below its
// last, by at most the font size on each side: a font whose glyphs reach farther (a wild outline)
// has them cut there, and its text still shows.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "platform/CCImage.h"
#include "platform/linux/CCTextRendererLinux.h"
#include "support/FallbackFonts.h"
#include "support/FileContents.h"
#include "support/TrueTypeWriter.h"
#include "support/Utf8Text.h"

namespace {

const char32_t kFirstCharacter = lantern_test::FallbackFonts::kFirstCharacter;
// 1000 units to the em: at this size a unit is 0.02 pixels, and the sans font's line reaches
// 19 rows above the baseline and 5 below, so a glyph's ink may grow it to 39 and 25.
const int kSize = 20;
const int kAscender = 19;
const int kDescender = 5;

// The reach of each fallback font's one glyph, bottom and top in units; font k holds
// kFirstCharacter + k.
struct Reach
{
    const char* name;
    int bottom;
    int top;
};
const Reach kReaches[] = {
    {"within the line", 0, 700},
    {"a few rows above and below", -400, 1100},
    {"up to the farthest rows", -1250, 1950},
    {"a row past them", -1300, 2000},
    {"far above", 0, 32000},
    {"far below", -32000, 700},
    {"far both ways", -16000, 16000},
};
const int kFonts = sizeof kReaches / sizeof kReaches[0];

// The fonts, written into a scratch folder and made fontconfig's configuration before the first
// case, removed after the last.
class ReachingFonts : public ::testing::Environment
{
public:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "lantern-fallback-reach-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        // None of its own fonts: the configuration, and the folder the fonts below go into.
        m_fonts.reset(new lantern_test::FallbackFonts(m_folder, 0));
        ASSERT_TRUE(m_fonts->written()) << m_folder;
        for (int k = 0; k < kFonts; ++k)
        {
            lantern_test::TrueTypeExtras extras;
            extras.boxBottom = kReaches[k].bottom;
            extras.boxTop = kReaches[k].top;
            const char32_t character = kFirstCharacter + static_cast<char32_t>(k);
            const std::vector<uint8_t> font = lantern_test::trueTypeFont(character, character, extras);
            const std::string path = m_folder + "/fonts/reach-" + std::to_string(k) + ".ttf";
            ASSERT_TRUE(lantern_test::writeWholeFile(path, std::string(font.begin(), font.end()))) << path;
        }
        m_fonts->use();
    }
    void TearDown() override
    {
        m_fonts.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    std::string m_folder;
    std::unique_ptr<lantern_test::FallbackFonts> m_fonts;
};

::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ReachingFonts());

std::string glyphOf(int font)
{
    return lantern_test::utf8Characters(kFirstCharacter + static_cast<char32_t>(font), 1);
}

std::unique_ptr<lantern::CCImage> label(const std::string& text, int width = 0)
{
    std::unique_ptr<lantern::CCImage> image(new lantern::CCImage());
    EXPECT_TRUE(image->initWithString(text.c_str(), width, 0, lantern::CCImage::kAlignTopLeft, "Helvetica", kSize))
        << text;
    return image;
}

// Each fallback glyph alone in a label: the line reaches as far as its ink (in whole pixels,
// 50 units each) past the sans font's, up to the font size more on each side, and draws its
// ink there: whole up to that, cut at it past it.
TEST(FallbackReach, ALineGrowsToHoldAFallbackGlyphUpToTheFontSizeOnEachSide)
{
    const int farthestAbove = kAscender + kSize;
    const int farthestBelow = kDescender + kSize;
    for (int k = 0; k < kFonts; ++k)
    {
        const Reach& reach = kReaches[k];
        const int inkAbove = reach.top / 50;
        const int inkBelow = -reach.bottom / 50;
        const int above = std::max(kAscender, std::min(farthestAbove, inkAbove));
        const int below = std::max(kDescender, std::min(farthestBelow, inkBelow));
        const std::unique_ptr<lantern::CCImage> image = label(glyphOf(k));
        ASSERT_NE(image->getData(), nullptr) << reach.name;
        EXPECT_EQ(image->getHeight(), above + below) << reach.name;
        image_test::InkBounds ink = {};
        ASSERT_TRUE(image_test::inkBounds(image->getData(), image->getWidth(), image->getHeight(), ink)) << reach.name;
        EXPECT_EQ(ink.top, above - std::min(inkAbove, above)) << reach.name;
        EXPECT_EQ(ink.bottom, above + std::min(inkBelow, below) - 1) << reach.name;
    }
}

// Lines stand the sans font's line height apart; only the ink past the first line and the last
// grows the label, by the font size at most, however many lines reach that far.
TEST(FallbackReach, OnlyTheFirstAndLastLinesGrowTheLabel)
{
    const std::unique_ptr<lantern::CCImage> latin = label("Ag");
    ASSERT_EQ(latin->getHeight(), kAscender + kDescender);
    const std::unique_ptr<lantern::CCImage> mixed = label("Ag\n" + glyphOf(1) + "\nAg");
    EXPECT_EQ(mixed->getHeight(), 3 * (kAscender + kDescender));
    std::string words;
    for (int i = 0; i < 40; ++i)
    {
        words += glyphOf(kFonts - 1) + " ";
    }
    const std::unique_ptr<lantern::CCImage> wrapped = label(words, 5);
    EXPECT_EQ(wrapped->getHeight(), 40 * (kAscender + kDescender) + 2 * kSize);
}

}
