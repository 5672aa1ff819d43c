// What a text of many fallback fonts costs in font files read and faces opened, render after
// render: a machine with many fonts installed gives a text a font for each character that
// only that font holds. Here the fonts are written by code, one character each.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/CCImage.h"
#include "platform/CCImageTextRenderer.h"
#include "platform/linux/CCFontResolverLinux.h"
#include "platform/linux/CCTextRendererLinux.h"
#include "support/FallbackFontsEnvironment.h"

namespace {

const int kFallbackFonts = 40;
::testing::Environment* const kFonts =
    ::testing::AddGlobalTestEnvironment(new lantern_test::FallbackFontsEnvironment(kFallbackFonts));

const lantern_test::FallbackFonts& fonts()
{
    return lantern_test::FallbackFontsEnvironment::fonts();
}

// A label's text of one character from each fallback font, between words of its own font.
std::string labelText()
{
    return "Score " + fonts().text() + " lives 3";
}

// What the text renderers have read and opened so far.
struct Costs
{
    unsigned long long fileReads = lantern::CCTextRendererLinux::fontFileReads();
    unsigned long long facesOpened = lantern::CCImageTextRenderer::facesOpened();
};

// The text rendered as a TTF label renders it: a renderer of its own, measured and drawn.
std::vector<unsigned char> rendered(const std::string& text, int size)
{
    lantern::CCImage image;
    if (!image.initWithString(text.c_str(), 0, 0, lantern::CCImage::kAlignCenter, "Helvetica", size))
    {
        ADD_FAILURE() << "no image at size " << size;
        return {};
    }
    return std::vector<unsigned char>(image.getData(), image.getData() + image.getDataLen() * 4);
}

TEST(TextFallbackFonts, EachCharacterComesFromItsOwnFont)
{
    lantern::CCFontResolverLinux& resolver = lantern::CCFontResolverLinux::sharedResolver();
    for (int font = 0; font < kFallbackFonts; ++font)
    {
        lantern::CCFontFile file;
        ASSERT_TRUE(resolver.fileForCharacter(lantern_test::FallbackFonts::kFirstCharacter + font, file)) << font;
        EXPECT_EQ(file.path, fonts().fontFile(font));
    }
}

// The label made again and again, as a script may: every render after the first finds its
// files held and its faces open, though they outnumber the faces the cache keeps.
TEST(TextFallbackFonts, ALabelOfFortyFallbackFontsReadsEachFileOnce)
{
    const std::string text = labelText();
    const Costs before;
    const std::vector<unsigned char> first = rendered(text, 16);
    const Costs afterFirst;
    // The label's font and each fallback font, at most once each.
    EXPECT_LE(afterFirst.fileReads - before.fileReads, kFallbackFonts + 1u);
    EXPECT_LE(afterFirst.facesOpened - before.facesOpened, kFallbackFonts + 1u);
    for (int render = 1; render < 60; ++render)
    {
        ASSERT_EQ(rendered(text, 16), first) << render;
    }
    const Costs after;
    EXPECT_EQ(after.fileReads, afterFirst.fileReads);
    EXPECT_EQ(after.facesOpened, afterFirst.facesOpened);
}

// A new size opens the faces again, from the files held: nothing is read.
TEST(TextFallbackFonts, ALabelOfFortyFallbackFontsAtManySizesReadsNothingAgain)
{
    const std::string text = labelText();
    rendered(text, 12);
    const Costs before;
    for (int size = 12; size < 32; ++size)
    {
        rendered(text, size);
    }
    const Costs after;
    EXPECT_EQ(after.fileReads, before.fileReads);
    // A face of each font at each new size.
    EXPECT_LE(after.facesOpened - before.facesOpened, 19 * (kFallbackFonts + 1u));
}

// A text at a size, as a render draws it.
struct Drawing
{
    std::string text;
    int size;
};

// Each drawing rendered once, each with some ink.
std::vector<std::vector<unsigned char>> inkedRenders(const std::vector<Drawing>& drawings,
                                                     std::vector<unsigned char> (*render)(const std::string&, int))
{
    std::vector<std::vector<unsigned char>> renders;
    for (const Drawing& drawing : drawings)
    {
        renders.push_back(render(drawing.text, drawing.size));
        if (std::count(renders.back().begin(), renders.back().end(), 0) == static_cast<long>(renders.back().size()))
        {
            ADD_FAILURE() << "nothing drawn at size " << drawing.size;
        }
    }
    return renders;
}

// The label drawn with a stroke and a shadow, as the label draws them: every glyph's outline is
// stroked and its coverage blurred, from faces the render holds past the cache's count.
std::vector<unsigned char> renderedWithEffects(const std::string& text, int size)
{
    lantern::CCImage image;
    if (!image.initWithStringShadowStroke(text.c_str(), 0, 0, lantern::CCImage::kAlignCenter, "Helvetica", size, 1, 1,
                                          1, true, 2, -2, 1, 2, true, 0, 0, 0, 2))
    {
        ADD_FAILURE() << "no image at size " << size;
        return {};
    }
    return std::vector<unsigned char>(image.getData(), image.getData() + image.getDataLen() * 4);
}

// Sizes taken in turn close the faces of the other sizes between renders; each render draws
// what the first at its size drew, and no file is read again.
TEST(TextFallbackFonts, ALabelOfFortyFallbackFontsWithStrokeAndShadowDrawsAlikeAtEachRender)
{
    const std::vector<Drawing> drawings = {{labelText(), 15}, {labelText(), 21}, {labelText(), 27}};
    const std::vector<std::vector<unsigned char>> first = inkedRenders(drawings, renderedWithEffects);
    const Costs before;
    for (size_t render = 0; render < 6; ++render)
    {
        const size_t which = render % drawings.size();
        EXPECT_EQ(renderedWithEffects(drawings[which].text, drawings[which].size), first[which]) << render;
    }
    EXPECT_EQ(lantern::CCTextRendererLinux::fontFileReads(), before.fileReads);
}

// The text drawn by a renderer of its own, without an image (an engine object is made on the
// main thread only).
std::vector<unsigned char> drawn(const std::string& text, int size)
{
    const unsigned int width = 900;
    const unsigned int height = 40;
    std::vector<unsigned char> pixels(width * height * 4);
    lantern::CCTextRendererLinux renderer;
    if (!renderer.selectFont("Helvetica", static_cast<float>(size)))
    {
        return {};
    }
    lantern::CCTextCanvas canvas;
    canvas.pixels = pixels.data();
    canvas.width = width;
    canvas.height = height;
    lantern::CCTextDrawing drawing;
    drawing.width = static_cast<float>(width);
    drawing.height = static_cast<float>(height);
    renderer.draw(text, drawing, canvas);
    return pixels;
}

// Threads that each draw the drawings in turn, starting from their own: how many of each one's
// renders differ from the drawing's render alone.
std::vector<int> mismatchesOnThreads(const std::vector<Drawing>& drawings, size_t threadCount, size_t rendersEach)
{
    const std::vector<std::vector<unsigned char>> alone = inkedRenders(drawings, drawn);
    std::vector<int> mismatches(threadCount, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < threadCount; ++t)
    {
        threads.emplace_back([&, t] {
            for (size_t render = 0; render < rendersEach; ++render)
            {
                const size_t which = (t + render) % drawings.size();
                mismatches[t] += drawn(drawings[which].text, drawings[which].size) == alone[which] ? 0 : 1;
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    return mismatches;
}

// Renderers on several threads (the texture loader's beside the main thread's) take turns on
// the faces: each draws what one alone draws, while the others' sizes close faces and open
// others between its turns.
TEST(TextFallbackFonts, ThreadsRenderingAtOnceTakeTurns)
{
    const std::vector<Drawing> drawings = {{labelText(), 16}, {labelText(), 17}, {labelText(), 18}};
    EXPECT_EQ(mismatchesOnThreads(drawings, 3, 6), std::vector<int>(3, 0));
}

// Renderers on several threads order and shape at once (the shaper's buffers and ubidi object, each
// face's HarfBuzz font made at its first shaping and dropped with it): each draws what it draws
// alone.
TEST(TextShapingThreads, RenderersOnSeveralThreadsShapeAlike)
{
    const std::vector<Drawing> drawings = {
        {"\u0627\u0644\u0645\u0633\u062a\u0648\u0649 12 \u0645\u0646 50", 19},
        {"\u05e9\u05dc\u05d1 3: \u05d4\u05ea\u05d7\u05dc! (abc)", 23},
        {"\u0916\u0947\u0932 \u0936\u0941\u0930\u0942 \u0915\u0930\u0947\u0902 " + fonts().text(), 29},
    };
    EXPECT_EQ(mismatchesOnThreads(drawings, 4, 9), std::vector<int>(4, 0));
}

}  // namespace
