// What drawing text costs in reads of its font files: a face's file is read once, whatever
// the glyphs drawn from it and the sizes it is drawn at, and a file too large to hold is read
// as its glyphs need it, giving the same pixels.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "platform/linux/CCTextRendererLinux.h"
#include "platform/linux/CCTextShaperLinux.h"
#include "support/FileContents.h"
#include "support/Utf8Text.h"

namespace {

const std::string kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const unsigned int kCanvasWidth = 400;
const unsigned int kCanvasHeight = 120;

// The text drawn with a stroke over the whole canvas, its "\n" starting new lines; its pixels.
std::vector<unsigned char> drawn(lantern::CCTextRendererLinux& renderer, const std::string& text)
{
    std::vector<unsigned char> pixels(kCanvasWidth * kCanvasHeight * 4);
    lantern::CCTextCanvas canvas;
    canvas.pixels = pixels.data();
    canvas.width = kCanvasWidth;
    canvas.height = kCanvasHeight;
    lantern::CCTextDrawing drawing;
    drawing.width = kCanvasWidth;
    drawing.height = kCanvasHeight;
    drawing.stroke = true;
    drawing.strokeSize = 1.5f;
    renderer.draw(text, drawing, canvas);
    return pixels;
}

// The text measured, then drawn.
std::vector<unsigned char> measuredAndDrawn(lantern::CCTextRendererLinux& renderer, const std::string& text)
{
    renderer.measure(text, kCanvasWidth, kCanvasHeight);
    return drawn(renderer, text);
}

TEST(TextRendererLinux, GlyphsReadNothingOnceTheirFacesAreOpen)
{
    // A glyph read from the file took several reads, some seventeen for a CJK one.
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"one ideograph", lantern_test::utf8Characters(0x4E01, 1)},
        {"1,000 ideographs", lantern_test::utf8Characters(0x5000, 1000)},
        {"Latin", std::string(200, 'W') + " quick brown fox 0123456789"},
        {"Latin and ideographs", "Score " + lantern_test::utf8Characters(0x6000, 300) + " lives"},
    };
    for (const auto& c : cases)
    {
        lantern::CCTextRendererLinux renderer;
        ASSERT_TRUE(renderer.selectFont("Helvetica", 16));
        // Opens the Latin face and the ideographs' fallback face at this size.
        measuredAndDrawn(renderer, "A" + lantern_test::utf8Characters(0x4E00, 1));
        const unsigned long long before = lantern::CCTextRendererLinux::fontFileReads();
        measuredAndDrawn(renderer, c.text);
        EXPECT_EQ(lantern::CCTextRendererLinux::fontFileReads() - before, 0u) << c.name;
    }
}

TEST(TextRendererLinux, AFontFileTooLargeToHoldIsReadAsItsGlyphsNeedIt)
{
    // The sans face followed by nothing up to past the limit (a file with a hole: no disk).
    image_test::TempFolder scratch;
    const std::string large = scratch.path() + "/Large.ttf";
    ASSERT_TRUE(lantern_test::writeWholeFile(large, lantern_test::readWholeFile(kSans)));
    ASSERT_EQ(truncate(large.c_str(), static_cast<off_t>(lantern::CCTextRendererLinux::kMaxHeldFontBytes + 1)), 0);

    const std::string text = "Lantern Ag 17 ~{|}";
    std::vector<unsigned char> held;
    {
        lantern::CCTextRendererLinux renderer;
        ASSERT_TRUE(renderer.selectFontFile(kSans, 0, 24));
        held = measuredAndDrawn(renderer, text);
    }
    ASSERT_NE(std::count(held.begin(), held.end(), 0), static_cast<std::ptrdiff_t>(held.size()));
    lantern::CCTextRendererLinux renderer;
    ASSERT_TRUE(renderer.selectFontFile(large, 0, 24));
    const unsigned long long before = lantern::CCTextRendererLinux::fontFileReads();
    EXPECT_EQ(measuredAndDrawn(renderer, text), held);
    EXPECT_GT(lantern::CCTextRendererLinux::fontFileReads() - before, 0u);
}

// A label of the game's fonts at many sizes: a face for each font at each size, more than the
// cache keeps, opened from the files read the first time.
TEST(TextRendererLinux, FontsAtManySizesAreReadOnce)
{
    const std::string text = "Score " + lantern_test::utf8Characters(0x5F97, 2) + " 17";
    {
        lantern::CCTextRendererLinux renderer;
        ASSERT_TRUE(renderer.selectFont("Helvetica", 8));
        measuredAndDrawn(renderer, text);
    }
    const unsigned long long before = lantern::CCTextRendererLinux::fontFileReads();
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int size = 8; size <= 72; ++size)
        {
            lantern::CCTextRendererLinux renderer;
            ASSERT_TRUE(renderer.selectFont("Helvetica", static_cast<float>(size)));
            measuredAndDrawn(renderer, text);
        }
    }
    EXPECT_EQ(lantern::CCTextRendererLinux::fontFileReads() - before, 0u);
}

// Two fonts that can not both be held: each one drawn lets the other go and is held itself,
// so that drawing it again reads nothing.
TEST(TextRendererLinux, AFontFileLetGoForAnotherIsHeldWhenReadAgain)
{
    image_test::TempFolder scratch;
    const size_t size = lantern::CCTextRendererLinux::kMaxHeldFontBytes / 2 + 1;
    std::vector<std::string> files;
    for (const char* name : {"/A.ttf", "/B.ttf"})
    {
        files.push_back(scratch.path() + name);
        ASSERT_TRUE(lantern_test::writeWholeFile(files.back(), lantern_test::readWholeFile(kSans)));
        ASSERT_EQ(truncate(files.back().c_str(), static_cast<off_t>(size)), 0);
    }
    const std::string text = "Lantern Ag 17";
    for (int turn = 0; turn < 4; ++turn)
    {
        const std::string& file = files[turn % 2];
        std::vector<unsigned char> first;
        {
            lantern::CCTextRendererLinux renderer;
            ASSERT_TRUE(renderer.selectFontFile(file, 0, 24));
            first = measuredAndDrawn(renderer, text);
        }
        const unsigned long long before = lantern::CCTextRendererLinux::fontFileReads();
        lantern::CCTextRendererLinux renderer;
        ASSERT_TRUE(renderer.selectFontFile(file, 0, 24));
        EXPECT_EQ(measuredAndDrawn(renderer, text), first) << file;
        EXPECT_EQ(lantern::CCTextRendererLinux::fontFileReads() - before, 0u) << file;
    }
}

// A render shapes its text once: drawing the lines it measured (one by one, as a render
// measures them) shapes none of them again and gives the pixels of a draw alone; lines it did
// not measure, or measured in another order or another font, are shaped when drawn.
TEST(TextRendererLinux, ARenderShapesItsTextOnce)
{
    const std::string first = "\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064a\u0643\u0645";
    const std::string second = "\u0928\u092e\u0938\u094d\u0924\u0947 cafe\u0301";
    const std::string text = first + "\n\n" + second + "\nabc";
    std::vector<unsigned char> alone;
    {
        lantern::CCTextRendererLinux renderer;
        ASSERT_TRUE(renderer.selectFont("Helvetica", 24));
        alone = drawn(renderer, text);
    }
    ASSERT_NE(std::count(alone.begin(), alone.end(), 0), static_cast<std::ptrdiff_t>(alone.size()));
    const struct
    {
        const char* name;
        std::vector<std::string> measured;
        float measuredAtSize;
        bool shapesWhenDrawn;
    } cases[] = {
        {"its lines", {first, "", second, "abc"}, 24, false},
        {"its lines twice", {first, "", second, "abc", first, "", second, "abc"}, 24, false},
        {"the first line", {first}, 24, true},
        {"its lines in another order", {second, first}, 24, true},
        {"other text", {"\u05d0\u05d1"}, 24, true},
        {"its lines in another font size", {first, "", second, "abc"}, 12, true},
    };
    for (const auto& c : cases)
    {
        lantern::CCTextRendererLinux renderer;
        ASSERT_TRUE(renderer.selectFont("Helvetica", c.measuredAtSize));
        for (const std::string& line : c.measured)
        {
            renderer.measure(line, kCanvasWidth, kCanvasHeight);
        }
        if (c.measuredAtSize != 24)
        {
            ASSERT_TRUE(renderer.selectFont("Helvetica", 24));
        }
        const unsigned long long before = lantern::CCTextShaperLinux::piecesShaped();
        EXPECT_EQ(drawn(renderer, text), alone) << c.name;
        EXPECT_EQ(lantern::CCTextShaperLinux::piecesShaped() > before, c.shapesWhenDrawn) << c.name;
    }
}

}  // namespace
