// What a font file may make FreeType spend on its glyphs: a font whose hinting asks for more
// than honest fonts do, runs too long or fails draws its text unhinted, with one line naming
// it; a glyph made of too many parts, or too deep, draws nothing, with one line; honest fonts
// and fonts at the bounds keep their hinting and every glyph.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "platform/linux/CCGlyphLoaderLinux.h"
#include "platform/linux/CCTextRendererLinux.h"
#include "support/LogLines.h"
#include "support/TrueTypeWriter.h"
#include "support/Utf8Text.h"

namespace {

using lantern::CCGlyphLoaderLinux;

const unsigned int kCanvasWidth = 400;
const unsigned int kCanvasHeight = 120;

struct Drawn
{
    bool hinted = false;
    bool inked = false;
    unsigned long long hintedLoads = 0;
    unsigned long long unhintedLoads = 0;
    unsigned long long refusedGlyphs = 0;
    std::vector<std::string> lines;
};

// The text measured and drawn in the font file at the size, and what it cost.
Drawn drawnIn(const std::string& path, const std::string& text, float size = 16, unsigned int width = kCanvasWidth,
              unsigned int height = kCanvasHeight)
{
    Drawn drawn;
    lantern_test::LogLines log;
    const unsigned long long hinted = CCGlyphLoaderLinux::hintedLoads();
    const unsigned long long unhinted = CCGlyphLoaderLinux::unhintedLoads();
    const unsigned long long refused = CCGlyphLoaderLinux::refusedGlyphs();
    {
        lantern::CCTextRendererLinux renderer;
        if (!renderer.selectFontFile(path, 0, size))
        {
            ADD_FAILURE() << "can not select " << path;
            return drawn;
        }
        renderer.measure(text, static_cast<float>(width), static_cast<float>(height));
        std::vector<unsigned char> pixels(width * height * 4);
        lantern::CCTextCanvas canvas;
        canvas.pixels = pixels.data();
        canvas.width = width;
        canvas.height = height;
        lantern::CCTextDrawing drawing;
        drawing.width = static_cast<float>(width);
        drawing.height = static_cast<float>(height);
        renderer.draw(text, drawing, canvas);
        drawn.hinted = renderer.hinted();
        drawn.inked = std::any_of(pixels.begin(), pixels.end(), [](unsigned char v) { return v != 0; });
    }
    drawn.hintedLoads = CCGlyphLoaderLinux::hintedLoads() - hinted;
    drawn.unhintedLoads = CCGlyphLoaderLinux::unhintedLoads() - unhinted;
    drawn.refusedGlyphs = CCGlyphLoaderLinux::refusedGlyphs() - refused;
    drawn.lines = log.lines();
    return drawn;
}

size_t linesNaming(const std::vector<std::string>& lines, const std::string& path, const std::string& what)
{
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(path) != std::string::npos && line.find(what) != std::string::npos;
    }));
}

lantern_test::TrueTypeExtras asking(unsigned lantern_test::TrueTypeExtras::*field, unsigned value)
{
    lantern_test::TrueTypeExtras extras = lantern_test::hintingAsking(0);
    extras.*field = value;
    return extras;
}

lantern_test::TrueTypeExtras withProgram(std::vector<uint8_t> lantern_test::TrueTypeExtras::*table, size_t bytes)
{
    lantern_test::TrueTypeExtras extras;
    extras.*table = std::vector<uint8_t>(bytes, 0x21);  // POP: nothing to pop, which FreeType lets by
    return extras;
}

lantern_test::TrueTypeExtras nested(int fanOut, int levels)
{
    lantern_test::TrueTypeExtras extras;
    extras.fanOut = fanOut;
    extras.levels = levels;
    return extras;
}

const std::string kText = "ABCDEFGHIJ";

TEST(GlyphLoaderLinux, AFontWhoseHintingAsksTooMuchDrawsUnhintedWithOneLine)
{
    using E = lantern_test::TrueTypeExtras;
    const unsigned over = 1;
    const struct
    {
        const char* name;
        E extras;
    } cases[] = {
        // As the fuzzer's font: every field some 40,000 (FreeType cleared 7 MiB at each size).
        {"all fields", lantern_test::hintingAsking(43520)},
        {"twilight points", asking(&E::twilightPoints, CCGlyphLoaderLinux::kMaxTwilightPoints + over)},
        {"storage", asking(&E::storage, CCGlyphLoaderLinux::kMaxStorage + over)},
        {"function definitions", asking(&E::functionDefs, CCGlyphLoaderLinux::kMaxFunctionDefs + over)},
        {"instruction definitions", asking(&E::instructionDefs, CCGlyphLoaderLinux::kMaxInstructionDefs + over)},
        {"stack elements", asking(&E::stackElements, CCGlyphLoaderLinux::kMaxStackElements + over)},
        {"cvt", withProgram(&E::cvt, CCGlyphLoaderLinux::kMaxCvtBytes + 2)},
        {"fpgm", withProgram(&E::fpgm, CCGlyphLoaderLinux::kMaxProgramBytes + 1)},
        {"prep", withProgram(&E::prep, CCGlyphLoaderLinux::kMaxProgramBytes + 1)},
    };
    image_test::TempFolder scratch;
    for (const auto& c : cases)
    {
        const std::string path = scratch.write(std::string(c.name) + ".ttf", lantern_test::trueTypeFont('A', 'Z', c.extras));
        const Drawn drawn = drawnIn(path, kText);
        EXPECT_FALSE(drawn.hinted) << c.name;
        EXPECT_TRUE(drawn.inked) << c.name;
        EXPECT_EQ(drawn.hintedLoads, 0u) << c.name;
        EXPECT_GT(drawn.unhintedLoads, 0u) << c.name;
        EXPECT_EQ(linesNaming(drawn.lines, path, "unhinted"), 1u) << c.name;
    }
}

TEST(GlyphLoaderLinux, AFontAskingForAsMuchHintingAsTheBoundsAllowKeepsIt)
{
    image_test::TempFolder scratch;
    const std::string path = scratch.write(
        "bounds.ttf", lantern_test::trueTypeFont('A', 'Z', lantern_test::hintingOf(
                                                              CCGlyphLoaderLinux::kMaxTwilightPoints,
                                                              CCGlyphLoaderLinux::kMaxStorage,
                                                              CCGlyphLoaderLinux::kMaxFunctionDefs,
                                                              CCGlyphLoaderLinux::kMaxInstructionDefs,
                                                              CCGlyphLoaderLinux::kMaxStackElements,
                                                              CCGlyphLoaderLinux::kMaxCvtBytes,
                                                              CCGlyphLoaderLinux::kMaxProgramBytes)));
    // At two sizes: each sets up the hinting again.
    for (float size : {16.0f, 48.0f})
    {
        const Drawn drawn = drawnIn(path, kText, size);
        EXPECT_TRUE(drawn.hinted) << size;
        EXPECT_TRUE(drawn.inked) << size;
        EXPECT_GT(drawn.hintedLoads, 0u) << size;
        EXPECT_EQ(drawn.unhintedLoads, 0u) << size;
        EXPECT_EQ(linesNaming(drawn.lines, path, "FreeType"), 0u) << size << ": " << (drawn.lines.empty() ? "" : drawn.lines[0]);
    }
}

// A font of this many glyphs from U+0100 whose every glyph's program runs long.
const char32_t kLongHintedFirst = 0x100;
const int kLongHintedGlyphs = 1000;

std::vector<uint8_t> fontHintingLong()
{
    return lantern_test::trueTypeFont(kLongHintedFirst, kLongHintedFirst + kLongHintedGlyphs - 1,
                                      lantern_test::hintingRunningLong());
}

// Every glyph's program runs a million instructions, until FreeType stops it: some
// milliseconds a glyph, seconds for a label of distinct glyphs (each loaded once, then kept).
// The font goes unhinted within its allowance.
TEST(GlyphLoaderLinux, AFontWhoseHintingRunsLongGoesUnhintedAfterAFewGlyphs)
{
    image_test::TempFolder scratch;
    const std::string path = scratch.write("long.ttf", fontHintingLong());
    const Drawn drawn = drawnIn(path, lantern_test::utf8Characters(kLongHintedFirst, kLongHintedGlyphs));
    EXPECT_FALSE(drawn.hinted);
    EXPECT_TRUE(drawn.inked);
    // A load for each glyph measured (but the 119 combining marks, which HarfBuzz places on the
    // letters before them and which load where drawn), then again the few kept hinted and dropped
    // with the hinting.
    EXPECT_LT(drawn.hintedLoads, 100u);
    EXPECT_GT(drawn.hintedLoads + drawn.unhintedLoads, 881u);
    EXPECT_EQ(linesNaming(drawn.lines, path, "unhinted: its hinting took"), 1u);
}

// Its faces closed (the cache let them go for forty others), the font opens unhinted again:
// it would pay its allowance at each opening.
TEST(GlyphLoaderLinux, AFontDrawnUnhintedStaysSoAfterItsFacesClose)
{
    image_test::TempFolder scratch;
    const std::string path = scratch.write("long.ttf", fontHintingLong());
    const std::string text = lantern_test::utf8Characters(kLongHintedFirst, kLongHintedGlyphs);
    EXPECT_FALSE(drawnIn(path, text).hinted);
    for (int size = 10; size < 50; ++size)
    {
        drawnIn("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "A", static_cast<float>(size));
    }
    const Drawn again = drawnIn(path, text);
    EXPECT_FALSE(again.hinted);
    EXPECT_TRUE(again.inked);
    EXPECT_EQ(again.hintedLoads, 0u);
    EXPECT_TRUE(again.lines.empty()) << again.lines[0];
}

// A font program that calls a function it never defined: FreeType fails every hinted load of
// the font, which drew nothing.
TEST(GlyphLoaderLinux, AFontWhoseHintingFailsDrawsUnhintedWithOneLine)
{
    lantern_test::TrueTypeExtras extras;
    extras.fpgm = {0xB0, 7, 0x2B};  // PUSHB 7, CALL
    image_test::TempFolder scratch;
    const std::string path = scratch.write("failing.ttf", lantern_test::trueTypeFont('A', 'Z', extras));
    const Drawn drawn = drawnIn(path, kText);
    EXPECT_FALSE(drawn.hinted);
    EXPECT_TRUE(drawn.inked);
    EXPECT_EQ(linesNaming(drawn.lines, path, "unhinted: its hinting fails"), 1u);
}

// The label's own fonts, over long texts: a glyph per character, ideographs from the CJK
// font, and shaped Devanagari.
TEST(GlyphLoaderLinux, HonestFontsStayHintedOverLongTexts)
{
    std::string latin;
    for (int i = 0; i < 3000; ++i)
    {
        latin += i % 9 == 8 ? ' ' : static_cast<char>('a' + i % 26);
    }
    std::string devanagari;
    for (int i = 0; i < 600; ++i)
    {
        devanagari += "\u0915\u093f\u0937\u094d\u0924 ";
    }
    const struct
    {
        const char* path;
        std::string text;
    } cases[] = {
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", latin},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", latin},
        {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", lantern_test::utf8Characters(0x4E00, 3000)},
        {"/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf", devanagari},
    };
    for (const auto& c : cases)
    {
        for (float size : {12.0f, 16.0f, 48.0f})
        {
            const Drawn drawn = drawnIn(c.path, c.text, size);
            EXPECT_TRUE(drawn.hinted) << c.path << " at " << size;
            EXPECT_TRUE(drawn.inked) << c.path << " at " << size;
            EXPECT_GT(drawn.hintedLoads, 0u) << c.path << " at " << size;
            EXPECT_EQ(drawn.unhintedLoads, 0u) << c.path << " at " << size;
            EXPECT_EQ(drawn.refusedGlyphs, 0u) << c.path << " at " << size;
            EXPECT_EQ(linesNaming(drawn.lines, c.path, "FreeType"), 0u) << c.path << " at " << size;
        }
    }
}

// A glyph is loaded once while its face stays open, however often a text shows it: measuring
// and drawing a text loaded each glyph twice and each repeated one again (the Devanagari
// font's hinting some 27 us a load), and a button rendered its title once a state.
TEST(GlyphLoaderLinux, ATextsRepeatedGlyphsAreLoadedOnceWhileTheirFaceIsOpen)
{
    std::string latin;
    std::string ideographs;
    std::string devanagari;
    for (int i = 0; i < 500; ++i)
    {
        latin += i % 9 == 8 ? ' ' : static_cast<char>('a' + i % 26);
        ideographs += lantern_test::utf8Characters(0x4E00 + static_cast<char32_t>(i % 20), 1);
    }
    for (int i = 0; i < 100; ++i)
    {
        devanagari += "\u0915\u093f\u0937\u094d\u0924 ";
    }
    const struct
    {
        const char* path;
        std::string text;
        unsigned long long distinct;  // its glyphs, at most
    } cases[] = {
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", latin, 27},
        {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", ideographs, 20},
        {"/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf", devanagari, 12},
    };
    for (const auto& c : cases)
    {
        // A size no other case draws at: its face opens here.
        const Drawn first = drawnIn(c.path, c.text, 23, kCanvasWidth, 2000);
        EXPECT_TRUE(first.inked) << c.path;
        EXPECT_GT(first.hintedLoads, 0u) << c.path;
        EXPECT_LE(first.hintedLoads + first.unhintedLoads, c.distinct) << c.path;
        const Drawn again = drawnIn(c.path, c.text, 23, kCanvasWidth, 2000);
        EXPECT_TRUE(again.inked) << c.path;
        EXPECT_EQ(again.hintedLoads + again.unhintedLoads, 0u) << c.path;
    }
}

// An unhinted font of ideographs drawn as AR PL UMing draws its median one (6 strokes, 252
// points), written by code: FreeType hints it with its auto-hinter, which allocates its work
// afresh for each load of a glyph of some 96 points or more. What a load costs then is the allocator's and
// the kernel's (fresh pages) as much as FreeType's, so a build or machine where allocation is
// slow must not switch an honest font to its unhinted pixels over a long label.
TEST(GlyphLoaderLinux, AnAutoHintedFontOfIdeographsStaysHintedOverALongLabel)
{
    lantern_test::TrueTypeExtras extras;
    extras.strokes = 6;
    extras.pointsPerStroke = 42;
    image_test::TempFolder scratch;
    const std::string path = scratch.write("ideographs.ttf", lantern_test::trueTypeFont('A', 'Z', extras));
    std::string text;
    for (int i = 0; i < 2000; ++i)
    {
        text += i % 9 == 8 ? ' ' : static_cast<char>('A' + i % 13);
    }
    for (float size : {12.0f, 16.0f, 24.0f, 48.0f})
    {
        const Drawn drawn = drawnIn(path, text, size, 1024, 1024);
        EXPECT_TRUE(drawn.hinted) << size;
        EXPECT_TRUE(drawn.inked) << size;
        EXPECT_EQ(drawn.unhintedLoads, 0u) << size;
        EXPECT_EQ(linesNaming(drawn.lines, path, "FreeType"), 0u) << size << ": " << (drawn.lines.empty() ? "" : drawn.lines[0]);
    }
}

// 'Z' is made of parts made of parts: FreeType loads each part as often as it is named (64^4
// parts took it 28 s and 800 MB for one load). The other letters draw; 'Z' draws nothing.
TEST(GlyphLoaderLinux, AGlyphOfTooManyPartsIsNotDrawn)
{
    const struct
    {
        const char* name;
        int fanOut;
        int levels;
        bool refused;
    } cases[] = {
        {"64 parts of 64 parts, 4 levels", 64, 4, true},
        {"the most parts in one record", static_cast<int>(CCGlyphLoaderLinux::kMaxGlyphParts) - 1, 1, false},
        {"one part too many in one record", static_cast<int>(CCGlyphLoaderLinux::kMaxGlyphParts), 1, true},
        {"the most parts over 2 levels", 10, 2, false},
        {"too many parts over 2 levels", 11, 2, true},
        {"the deepest", 1, static_cast<int>(CCGlyphLoaderLinux::kMaxComponentDepth), false},
        {"one level too deep", 1, static_cast<int>(CCGlyphLoaderLinux::kMaxComponentDepth) + 1, true},
    };
    image_test::TempFolder scratch;
    for (const auto& c : cases)
    {
        // Twice, and shaped (a Hebrew letter orders it right to left), each from a font of its own
        // (a font tells its first refusal).
        int texts = 0;
        for (const std::string& text : {std::string("AZ BZ Z"), std::string("\u05d0 AZ")})
        {
            const std::string path = scratch.write(std::string(c.name) + std::to_string(texts++) + ".ttf",
                                                   lantern_test::trueTypeFont('A', 'Z', nested(c.fanOut, c.levels)));
            const Drawn drawn = drawnIn(path, text);
            EXPECT_TRUE(drawn.inked) << c.name;
            EXPECT_EQ(drawn.refusedGlyphs > 0, c.refused) << c.name;
            EXPECT_EQ(linesNaming(drawn.lines, path, "is not drawn"), c.refused ? 1u : 0u) << c.name;
        }
    }
}

}  // namespace
