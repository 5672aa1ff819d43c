// Changing a label's text: microseconds per setString for each kind of label, alternating two
// texts of the same length so every call really changes the glyphs. The bitmap labels use the
// demo's title font (12 glyphs, and 25 wrapped at 150 points), the char-map label the
// director's statistics digits (8 glyphs), the TTF labels the fallback font at 24 pixels: a
// Latin sentence of 19 characters, and sentences as long in Chinese (its font the fallback's),
// Hebrew (ordered right to left) and Arabic (ordered and joined), each with its allocations
// per call; and the game's multi-colour label of the Latin, the Chinese and the Arabic sentence,
// its number and last two words each a colour segment of its own (a TTF label each), and of the
// Arabic sentence without colours.
//
// Reference: what any label must at least do for the same text, a std::string assign and one
// glBufferSubData of that many quads into a kept vertex buffer; the TTF label of the Latin
// sentence is the one the other TTF labels stand beside.
//
// Runs on a 640 x 960 headless surface with the director set up; the labels are not drawn.
//
// Opening a font face, which a render does for each font and size no render left open: a
// face of a file already held, at one size after another (more sizes than the cache keeps,
// so each is opened again), for the Latin font and the CJK collection; the time and the heap
// it takes while open. Layouts charge each face opened by these figures.
//
// The glyphs faces keep while open, filled by a text of 16,000 distinct ideographs at 14 px:
// the heap they hold beside their bound (ratio_to_bound), and the loads a 1,000-character label
// in a face opened after makes for each of its characters (one a distinct glyph while there is
// room; each glyph measured, then each drawn, once they are full).
//
// A text field's caret after 1,000 characters of each script, the last word of the other
// direction than the first in the mixed ones: microseconds to find where its last character
// and the ink beside it stand, beside a label of the same text rendered whole.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "AllocationCounter.h"

#include "CCDirector.h"
#include "CCMultiColorLabelTTF.h"
#include "label_nodes/CCLabelAtlas.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCImage.h"
#include "platform/CCFileUtils.h"
#include "platform/CCGL.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/EAGLView.h"
#include "platform/linux/CCGlyphLoaderLinux.h"
#include "platform/linux/CCTextRendererLinux.h"
#include "textures/CCTextureCache.h"

using namespace lantern;

namespace {

const char* const kTitle[] = {"LANTERN DEMO", "DEMO LANTERN"};
const char* const kWrapped[] = {"LANTERN DEMO LANTERN DEMO", "DEMO LANTERN DEMO LANTERN"};
const char* const kDigits[] = {"59.9/016", "60.0/017"};
const char* const kSentence[] = {"Score 12345 lives 3", "Score 54321 lives 2"};
// As many characters as the Latin sentence.
const char* const kChineseSentence[] = {"\u5f97\u5206 12345 \u751f\u547d 3 \u52a0\u6cb9\u5427\u554a\uff01",
                                        "\u5f97\u5206 54321 \u751f\u547d 2 \u52a0\u6cb9\u5427\u554a\uff01"};
const char* const kHebrewSentence[] = {"\u05e0\u05d9\u05e7\u05d5\u05d3 12345 \u05d7\u05d9\u05d9\u05dd 3!",
                                       "\u05e0\u05d9\u05e7\u05d5\u05d3 54321 \u05d7\u05d9\u05d9\u05dd 2!"};
const char* const kArabicSentence[] = {"\u0627\u0644\u0646\u0642\u0627\u0637 12345 \u062d\u064a\u0627\u0629 3",
                                       "\u0627\u0644\u0646\u0642\u0627\u0637 54321 \u062d\u064a\u0627\u0629 2"};
// The sentences above in three colours, the last two words and the number each a segment.
const char* const kColouredSentence[] = {"Score #cFFD70012345#cFFFFFF lives #c40A0FF3",
                                         "Score #cFFD70054321#cFFFFFF lives #c40A0FF2"};
const char* const kColouredChineseSentence[] = {
    "\u5f97\u5206 #cFFD70012345#cFFFFFF \u751f\u547d #c40A0FF3 \u52a0\u6cb9\u5427\u554a\uff01",
    "\u5f97\u5206 #cFFD70054321#cFFFFFF \u751f\u547d #c40A0FF2 \u52a0\u6cb9\u5427\u554a\uff01"};
const char* const kColouredArabicSentence[] = {
    "\u0627\u0644\u0646\u0642\u0627\u0637 #cFFD70012345#cFFFFFF \u062d\u064a\u0627\u0629 #c40A0FF3",
    "\u0627\u0644\u0646\u0642\u0627\u0637 #cFFD70054321#cFFFFFF \u062d\u064a\u0627\u0629 #c40A0FF2"};

bool startEngine()
{
    static bool started = false;
    if (started)
    {
        return true;
    }
    if (!EAGLView::viewHeadless(640, 960))
    {
        return false;
    }
    CCDirector::sharedDirector()->setOpenGLView(CCEGLView::sharedOpenGLView());
    CCFileUtils::sharedFileUtils()->addSearchPath(LANTERN_DEMO_RES);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    benchmark::AddCustomContext("gl_renderer", renderer ? renderer : "unknown");
    started = true;
    return true;
}

// Sets the two texts in turn; the reported time is per setString.
template <class Label>
void alternate(benchmark::State& state, Label* label, const char* const texts[2])
{
    if (!label)
    {
        state.SkipWithError("the label could not be made");
        return;
    }
    label->retain();
    size_t i = 0;
    const unsigned long long allocationsBefore = lantern_bench::threadAllocations();
    for (auto _ : state)
    {
        label->setString(texts[i++ & 1]);
    }
    const unsigned long long allocations = lantern_bench::threadAllocations() - allocationsBefore;
    label->release();
    state.counters["glyphs"] = static_cast<double>(std::string(texts[0]).size());
    state.counters["allocs_per_call"] = static_cast<double>(allocations) / std::max<size_t>(i, 1);
}

// The label make gives, once the engine runs.
template <class Make>
void alternateOn(benchmark::State& state, const char* const texts[2], Make make)
{
    if (!startEngine())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    alternate(state, make(), texts);
}

CCLabelAtlas* statisticsDigits()
{
    CCTexture2D* digits = CCTextureCache::sharedTextureCache()->textureForKey("cc_fps_images");
    CCLabelAtlas* label = new CCLabelAtlas();
    if (!digits || !label->initWithString(kDigits[0], digits, 12, 32, '.'))
    {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

void BM_SetStringBitmap(benchmark::State& state)
{
    alternateOn(state, kTitle, [] { return CCLabelBMFont::create(kTitle[0], "fonts/title.fnt"); });
}

void BM_SetStringBitmapWithWidth(benchmark::State& state)
{
    alternateOn(state, kWrapped, [] { return CCLabelBMFont::create(kWrapped[0], "fonts/title.fnt", 150); });
}

void BM_SetStringAtlas(benchmark::State& state)
{
    alternateOn(state, kDigits, statisticsDigits);
}

void BM_SetStringTTF(benchmark::State& state)
{
    alternateOn(state, kSentence, [] { return CCLabelTTF::create(kSentence[0], "Arial", 24); });
}

void BM_SetStringTTFChinese(benchmark::State& state)
{
    alternateOn(state, kChineseSentence, [] { return CCLabelTTF::create(kChineseSentence[0], "Arial", 24); });
}

void BM_SetStringTTFHebrew(benchmark::State& state)
{
    alternateOn(state, kHebrewSentence, [] { return CCLabelTTF::create(kHebrewSentence[0], "Arial", 24); });
}

void BM_SetStringTTFArabic(benchmark::State& state)
{
    alternateOn(state, kArabicSentence, [] { return CCLabelTTF::create(kArabicSentence[0], "Arial", 24); });
}

void BM_SetStringMultiColour(benchmark::State& state)
{
    alternateOn(state, kColouredSentence, [] { return CCMultiColorLabelTTF::create(kColouredSentence[0], "Arial", 24); });
}

void BM_SetStringMultiColourChinese(benchmark::State& state)
{
    alternateOn(state, kColouredChineseSentence,
                [] { return CCMultiColorLabelTTF::create(kColouredChineseSentence[0], "Arial", 24); });
}

void BM_SetStringMultiColourArabicUncoloured(benchmark::State& state)
{
    alternateOn(state, kArabicSentence, [] { return CCMultiColorLabelTTF::create(kArabicSentence[0], "Arial", 24); });
}

void BM_SetStringMultiColourArabic(benchmark::State& state)
{
    alternateOn(state, kColouredArabicSentence,
                [] { return CCMultiColorLabelTTF::create(kColouredArabicSentence[0], "Arial", 24); });
}

// state.range(0) quads.
void BM_ReferenceAssignAndUpload(benchmark::State& state)
{
    if (!startEngine())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    const size_t quads = static_cast<size_t>(state.range(0));
    std::vector<ccV3F_C4B_T2F_Quad> vertices(quads);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(vertices[0]) * quads), nullptr, GL_DYNAMIC_DRAW);
    std::string text;
    text.reserve(64);
    const std::string texts[2] = {std::string(quads, 'A'), std::string(quads, 'B')};
    size_t i = 0;
    for (auto _ : state)
    {
        text = texts[i++ & 1];
        vertices[0].tl.vertices.x = static_cast<float>(text[0]);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(vertices[0]) * quads), vertices.data());
        benchmark::DoNotOptimize(text.data());
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    state.counters["glyphs"] = static_cast<double>(quads);
}

// Sizes enough that a face of each is opened again at its next turn.
const int kFaceSizes = 96;
// A face's first glyph at a size runs its font's programs for the size (hinting).
const char* const kFirstGlyph = "A";

// state.range(0): 0 the Latin font, 1 the CJK collection.
void BM_FaceOpenedAtANewSize(benchmark::State& state)
{
    const char* const files[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                 "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"};
    const std::string file = files[state.range(0)];
    int size = 8;
    {
        // The file is read, and held, here.
        CCTextRendererLinux renderer;
        if (!renderer.selectFontFile(file, 0, static_cast<float>(size)))
        {
            state.SkipWithError("the font could not be opened");
            return;
        }
    }
    const unsigned long long opened = CCImageTextRenderer::facesOpened();
    for (auto _ : state)
    {
        size = 8 + (size - 7) % kFaceSizes;
        CCTextRendererLinux renderer;
        renderer.selectFontFile(file, 0, static_cast<float>(size));
        renderer.measure(kFirstGlyph, 1000, 1000);
    }
    state.counters["faces_opened_each"] =
        static_cast<double>(CCImageTextRenderer::facesOpened() - opened) / static_cast<double>(state.iterations());
    // The heap the faces of one renderer's turn hold, each at its own size.
    CCTextRendererLinux renderer;
    const size_t before = mallinfo2().uordblks;
    for (int face = 0; face < kFaceSizes; ++face)
    {
        renderer.selectFontFile(file, 0, static_cast<float>(200 + face));
        renderer.measure(kFirstGlyph, 1000, 1000);
    }
    state.counters["KiB_each"] = static_cast<double>(mallinfo2().uordblks - before) / 1024 / kFaceSizes;
}

// 1,000 characters of words of the script's letters, spaces between, closed by the last word.
std::string thousandCharacters(const std::vector<const char*>& letters, const char* last)
{
    std::string text;
    size_t count = 0;
    for (size_t i = 0; count + 8 < 1000; ++i, ++count)
    {
        text += i % 7 == 6 ? " " : letters[i % letters.size()];
    }
    return text + " " + last;
}

const struct
{
    const char* name;
    std::vector<const char*> letters;
    const char* last;
} kFieldTexts[] = {
    {"latin", {"a", "b", "c", "d", "e", "f"}, "abcdef"},
    {"cjk", {"\u5f97", "\u5206", "\u751f", "\u547d"}, "\u52a0\u6cb9\u5427"},
    {"hebrew", {"\u05e9", "\u05dc", "\u05d5", "\u05dd"}, "\u05e9\u05dc\u05d5\u05dd"},
    {"arabic", {"\u0633", "\u0644", "\u0627", "\u0645"}, "\u0633\u0644\u0627\u0645"},
    {"devanagari", {"\u0928", "\u092e", "\u0938\u094d", "\u0924\u0947"}, "\u0928\u092e\u0938\u094d\u0924\u0947"},
    {"latin_then_hebrew", {"a", "b", "c", "d", "e", "f"}, "\u05e9\u05dc\u05d5\u05dd"},
    {"hebrew_then_latin", {"\u05e9", "\u05dc", "\u05d5", "\u05dd"}, "abcdef"},
    {"arabic_then_number", {"\u0633", "\u0644", "\u0627", "\u0645"}, "2024"},
};

void BM_CaretAfterAThousandCharacters(benchmark::State& state)
{
    const auto& field = kFieldTexts[state.range(0)];
    const std::string text = thousandCharacters(field.letters, field.last);
    state.SetLabel(field.name);
    CCTextEnd end;
    for (auto _ : state)
    {
        CCImage::lastCharacterOfString(text.c_str(), "DejaVu Sans", 16, end);
        benchmark::DoNotOptimize(end);
    }
    const int kLabels = 5;
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < kLabels; ++i)
    {
        CCImage image;
        image.initWithString(text.c_str(), 0, 0, CCImage::kAlignTopLeft, "DejaVu Sans", 16);
    }
    state.counters["label_us"] =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count() / kLabels;
}

}

// The loads of a 1,000-character label measured and drawn in a face opened now, per character.
double loadsPerCharacterOfALabel(int size)
{
    std::string text;
    for (int i = 0; i < 1000; ++i)
    {
        text += i % 9 == 8 ? ' ' : static_cast<char>('a' + i % 26);
    }
    const unsigned long long before = CCImageTextRenderer::glyphsLoaded();
    CCTextRendererLinux renderer;
    renderer.selectFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, static_cast<float>(size));
    renderer.measure(text, 600, 10000);
    std::vector<unsigned char> pixels(600 * 400 * 4);
    CCTextCanvas canvas;
    canvas.pixels = pixels.data();
    canvas.width = 600;
    canvas.height = 400;
    CCTextDrawing drawing;
    drawing.width = 600;
    drawing.height = 400;
    renderer.draw(text, drawing, canvas);
    return static_cast<double>(CCImageTextRenderer::glyphsLoaded() - before) / 1000;
}

void BM_GlyphsKeptFull(benchmark::State& state)
{
    const std::string wqy = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    std::string text;
    for (char32_t c = 0x4E00; c < 0x4E00 + 16000; ++c)
    {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    const double loadsBefore = loadsPerCharacterOfALabel(21);
    size_t kept = 0;
    for (auto _ : state)
    {
        {
            CCTextRendererLinux renderer;
            renderer.selectFontFile(wqy, 0, 14);
            renderer.measure("\u4e00", 1000, 1000);
        }
        const size_t before = mallinfo2().uordblks;
        {
            CCTextRendererLinux renderer;
            renderer.selectFontFile(wqy, 0, 14);
            renderer.measure(text, 4096, 1000000);
        }
        kept = mallinfo2().uordblks - before;
    }
    state.counters["kept_KiB"] = static_cast<double>(kept) / 1024;
    state.counters["ratio_to_bound"] = static_cast<double>(kept) / CCGlyphLoaderLinux::kMaxKeptGlyphBytes;
    state.counters["loads_per_char_before"] = loadsBefore;
    state.counters["loads_per_char_full"] = loadsPerCharacterOfALabel(22);
}

BENCHMARK(BM_CaretAfterAThousandCharacters)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlyphsKeptFull)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FaceOpenedAtANewSize)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetStringBitmap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetStringBitmapWithWidth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetStringAtlas)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetStringTTF)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetStringTTFChinese)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetStringTTFHebrew)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetStringTTFArabic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetStringMultiColour)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetStringMultiColourChinese)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetStringMultiColourArabic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetStringMultiColourArabicUncoloured)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceAssignAndUpload)->Arg(8)->Arg(12)->Arg(25)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
