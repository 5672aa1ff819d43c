// What composing costs a render: a 1,000-character label in each script, measured and then
// drawn (as a label renders) into a kept canvas 1024 px wide at 20 px, with its allocations
// per render in the steady state; text written composed never reaches the normaliser. Beside
// them, hostile text: one letter carrying every mark, and conjoining jamo (pairs that compose,
// vowels alone that do not), at 16, 32 and 64 KB of UTF-8, whose cost is to grow in proportion.
// Fonts are named by file, so the figures do not depend on the machine's configuration.

#include <benchmark/benchmark.h>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AllocationCounter.h"

#include "platform/linux/CCTextRendererLinux.h"

using namespace lantern;

namespace {

const std::string kFonts = "/usr/share/fonts/truetype/";
const std::string kSans = kFonts + "dejavu/DejaVuSans.ttf";
const std::string kScreens = kFonts + "wqy/wqy-microhei.ttc";
const std::string kDevanagari = kFonts + "lohit-devanagari/Lohit-Devanagari.ttf";
const std::string kThai = kFonts + "noto/NotoSansThai-Regular.ttf";
const unsigned int kCanvasWidth = 1024;
const unsigned int kCanvasHeight = 1024;
const int kFontSize = 20;
const size_t kLabelCharacters = 1000;

std::string decomposed(const std::string& text)
{
    UErrorCode status = U_ZERO_ERROR;
    std::string out;
    icu::Normalizer2::getNFDInstance(status)->normalize(icu::UnicodeString::fromUTF8(text), status).toUTF8String(out);
    return out;
}

// The sentence repeated, cut to that many characters.
std::string labelOf(const std::string& sentence, size_t characters)
{
    icu::UnicodeString text;
    const icu::UnicodeString unit = icu::UnicodeString::fromUTF8(sentence + " ");
    while (static_cast<size_t>(text.countChar32()) < characters)
    {
        text += unit;
    }
    text.truncate(text.moveIndex32(0, static_cast<int32_t>(characters)));
    std::string out;
    return text.toUTF8String(out);
}

const std::string kVietnamese = "Ng\u01b0\u1eddi ch\u01a1i \u0111\u00e3 ho\u00e0n th\u00e0nh m\u00e0n m\u1edbi";
const std::string kKorean = "\ud55c\uad6d\uc5b4 \uac8c\uc784\uc744 \uc2dc\uc791\ud569\ub2c8\ub2e4";

struct Label
{
    const char* name;
    std::string font;
    std::string sentence;
};

const std::vector<Label>& labels()
{
    static const std::vector<Label> all = {
        {"latin", kSans, "The quick brown fox jumps over the lazy dog, score 12345"},
        {"vietnamese_composed", kSans, kVietnamese},
        {"vietnamese_decomposed_screens_font", kScreens, decomposed(kVietnamese)},
        {"korean_jamo_screens_font", kScreens, decomposed(kKorean)},
        {"korean", kScreens, kKorean},
        {"cjk", kScreens, "\u5f97\u5206\u751f\u547d\u52a0\u6cb9\u5427\u554a\u4e2d\u6587\u5b57\u4f53"},
        {"devanagari", kDevanagari, "\u0928\u092e\u0938\u094d\u0924\u0947 \u0926\u0941\u0928\u093f\u092f\u093e"},
        {"arabic", kSans, "\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064a\u0643\u0645"},
        {"hebrew", kSans, "\u05e9\u05dc\u05d5\u05dd \u05dc\u05db\u05dd \u05d7\u05d1\u05e8\u05d9\u05dd"},
        {"thai", kThai, "\u0e1c\u0e39\u0e49\u0e40\u0e25\u0e48\u0e19\u0e21\u0e32\u0e16\u0e36\u0e07"},
    };
    return all;
}

// Measures the text, then draws it, as a label's render does.
void render(CCTextRendererLinux& renderer, const std::string& text, std::vector<unsigned char>& pixels)
{
    renderer.measure(text, kCanvasWidth, kCanvasHeight);
    CCTextCanvas canvas;
    canvas.pixels = pixels.data();
    canvas.width = kCanvasWidth;
    canvas.height = kCanvasHeight;
    CCTextDrawing drawing;
    drawing.width = kCanvasWidth;
    drawing.height = kCanvasHeight;
    renderer.draw(text, drawing, canvas);
}

void renderOn(benchmark::State& state, const std::string& font, const std::string& text)
{
    std::vector<unsigned char> pixels(kCanvasWidth * kCanvasHeight * 4);
    CCTextRendererLinux renderer;
    if (!renderer.selectFontFile(font, 0, kFontSize))
    {
        state.SkipWithError("no font");
        return;
    }
    render(renderer, text, pixels);
    const unsigned long long before = lantern_bench::threadAllocations();
    size_t renders = 0;
    for (auto _ : state)
    {
        render(renderer, text, pixels);
        ++renders;
    }
    state.counters["allocs_per_render"] =
        static_cast<double>(lantern_bench::threadAllocations() - before) / std::max<size_t>(renders, 1);
}

void BM_ThousandCharacterLabel(benchmark::State& state)
{
    const Label& label = labels()[static_cast<size_t>(state.range(0))];
    state.SetLabel(label.name);
    renderOn(state, label.font, labelOf(label.sentence, kLabelCharacters));
}

// The unit repeated to that many bytes of UTF-8, after the first text.
std::string hostile(const std::string& first, const std::string& unit, size_t bytes)
{
    std::string text = first;
    while (text.size() + unit.size() <= bytes)
    {
        text += unit;
    }
    return text;
}

void BM_HostileText(benchmark::State& state)
{
    const size_t bytes = static_cast<size_t>(state.range(1)) << 10;
    const struct
    {
        const char* name;
        std::string first;
        std::string unit;
    } kinds[] = {
        {"one_letter_all_marks", "o\u031b", "\u0301\u0323\u0302\u0300"},
        {"jamo_pairs", "", "\u1112\u1161"},
        {"jamo_vowels_alone", "\u1100", "\u1161"},
    };
    const auto& kind = kinds[state.range(0)];
    state.SetLabel(kind.name);
    renderOn(state, kScreens, hostile(kind.first, kind.unit, bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

}  // namespace

BENCHMARK(BM_ThousandCharacterLabel)->DenseRange(0, 9)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostileText)->ArgsProduct({{0, 1, 2}, {16, 32, 64}})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
