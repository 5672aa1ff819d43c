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
#include "support/FileContents.h"
#include "support/Utf8Text.h"

namespace {

const std::string kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const unsigned int kCanvasWidth = 400;
const unsigned int kCanvasHeight = 120;

// The text measured, then drawn with a stroke over the whole canvas; its pixels.
std::vector<unsigned char> measuredAndDrawn(lantern::CCTextRendererLinux& renderer, const std::string& text)
{
    renderer.measure(text, kCanvasWidth, kCanvasHeight);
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

}  // namespace
