// The glyph outlines a face keeps while it stays open: a text draws alike whether its glyphs
// come from those kept by earlier renders (at other settings, sizes, faces of the collection)
// or are loaded afresh in a face just opened, also once the glyphs kept are full.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ImageFixtures.h"
#include "platform/CCImageTextRenderer.h"
#include "platform/linux/CCGlyphLoaderLinux.h"
#include "platform/linux/CCTextRendererLinux.h"
#include "support/LogLines.h"
#include "support/TrueTypeWriter.h"
#include "support/Utf8Text.h"

namespace {

const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
const char* const kIdeographs = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const char* const kDevanagari = "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf";

const unsigned int kWidth = 480;
const unsigned int kHeight = 160;
// Two renders of a text "draw alike" when no channel of a pixel differs by more than this.
const int kTolerance = 2;

// One render: a font file (or, with no path, a family) at a size, the text and how it is drawn.
struct Render
{
    std::string path;
    int index = 0;
    float size = 20;
    std::string text;
    lantern::CCTextDrawing drawing;
    std::string family;
};

lantern::CCTextDrawing plain()
{
    lantern::CCTextDrawing drawing;
    drawing.width = kWidth;
    drawing.height = kHeight;
    return drawing;
}

lantern::CCTextDrawing stroked(float size)
{
    lantern::CCTextDrawing drawing = plain();
    drawing.stroke = true;
    drawing.strokeR = 0.2f;
    drawing.strokeSize = size;
    return drawing;
}

lantern::CCTextDrawing colouredWithShadow()
{
    lantern::CCTextDrawing drawing = plain();
    drawing.fillR = 0.9f;
    drawing.fillG = 0.3f;
    drawing.fillB = 0.1f;
    drawing.shadow = true;
    drawing.shadowDeltaX = 3;
    drawing.shadowDeltaY = -2;
    drawing.shadowBlur = 2;
    return drawing;
}

// The render measured and drawn by a renderer of its own (a turn of the face cache).
std::vector<unsigned char> drawn(const Render& render, lantern::CCSize* measured = nullptr)
{
    std::vector<unsigned char> pixels(kWidth * kHeight * 4);
    lantern::CCTextRendererLinux renderer;
    const bool selected = render.path.empty() ? renderer.selectFont(render.family, render.size)
                                              : renderer.selectFontFile(render.path, render.index, render.size);
    if (!selected)
    {
        ADD_FAILURE() << "can not select " << render.path << render.family;
        return pixels;
    }
    const lantern::CCSize size = renderer.measure(render.text, kWidth, kHeight);
    if (measured)
    {
        *measured = size;
    }
    lantern::CCTextCanvas canvas;
    canvas.pixels = pixels.data();
    canvas.width = kWidth;
    canvas.height = kHeight;
    renderer.draw(render.text, render.drawing, canvas);
    return pixels;
}

// Closes every face earlier renders left open: the face cache closes those of earlier turns
// once it holds 32, and these are 40 faces of turns of their own.
void closeEveryFace()
{
    for (int size = 100; size < 140; ++size)
    {
        drawn(Render{kSerif, 0, static_cast<float>(size), "a", plain(), ""});
    }
}

// The pixels differing by more than the tolerance.
size_t differingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    size_t differing = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
    {
        bool differs = false;
        for (size_t c = 0; c < 4; ++c)
        {
            differs = differs || std::abs(int(a[i + c]) - int(b[i + c])) > kTolerance;
        }
        differing += differs ? 1 : 0;
    }
    return differing;
}

bool inked(const std::vector<unsigned char>& pixels)
{
    for (unsigned char v : pixels)
    {
        if (v != 0)
        {
            return true;
        }
    }
    return false;
}

const std::string kLatin = "Stroke then plain: Wavy 100/200, fjord quiz";
const std::string kArabic = "\u0645\u0631\u062d\u0628\u0627 Player 100/200 \u0627\u0644\u0644\u0627\u0639\u0628";
const std::string kHindi = "\u0915\u093f\u0937\u094d\u0924 \u0939\u093f\u0928\u094d\u0926\u0940 \u0936\u094d\u0930\u0940";
const std::string kIdeographText = "\u8d2d\u4e70\u9053\u5177 \u5546\u5e97 \u8d2d\u4e70";

// A text drawn after renders that left its glyphs kept (the same text stroked or plain, at
// another size, from the collection's other face, through a fallback font, the size set again
// and again) draws as it does in a face just opened, whose glyphs it loads afresh.
TEST(KeptGlyphs, ATextDrawsAsInAFaceJustOpenedAfterRendersThatKeptItsGlyphs)
{
    const struct
    {
        const char* name;
        std::vector<Render> before;
        Render render;
    } cases[] = {
        {"plain after stroked", {{kSans, 0, 20, kLatin, stroked(3), ""}}, {kSans, 0, 20, kLatin, plain(), ""}},
        {"stroked after plain", {{kSans, 0, 20, kLatin, plain(), ""}}, {kSans, 0, 20, kLatin, stroked(3), ""}},
        {"stroked after a wider stroke", {{kSans, 0, 20, kLatin, stroked(6), ""}}, {kSans, 0, 20, kLatin, stroked(1), ""}},
        {"at 20 px after 21 px and 19 px",
         {{kSans, 0, 21, kLatin, plain(), ""}, {kSans, 0, 19, kLatin, plain(), ""}},
         {kSans, 0, 20, kLatin, plain(), ""}},
        {"the collection's first face after its second",
         {{kIdeographs, 1, 20, kIdeographText + " Mono 0123", plain(), ""}},
         {kIdeographs, 0, 20, kIdeographText + " Mono 0123", plain(), ""}},
        {"the collection's second face after its first",
         {{kIdeographs, 0, 20, kIdeographText + " Mono 0123", plain(), ""}},
         {kIdeographs, 1, 20, kIdeographText + " Mono 0123", plain(), ""}},
        {"ideographs through a fallback font after their own font",
         {{kIdeographs, 0, 20, kIdeographText, stroked(2), ""}},
         {"", 0, 20, "Shop " + kIdeographText, plain(), "DejaVu Sans"}},
        {"right to left, coloured and shadowed, after plain",
         {{kSans, 0, 20, kArabic, plain(), ""}, {kSans, 0, 20, kArabic, stroked(2), ""}},
         {kSans, 0, 20, kArabic, colouredWithShadow(), ""}},
        {"Devanagari after stroked and at another size",
         {{kDevanagari, 0, 20, kHindi, stroked(2), ""}, {kDevanagari, 0, 24, kHindi, plain(), ""}},
         {kDevanagari, 0, 20, kHindi, plain(), ""}},
        {"a size set again and again",
         {{kSans, 0, 20, kLatin, plain(), ""}, {kSans, 0, 30, kLatin, plain(), ""}, {kSans, 0, 20, kLatin, stroked(1), ""},
          {kSans, 0, 30, kLatin, plain(), ""}},
         {kSans, 0, 20, kLatin, colouredWithShadow(), ""}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        closeEveryFace();
        for (const Render& before : c.before)
        {
            drawn(before);
        }
        const std::vector<unsigned char> kept = drawn(c.render);
        closeEveryFace();
        const std::vector<unsigned char> afresh = drawn(c.render);
        EXPECT_TRUE(inked(afresh));
        EXPECT_EQ(differingPixels(kept, afresh), 0u);
    }
}

// More distinct ideographs than the glyphs kept hold: the bound is reached mid-text, and the
// glyphs past it are loaded as they are measured and drawn. The text, and a text after it,
// draw as in faces just opened, and a second render loads only the glyphs not kept.
TEST(KeptGlyphs, TextsDrawAlikeWhenTheGlyphsKeptFillMidText)
{
    const int kDistinct = 16000;
    const std::string many = lantern_test::utf8Characters(0x4E00, kDistinct);
    const Render full{kIdeographs, 0, 14, many, plain(), ""};
    const Render after{kSans, 0, 20, kLatin + " " + kArabic, stroked(1), ""};
    closeEveryFace();
    const unsigned long long loadsBefore = lantern::CCImageTextRenderer::glyphsLoaded();
    const std::vector<unsigned char> first = drawn(full);
    const unsigned long long firstLoads = lantern::CCImageTextRenderer::glyphsLoaded() - loadsBefore;
    const std::vector<unsigned char> second = drawn(full);
    const unsigned long long secondLoads = lantern::CCImageTextRenderer::glyphsLoaded() - loadsBefore - firstLoads;
    const std::vector<unsigned char> afterFull = drawn(after);
    RecordProperty("first render's loads", std::to_string(firstLoads));
    RecordProperty("second render's loads", std::to_string(secondLoads));
    // Some were kept; not all.
    EXPECT_GT(secondLoads, 0u);
    EXPECT_LT(secondLoads, firstLoads);
    EXPECT_EQ(differingPixels(first, second), 0u);
    closeEveryFace();
    EXPECT_EQ(differingPixels(second, drawn(full)), 0u);
    EXPECT_EQ(differingPixels(afterFull, drawn(after)), 0u);
}

// The size whose font program fails, so that FreeType fails every hinted load at it.
const float kFailingSize = 20;

// A glyph program that shifts the glyph's first two points 2 px up: hinted, the glyph is drawn
// visibly apart from unhinted.
lantern_test::TrueTypeExtras hintingMoving()
{
    lantern_test::TrueTypeExtras extras;
    // SVTCA[y]; each point touched (MDAP[0]: a point untouched in y is not moved by the
    // interpreter of today's FreeType), then shifted by 2 px (SHPIX).
    extras.glyphProgram = {0x00, 0xB0, 0, 0x2E, 0xB0, 1, 0x2E, 0xB1, 0, 128, 0x38, 0xB1, 1, 128, 0x38};
    extras.stackElements = 16;
    return extras;
}

// At 20 px its font program calls a function it never defined, and the font's hinting is
// dropped for failing: a face of another size keeping glyphs hinted meets it.
lantern_test::TrueTypeExtras hintingMovingFailingAt20()
{
    lantern_test::TrueTypeExtras extras = hintingMoving();
    // MPPEM, PUSHB 20, EQ, IF, PUSHB 7, CALL, EIF.
    extras.prep = {0x4B, 0xB0, static_cast<uint8_t>(kFailingSize), 0x54, 0x58, 0xB0, 7, 0x2B, 0x59};
    return extras;
}

// The characters from first on, a space after each twelve, as a label wraps them.
std::string movingText(char32_t first, int glyphs)
{
    std::string text;
    for (int i = 0; i < glyphs; ++i)
    {
        text += lantern_test::utf8Characters(first + static_cast<char32_t>(i), 1) + (i % 12 == 11 ? " " : "");
    }
    return text;
}

// A face keeping a text's glyphs hinted, its font's hinting dropped at another size: the text
// drawn again draws unhinted, as in a face opened since.
TEST(KeptGlyphs, GlyphsKeptHintedGoOnceAnotherSizeDropsTheFontsHinting)
{
    image_test::TempFolder scratch;
    const char32_t first = 0x100;
    const int glyphs = 300;
    const std::string path =
        scratch.write("moving.ttf", lantern_test::trueTypeFont(first, first + glyphs - 1, hintingMovingFailingAt20()));
    const Render render{path, 0, 16, movingText(first, glyphs), plain(), ""};
    closeEveryFace();
    const std::vector<unsigned char> hinted = drawn(render);
    drawn(Render{path, 0, kFailingSize, movingText(first, 2), plain(), ""});
    const std::vector<unsigned char> again = drawn(render);
    closeEveryFace();
    const std::vector<unsigned char> afresh = drawn(render);
    EXPECT_TRUE(inked(afresh));
    EXPECT_GT(differingPixels(hinted, afresh), 0u);
    EXPECT_EQ(differingPixels(again, afresh), 0u);
}

// A glyph whose hinted load fails mid-text ('~', which lacks the program it says it has): the
// text, measured and drawn, and drawn again, comes out as in a face opened since, every glyph
// unhinted (the glyphs taken before '~' loaded hinted, at hinted advances), over lines that
// wrap as they do there; so does a text ending at '~'.
TEST(KeptGlyphs, AGlyphWhoseHintedLoadFailsMidTextDrawsTheTextAsInAFaceOpenedSince)
{
    lantern_test::TrueTypeExtras extras = hintingMoving();
    extras.tildeLacksItsProgram = true;
    const std::string letters = "ABCDEFGHIJKLM NOPQRSTUVWXYZ";
    for (const std::string& text : {letters + " " + letters + " ~ " + letters + " " + letters, letters + "~"})
    {
        SCOPED_TRACE(text);
        image_test::TempFolder scratch;
        const std::string path = scratch.write("tilde.ttf", lantern_test::trueTypeFont('A', '~', extras));
        const Render lettersOnly{path, 0, 16, letters, stroked(1), ""};
        const Render render{path, 0, 16, text, stroked(1), ""};
        closeEveryFace();
        const std::vector<unsigned char> hinted = drawn(lettersOnly);
        lantern::CCSize firstSize;
        const std::vector<unsigned char> first = drawn(render, &firstSize);
        const std::vector<unsigned char> again = drawn(render);
        const std::vector<unsigned char> lettersAgain = drawn(lettersOnly);
        closeEveryFace();
        lantern::CCSize afreshSize;
        const std::vector<unsigned char> afresh = drawn(render, &afreshSize);
        EXPECT_TRUE(inked(afresh));
        // Hinted and unhinted are told apart.
        EXPECT_GT(differingPixels(hinted, lettersAgain), 0u);
        EXPECT_EQ(differingPixels(lettersAgain, drawn(lettersOnly)), 0u);
        EXPECT_EQ(firstSize.width, afreshSize.width);
        EXPECT_EQ(firstSize.height, afreshSize.height);
        EXPECT_EQ(differingPixels(first, afresh), 0u);
        EXPECT_EQ(differingPixels(again, afresh), 0u);
    }
}

unsigned long long loadsOf(const Render& render, std::vector<unsigned char>* pixels = nullptr)
{
    const unsigned long long before = lantern::CCImageTextRenderer::glyphsLoaded();
    std::vector<unsigned char> drawnPixels = drawn(render);
    if (pixels)
    {
        *pixels = std::move(drawnPixels);
    }
    return lantern::CCImageTextRenderer::glyphsLoaded() - before;
}

// Runs of distinct ideographs between Latin (and, with a Hindi word, Devanagari) words: a text
// whose glyphs come from its own face and from fallback faces in turn.
std::string inTurn(int runs, int ideographsPerRun, const std::string& hindiWord)
{
    std::string text;
    for (int r = 0; r < runs; ++r)
    {
        text += "Shop " + lantern_test::utf8Characters(0x4E00 + static_cast<char32_t>(r * ideographsPerRun), ideographsPerRun) +
                " " + hindiWord + " ";
    }
    return text;
}

// Some 4,500 distinct ideographs keep most of the glyphs kept's bound (some 6,400 fill it).
const int kMostOfTheBound = 4500;

// A render after others, named.
struct AfterRenders
{
    const char* name;
    std::vector<Render> before;
    Render render;
};

// Each case's render, made after those before it in faces just opened, draws as in faces just
// opened; its loads are recorded.
void expectDrawnAsAfresh(const std::vector<AfterRenders>& cases)
{
    for (const AfterRenders& c : cases)
    {
        SCOPED_TRACE(c.name);
        closeEveryFace();
        for (const Render& before : c.before)
        {
            drawn(before);
        }
        std::vector<unsigned char> kept;
        const unsigned long long loads = loadsOf(c.render, &kept);
        ::testing::Test::RecordProperty(c.name, std::to_string(loads) + " loads");
        closeEveryFace();
        const std::vector<unsigned char> afresh = drawn(c.render);
        EXPECT_TRUE(inked(afresh));
        EXPECT_EQ(differingPixels(kept, afresh), 0u);
    }
}

// Faces keep their glyphs until the glyphs kept are full; then those of the faces that kept
// theirs earliest go, also faces of the render going on (its own face, a fallback face), and
// a face's glyphs may go again and again in one render as it and a face past the bound take
// turns. The text draws as in faces just opened.
TEST(KeptGlyphs, ATextDrawsAsInFacesJustOpenedWhenTheGlyphsOfItsFacesGoMidRender)
{
    const std::string most = lantern_test::utf8Characters(0x4E00, kMostOfTheBound);
    const std::vector<AfterRenders> cases = {
        {"a fallback face passing the bound between Latin words, after another size kept most of it",
         {{kIdeographs, 0, 15, most, plain(), ""}},
         {"", 0, 14, inTurn(33, 250, ""), plain(), "DejaVu Sans"}},
        {"its own and fallback faces, kept earliest, go as a third face fills the glyphs kept",
         {{kSans, 0, 14, kLatin, plain(), ""}, {kDevanagari, 0, 14, kHindi, plain(), ""}, {kIdeographs, 1, 14, most, plain(), ""}},
         {"", 0, 14, inTurn(25, 150, "\u0939\u093f\u0928\u094d\u0926\u0940"), stroked(1), "DejaVu Sans"}},
        {"a face of the collection filling the glyphs kept after the other face of it",
         {{kIdeographs, 1, 16, most, plain(), ""}},
         {kIdeographs, 0, 16, "Mono 0123 " + lantern_test::utf8Characters(0x4E00 + 3000, kMostOfTheBound), colouredWithShadow(), ""}},
    };
    expectDrawnAsAfresh(cases);
}

// Two faces taking turns, each keeping most of the bound (a Chinese game's dialog at two
// sizes): each render's glyphs go as the other renders, so each render loads each of its
// glyphs once (measured and drawn from the glyph kept), and draws as the first did.
TEST(KeptGlyphs, TwoFacesTakingTurnsEachLoadAGlyphOnceARender)
{
    const std::string text = lantern_test::utf8Characters(0x4E00, kMostOfTheBound);
    const Render small{kIdeographs, 0, 14, text, plain(), ""};
    const Render large{kIdeographs, 0, 15, text, plain(), ""};
    closeEveryFace();
    std::vector<unsigned char> firstSmall;
    std::vector<unsigned char> firstLarge;
    loadsOf(small, &firstSmall);
    loadsOf(large, &firstLarge);
    for (int turn = 0; turn < 2; ++turn)
    {
        SCOPED_TRACE(turn);
        std::vector<unsigned char> pixels;
        const unsigned long long smallLoads = loadsOf(small, &pixels);
        EXPECT_EQ(differingPixels(firstSmall, pixels), 0u);
        const unsigned long long largeLoads = loadsOf(large, &pixels);
        EXPECT_EQ(differingPixels(firstLarge, pixels), 0u);
        RecordProperty("loads of turn " + std::to_string(turn), std::to_string(smallLoads) + " and " + std::to_string(largeLoads));
        EXPECT_LE(smallLoads, static_cast<unsigned long long>(kMostOfTheBound));
        EXPECT_LE(largeLoads, static_cast<unsigned long long>(kMostOfTheBound));
    }
}

// Three faces in a cycle, each keeping a third of the bound and more: the face rendered next is
// always the one whose glyphs went, so each render loads each glyph once.
TEST(KeptGlyphs, ThreeFacesInACycleEachLoadAGlyphOnceARender)
{
    const int kThirdAndMore = 2500;
    const std::string text = lantern_test::utf8Characters(0x4E00, kThirdAndMore);
    const std::vector<Render> cycle = {
        {kIdeographs, 0, 14, text, plain(), ""}, {kIdeographs, 0, 15, text, plain(), ""}, {kIdeographs, 0, 16, text, plain(), ""}};
    closeEveryFace();
    for (const Render& render : cycle)
    {
        drawn(render);
    }
    std::string loads;
    for (int round = 0; round < 2; ++round)
    {
        for (const Render& render : cycle)
        {
            const unsigned long long made = loadsOf(render);
            loads += std::to_string(made) + " ";
            EXPECT_LE(made, static_cast<unsigned long long>(kThirdAndMore));
        }
    }
    RecordProperty("loads of each render", loads);
}

// A title every screen shows, drawn between screens whose faces take turns past the bound:
// the glyphs of the face asked longest ago go, not the title's, which loads none again.
TEST(KeptGlyphs, AFaceUsedBetweenScreensTakingTurnsKeepsItsGlyphs)
{
    const std::string text = lantern_test::utf8Characters(0x4E00, kMostOfTheBound);
    const Render title{kSans, 0, 18, kLatin, plain(), ""};
    const Render screens[] = {{kIdeographs, 0, 14, text, plain(), ""}, {kIdeographs, 0, 15, text, plain(), ""}};
    closeEveryFace();
    std::vector<unsigned char> firstTitle;
    ASSERT_GT(loadsOf(title, &firstTitle), 0u);
    for (int turn = 0; turn < 4; ++turn)
    {
        SCOPED_TRACE(turn);
        drawn(screens[turn % 2]);
        std::vector<unsigned char> pixels;
        EXPECT_EQ(loadsOf(title, &pixels), 0u);
        EXPECT_EQ(differingPixels(firstTitle, pixels), 0u);
    }
}

// Faces the face cache closes give back what their glyphs kept held, and leave no loader behind
// for the next face's room to drop: a face opened after keeps every glyph of its text.
TEST(KeptGlyphs, FacesClosedByTheFaceCacheGiveBackTheirRoom)
{
    const Render filling{kIdeographs, 0, 15, lantern_test::utf8Characters(0x4E00, kMostOfTheBound + 2500), plain(), ""};
    const Render next{kIdeographs, 1, 14, lantern_test::utf8Characters(0x4E00 + 2000, kMostOfTheBound), plain(), ""};
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        closeEveryFace();
        drawn(filling);
        closeEveryFace();
        std::vector<unsigned char> first;
        loadsOf(next, &first);
        std::vector<unsigned char> second;
        EXPECT_EQ(loadsOf(next, &second), 0u);
        EXPECT_EQ(differingPixels(first, second), 0u);
    }
}

// Once the glyphs kept are full, the face asked longest ago goes even when the render uses it
// still (its own face before a long fallback run, a Devanagari fallback face between runs), and
// faces take turns past the bound within one render; a face keeping glyphs hinted after another
// size dropped its font's hinting meets the glyphs kept full. Each text draws as in faces just
// opened.
TEST(KeptGlyphs, ATextDrawsAsInFacesJustOpenedWhenTheFaceAskedLongestAgoIsOneItUses)
{
    image_test::TempFolder scratch;
    const char32_t first = 0x100;
    const int movingGlyphs = 300;
    // A font each for the cases that drop its hinting: a font's dropped hinting stays dropped.
    const std::string movingFonts[] = {
        scratch.write("moving0.ttf", lantern_test::trueTypeFont(first, first + movingGlyphs - 1, hintingMovingFailingAt20())),
        scratch.write("moving1.ttf", lantern_test::trueTypeFont(first, first + movingGlyphs - 1, hintingMovingFailingAt20()))};
    const std::string moving = movingText(first, movingGlyphs);
    const std::string most = lantern_test::utf8Characters(0x4E00, kMostOfTheBound);
    const std::string hindiWord = "\u0939\u093f\u0928\u094d\u0926\u0940";
    const std::vector<AfterRenders> cases = {
        {"its own face, asked before a fallback run fills the glyphs kept, stroked, right to left between",
         {{kIdeographs, 0, 14, most, plain(), ""}},
         {"", 0, 14,
          "Shop " + kArabic + " " + lantern_test::utf8Characters(0x4E00 + 3000, kMostOfTheBound) + " " + kArabic + " Shop",
          stroked(1), "DejaVu Sans"}},
        {"a Devanagari fallback face asked longest ago, coloured and shadowed",
         {{kDevanagari, 0, 16, kHindi, plain(), ""}, {kIdeographs, 0, 16, most, plain(), ""}},
         {"", 0, 16,
          kHindi + " " + kArabic + " " + lantern_test::utf8Characters(0x4E00 + 2000, kMostOfTheBound) + " " + kHindi,
          colouredWithShadow(), "DejaVu Sans"}},
        {"its own, Devanagari and ideograph faces each asked longest ago in turn, a fallback face alone past the bound",
         {{kSans, 0, 15, kLatin, plain(), ""}, {kIdeographs, 1, 15, most, plain(), ""}},
         {"", 0, 15, inTurn(30, 300, hindiWord), stroked(2), "DejaVu Sans"}},
        {"a face of a font whose hinting another size dropped, its glyphs kept hinted, once the glyphs kept are full",
         {{movingFonts[0], 0, 16, movingText(first, 2), plain(), ""}, {movingFonts[0], 0, kFailingSize, moving, plain(), ""},
          {kIdeographs, 0, 14, lantern_test::utf8Characters(0x4E00, 8000), plain(), ""}},
         {movingFonts[0], 0, 16, moving, stroked(1), ""}},
        // Its ideographs come from a fallback face.
        {"a face of a font whose hinting another size dropped, its glyphs kept hinted, beside most of the bound",
         {{movingFonts[1], 0, 16, movingText(first, 2), plain(), ""}, {movingFonts[1], 0, kFailingSize, moving, plain(), ""},
          {kIdeographs, 0, 14, most, plain(), ""}},
         {movingFonts[1], 0, 16, moving + " " + lantern_test::utf8Characters(0x4E00 + 3000, 2000), stroked(1), ""}},
    };
    expectDrawnAsAfresh(cases);
}

// A render of a game's screen, and the loads it may make once every screen has been shown:
// none when the bound leaves room for its glyphs, else each glyph once (kAtMostEachOnce), or
// twice for a face alone past the bound (measured, then drawn).
struct ScreenRender
{
    Render render;
    int distinctGlyphs;
    int loadsAgain;
};
const int kAtMostEachOnce = -1;
const int kAtMostEachTwice = -2;

unsigned long long mostLoads(const ScreenRender& screen)
{
    const unsigned long long distinct = static_cast<unsigned long long>(screen.distinctGlyphs);
    return screen.loadsAgain == kAtMostEachOnce ? distinct : screen.loadsAgain == kAtMostEachTwice ? 2 * distinct
                                                                                                   : screen.loadsAgain;
}

// Use patterns of a game once the glyphs kept are full: a title every screen shows between
// three or four screens in a cycle past the bound, and one huge screen (a face alone past the
// bound) among small ones. A face the bound leaves room for loads no glyph again; the others
// load each glyph once a render (twice past a face alone's bound).
TEST(KeptGlyphs, GameScreensPastTheBoundLoadAgainOnlyTheGlyphsItLeavesNoRoomFor)
{
    const int kThirdAndMore = 2500;
    const int kQuarterAndMore = 1800;
    const int kHuge = 8000;
    const std::string third = lantern_test::utf8Characters(0x4E00, kThirdAndMore);
    const std::string quarter = lantern_test::utf8Characters(0x4E00 + 500, kQuarterAndMore);
    const ScreenRender title{{kSans, 0, 18, kLatin, plain(), ""}, 40, 0};
    const ScreenRender hud{{kSerif, 0, 12, "HP 100/200 Gold 1234567890", colouredWithShadow(), ""}, 25, 0};
    auto screen = [](const std::string& text, int index, float size, int glyphs) {
        return ScreenRender{{kIdeographs, index, size, text, plain(), ""}, glyphs, kAtMostEachOnce};
    };
    const struct
    {
        const char* name;
        std::vector<ScreenRender> round;
    } patterns[] = {
        {"a title between three screens in a cycle",
         {title, screen(third, 0, 14, kThirdAndMore), title, screen(third, 0, 15, kThirdAndMore), title,
          screen(third, 0, 16, kThirdAndMore)}},
        {"a title and a HUD between four screens in a cycle",
         {title, hud, screen(quarter, 0, 14, kQuarterAndMore), title, screen(quarter, 1, 14, kQuarterAndMore), hud, title,
          screen(quarter, 0, 15, kQuarterAndMore), title, hud, screen(quarter, 1, 15, kQuarterAndMore)}},
        {"a title after each screen's text, two screens taking turns",
         {screen(lantern_test::utf8Characters(0x4E00, kMostOfTheBound), 0, 14, kMostOfTheBound), title,
          screen(lantern_test::utf8Characters(0x4E00, kMostOfTheBound), 0, 15, kMostOfTheBound), title}},
        {"one huge screen, then small ones",
         {{{kIdeographs, 0, 14, lantern_test::utf8Characters(0x4E00, kHuge), plain(), ""}, kHuge, kAtMostEachTwice},
          {{kSans, 0, 18, kLatin, plain(), ""}, 40, kAtMostEachOnce}, {hud.render, hud.distinctGlyphs, kAtMostEachOnce},
          {{kDevanagari, 0, 18, kHindi, stroked(1), ""}, 20, kAtMostEachOnce}, hud,
          {{kSans, 0, 18, kLatin, plain(), ""}, 40, 0}, hud}},
    };
    for (const auto& pattern : patterns)
    {
        SCOPED_TRACE(pattern.name);
        closeEveryFace();
        std::string loads;
        unsigned long long total = 0;
        for (int round = 0; round < 3; ++round)
        {
            for (size_t i = 0; i < pattern.round.size(); ++i)
            {
                const ScreenRender& screen = pattern.round[i];
                const unsigned long long made = loadsOf(screen.render);
                loads += std::to_string(made) + (i + 1 < pattern.round.size() ? " " : "; ");
                if (round > 0)
                {
                    total += made;
                    EXPECT_LE(made, mostLoads(screen)) << "round " << round << ", render " << i;
                }
            }
        }
        RecordProperty(pattern.name, loads + "after the first round " + std::to_string(total));
    }
}

// A glyph that is not kept (refused for its parts, so not loaded) takes no room from other
// faces, also once a face alone holds the glyphs kept past the bound: that face loads no more
// after than before.
TEST(KeptGlyphs, AGlyphNotKeptTakesNoRoomFromOtherFaces)
{
    image_test::TempFolder scratch;
    lantern_test::TrueTypeExtras refusing;
    refusing.fanOut = 12;
    refusing.levels = 3;
    const char32_t last = 'Z';
    const std::string refusedFont = scratch.write("refusing.ttf", lantern_test::trueTypeFont('A', last, refusing));
    const Render refused{refusedFont, 0, 20, std::string(40, static_cast<char>(last)), stroked(1), ""};
    const Render holding{kIdeographs, 0, 14, lantern_test::utf8Characters(0x4E00, 8000), plain(), ""};
    closeEveryFace();
    drawn(holding);
    const unsigned long long before = loadsOf(holding);
    const unsigned long long refusedBefore = lantern::CCGlyphLoaderLinux::refusedGlyphs();
    drawn(refused);
    EXPECT_GT(lantern::CCGlyphLoaderLinux::refusedGlyphs(), refusedBefore);
    const unsigned long long after = loadsOf(holding);
    RecordProperty("loads of the face holding the bound", std::to_string(before) + ", then " + std::to_string(after));
    EXPECT_EQ(after, before);
}

// Renderers on several threads (the texture loader's beside the main thread's) taking turns on
// faces whose glyphs pass the bound, a title's among them: each draws what it draws alone.
TEST(KeptGlyphs, ThreadsRenderingPastTheBoundTakeTurns)
{
    const std::string third = lantern_test::utf8Characters(0x4E00, 2500);
    const std::vector<Render> renders = {{kSans, 0, 18, kLatin, stroked(1), ""},
                                         {kIdeographs, 0, 14, third, plain(), ""},
                                         {"", 0, 15, "Shop " + third + " " + kHindi + " " + kArabic, colouredWithShadow(), "DejaVu Sans"},
                                         {kIdeographs, 1, 16, third, plain(), ""}};
    closeEveryFace();
    std::vector<std::vector<unsigned char>> alone;
    for (const Render& render : renders)
    {
        alone.push_back(drawn(render));
        closeEveryFace();
    }
    const size_t kThreads = 3;
    const size_t kRendersEach = 8;
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            for (size_t r = 0; r < kRendersEach; ++r)
            {
                const size_t which = (t + r) % renders.size();
                mismatches[t] += differingPixels(drawn(renders[which]), alone[which]) == 0 ? 0 : 1;
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}

// Renderers on several threads while a font's hinting is dropped (its program fails at 20 px),
// beside honest fonts' renders: each render draws its whole text in one state of its font,
// never a mix. The honest fonts draw as alone; the failing size unhinted; another size hinted
// until the font's hinting is dropped and unhinted from then on (a thread that saw it
// unhinted, or drew the failing size, never sees it hinted again), with one line for the font.
TEST(KeptGlyphs, ThreadsRenderingWhileAFontDropsItsHintingEachDrawAWholeState)
{
    image_test::TempFolder scratch;
    const char32_t first = 0x100;
    const int glyphs = 120;
    const std::vector<uint8_t> font = lantern_test::trueTypeFont(first, first + glyphs - 1, hintingMovingFailingAt20());
    // A copy drawn alone in each state; the threads draw the other (a dropped font stays so).
    const std::string alonePath = scratch.write("alone.ttf", font);
    const std::string threadsPath = scratch.write("threads.ttf", font);
    const std::string text = movingText(first, glyphs);
    const std::vector<Render> honest = {{kSans, 0, 18, kLatin, stroked(1), ""},
                                        {kIdeographs, 0, 16, kIdeographText, plain(), ""},
                                        {"", 0, 15, "Shop " + kIdeographText + " " + kHindi + " " + kArabic, colouredWithShadow(), "DejaVu Sans"}};
    // The failing font at a size it hints, stroked and with a shadow, and at the failing size.
    const std::vector<Render> moving = {{alonePath, 0, 16, text, stroked(1), ""},
                                        {alonePath, 0, 24, text, colouredWithShadow(), ""},
                                        {alonePath, 0, kFailingSize, text, plain(), ""}};
    closeEveryFace();
    std::vector<std::vector<unsigned char>> honestAlone;
    for (const Render& render : honest)
    {
        honestAlone.push_back(drawn(render));
    }
    std::vector<std::vector<unsigned char>> hintedAlone;
    for (size_t i = 0; i + 1 < moving.size(); ++i)
    {
        hintedAlone.push_back(drawn(moving[i]));
    }
    // Drawn at the failing size, the font goes unhinted.
    const std::vector<unsigned char> failing = drawn(moving.back());
    std::vector<std::vector<unsigned char>> unhintedAlone;
    for (size_t i = 0; i + 1 < moving.size(); ++i)
    {
        unhintedAlone.push_back(drawn(moving[i]));
    }
    unhintedAlone.push_back(failing);
    for (size_t i = 0; i + 1 < moving.size(); ++i)
    {
        ASSERT_TRUE(inked(unhintedAlone[i]));
        // Hinted and unhinted are told apart.
        ASSERT_GT(differingPixels(hintedAlone[i], unhintedAlone[i]), 0u) << i;
    }
    closeEveryFace();

    enum Seen
    {
        kHinted,
        kUnhinted,
        kNeither
    };
    const size_t kThreads = 3;
    const size_t kRendersEach = 12;
    const size_t kKinds = honest.size() + moving.size();
    std::vector<std::vector<std::string>> faults(kThreads);
    lantern_test::LogLines log;
    std::vector<std::thread> threads;
    for (size_t t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            bool dropped = false;
            for (size_t r = 0; r < kRendersEach; ++r)
            {
                const size_t which = (t * 2 + r) % kKinds;
                const std::string name = std::to_string(r) + "th render, kind " + std::to_string(which);
                if (which < honest.size())
                {
                    if (differingPixels(drawn(honest[which]), honestAlone[which]) != 0)
                    {
                        faults[t].push_back(name + ": not as alone");
                    }
                    continue;
                }
                const size_t m = which - honest.size();
                Render render = moving[m];
                render.path = threadsPath;
                const std::vector<unsigned char> pixels = drawn(render);
                const bool failingSize = m + 1 == moving.size();
                const Seen seen = differingPixels(pixels, unhintedAlone[m]) == 0 ? kUnhinted
                                  : !failingSize && differingPixels(pixels, hintedAlone[m]) == 0 ? kHinted
                                                                                                  : kNeither;
                if (seen == kNeither || (seen == kHinted && dropped))
                {
                    faults[t].push_back(name + (seen == kNeither ? ": neither state" : ": hinted again"));
                }
                dropped = dropped || seen == kUnhinted;
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(faults, std::vector<std::vector<std::string>>(kThreads));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.find(threadsPath) != std::string::npos; }),
              1);
}

}  // namespace
