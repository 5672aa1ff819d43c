// Breaking lines: microseconds to measure and draw a 1,000-character label in a 300-pixel box,
// for each script (its own font by file), and to lay out 16 and 64 KB of break characters of
// each kind in a 200-pixel box, alone or before "Hello world" (per KB, the same at both lengths
// where the cost is linear). The label's allocations per render, once its glyphs are loaded.
//
// Beside them, the pixels and sizes of labels that break only at spaces or around CJK (Latin,
// CJK, Latin and CJK, Hebrew, Arabic; and CJK with closing punctuation, which now never begins
// a line) drawn in every seventh box from 40 to 400 pixels at each alignment: one FNV-1a hash
// of them all per text (pixels_hash), to set beside another build's.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "AllocationCounter.h"

#include "platform/linux/CCTextRendererLinux.h"

using namespace lantern;

namespace {

// Passed to measure as the height limit so that a label's height is never capped; 2^31 is exact in
// a float.
const float kUnlimited = 2147483648.0f;

// A named sample text and the font file it is drawn with; each entry becomes one registered case.
struct Script
{
    const char* name;
    const char* font;
    std::string sentence;
};

// Function-local static: the list is built on first call, and the returned reference stays valid
// for the whole run.
const std::vector<Script>& scripts()
{
    static const std::vector<Script> all = {
        {"latin_spaces", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "The quick brown fox jumps over the lazy dog "},
        {"latin_punctuation", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
         "Well-known heroes (and their friends) win! Level 5/7 - done? "},
        {"cjk", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "\u4f60\u597d\uff0c\u4e16\u754c\u3002\uff08\u6d4b\u8bd5\uff09\u73a9\u5bb6 Level 5\uff01"},
        {"hebrew", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "\u05e0\u05d9\u05e7\u05d5\u05d3 12345 \u05d7\u05d9\u05d9\u05dd 3! "},
        {"arabic", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "\u0627\u0644\u0646\u0642\u0627\u0637 12345 \u062d\u064a\u0627\u0629 3 "},
        {"thai", "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf", "ผู้เล่นมาถึงด่านใหม่และพบกุญแจทองคำข้างประตู "},
        {"lao", "/usr/share/fonts/truetype/noto/NotoSansLao-Regular.ttf", "ຜູ້ຫຼິ້ນມາຮອດດ່ານໃໝ່ແລະພົບກະແຈຄຳ "},
        {"khmer", "/usr/share/fonts/truetype/noto/NotoSansKhmer-Regular.ttf", "អ្នកលេងបានមកដល់កម្រិតថ្មីហើយរកឃើញសោមាស "},
        {"myanmar", "/usr/share/fonts/truetype/noto/NotoSansMyanmar-Regular.ttf", "ကစားသမားသည်အဆင့်သစ်သို့ရောက်ရှိပြီး "},
    };
    return all;
}

// Counts UTF-8 characters by counting every byte that is not a continuation byte (10xxxxxx): "é"
// as 0xC3 0xA9 counts 1.
size_t characters(const std::string& text)
{
    size_t count = 0;
    for (unsigned char c : text)
    {
        count += (c & 0xC0) != 0x80;
    }
    return count;
}

// The sentence repeated to the count of characters, cut at a character's start.
std::string repeatedTo(const std::string& sentence, size_t count)
{
    std::string text;
    size_t n = 0;
    // The index wraps to the sentence's start, so the sentence must not be empty; the loop ends as
    // soon as count lead bytes are in.
    for (size_t i = 0; n < count; i = (i + 1) % sentence.size())
    {
        const unsigned char c = static_cast<unsigned char>(sentence[i]);
        if ((c & 0xC0) != 0x80 && ++n > count)
        {
            break;
        }
        text.push_back(sentence[i]);
    }
    // When the loop ends, a multi-byte last character has only its lead byte (top bits 11), such
    // as 0xE4 of a CJK character; popping it leaves only whole characters.
    while (characters(text) > count || ((static_cast<unsigned char>(text.back()) & 0xC0) == 0xC0))
    {
        text.pop_back();
    }
    return text;
}

// Measures at the box width with no height limit, zeroes an RGBA buffer of box × height × 4 bytes
// (box 300, height 48 → 57,600), then draws into it at the given alignment. The caller keeps
// pixels between calls, so assign reuses capacity once it is large enough.
void drawIn(CCTextRendererLinux& renderer, const std::string& text, float box, CCTextDrawing::HorizontalAlignment align,
            std::vector<unsigned char>& pixels, CCSize& size)
{
    size = renderer.measure(text, box, kUnlimited);
    pixels.assign(static_cast<size_t>(box) * static_cast<size_t>(size.height) * 4, 0);
    CCTextCanvas canvas;
    canvas.pixels = pixels.data();
    // The canvas is as wide as the box, not the measured width; a fractional box is truncated.
    canvas.width = static_cast<unsigned int>(box);
    canvas.height = static_cast<unsigned int>(size.height);
    CCTextDrawing drawing;
    drawing.width = box;
    drawing.height = size.height;
    drawing.alignment = align;
    renderer.draw(text, drawing, canvas);
}

void BM_Label1000(benchmark::State& state, const Script& script)
{
    CCTextRendererLinux renderer;
    // Without its font file the case is skipped rather than timed.
    if (!renderer.selectFontFile(script.font, 0, 20))
    {
        state.SkipWithError("no font");
        return;
    }
    const std::string text = repeatedTo(script.sentence, 1000);
    std::vector<unsigned char> pixels;
    CCSize size;
    // One render before counting loads the glyphs and grows pixels, so allocs_per_render covers
    // only the steady renders in the loop.
    drawIn(renderer, text, 300, CCTextDrawing::kLeft, pixels, size);
    const unsigned long long allocationsBefore = lantern_bench::threadAllocations();
    size_t renders = 0;
    for (auto _ : state)
    {
        drawIn(renderer, text, 300, CCTextDrawing::kLeft, pixels, size);
        benchmark::DoNotOptimize(pixels.data());
        ++renders;
    }
    state.counters["allocs_per_render"] =
        static_cast<double>(lantern_bench::threadAllocations() - allocationsBefore) / static_cast<double>(renders);
}

void BM_HostileBreaks(benchmark::State& state, const std::string& unit, const std::string& tail)
{
    CCTextRendererLinux renderer;
    renderer.selectFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, 12);
    std::string text;
    // Repeats the unit until the text is at least range(0) KB; it may overshoot by less than one
    // unit. For example, the 3-byte zwsp at 16 KB takes 5,462 units, or 16,386 bytes.
    while (text.size() < static_cast<size_t>(state.range(0)) * 1024)
    {
        text += unit;
    }
    // Only the leading_* cases have a tail, which puts "Hello world" after the whole run of
    // breaks.
    text += tail;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(renderer.measure(text, 200, kUnlimited));
    }
    // The counter is range(0) KB times the iterations, divided by the elapsed time and then
    // inverted, so it reports seconds per KB.
    state.counters["seconds_per_kb"] = benchmark::Counter(
        static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One FNV-1a step per byte: xor, then multiply by the 32-bit FNV prime, wrapping mod 2^32 in
// unsigned arithmetic.
void hashInto(uint32_t& hash, const unsigned char* data, size_t length)
{
    for (size_t i = 0; i < length; ++i)
    {
        hash = (hash ^ data[i]) * 16777619u;
    }
}

void BM_SweepPixels(benchmark::State& state, const Script& script)
{
    uint32_t hash = 2166136261u;
    for (auto _ : state)
    {
        // A new renderer on each iteration, so no glyph or font state carries over into the hash.
        CCTextRendererLinux renderer;
        renderer.selectFontFile(script.font, 0, 20);
        // Reset inside the loop, so the reported hash covers only the last iteration's sweep.
        hash = 2166136261u;
        std::vector<unsigned char> pixels;
        CCSize size;
        const CCTextDrawing::HorizontalAlignment aligns[] = {CCTextDrawing::kLeft, CCTextDrawing::kCenter,
                                                             CCTextDrawing::kRight};
        // Boxes 40, 47, …, 397: 52 widths.
        for (int box = 40; box <= 400; box += 7)
        {
            // Since 7 % 3 is 1, the alignment cycles with the box: 40 is centre, 47 is right, 54
            // is left.
            drawIn(renderer, script.sentence, static_cast<float>(box), aligns[box % 3], pixels, size);
            // Sizes are truncated to whole pixels before hashing, and they are hashed as raw int
            // bytes, so the hash depends on byte order.
            const int sizes[] = {static_cast<int>(size.width), static_cast<int>(size.height)};
            hashInto(hash, reinterpret_cast<const unsigned char*>(sizes), sizeof sizes);
            hashInto(hash, pixels.data(), pixels.size());
        }
    }
    // A uint32_t fits exactly in a double, so the counter carries the whole hash.
    state.counters["pixels_hash"] = static_cast<double>(hash);
}

// Texts for BM_SweepPixels, each hashed at every box and alignment.
const std::vector<Script>& swept()
{
    static const std::vector<Script> all = {
        {"latin", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
         "The quick brown fox jumps over the lazy dog, says the hero: \"Go on; it's late.\" 12 coins"},
        {"latin_serif", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
         "Your hero says hello and wins the castle at the end of the road"},
        {"cjk", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
         "\u73a9\u5bb6\u5230\u8fbe\u4e86\u65b0\u7684\u5173\u5361\u5e76\u627e\u5230\u4e86\u91d1\u94a5\u5319"},
        {"latin_cjk", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
         "Level 5 \u5173\u5361 hero \u82f1\u96c4 wins \u80dc\u5229 gold \u91d1\u5e01 and more \u66f4\u591a"},
        {"cjk_punctuation", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
         "\u4f60\u597d\uff0c\u4e16\u754c\u3002\u73a9\u5bb6\uff08\u82f1\u96c4\uff09\u5230\u8fbe\u4e86\u65b0\u7684\u5173\u5361\uff01"},
        {"hebrew", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
         "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd \u05d4\u05e9\u05d7\u05e7\u05df \u05d4\u05d2\u05d9\u05e2 \u05dc\u05e9\u05dc\u05d1 \u05d7\u05d3\u05e9 abc 123"},
        {"arabic", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
         "\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064a\u0643\u0645 \u0648\u0631\u062d\u0645\u0629 \u0627\u0644\u0644\u0647 \u0648\u0628\u0631\u0643\u0627\u062a\u0647 \u064a\u0627 \u0623\u0635\u062f\u0642\u0627\u0621"},
    };
    return all;
}

// Registers every case by name before main runs; a benchmark's name is its function's prefix plus
// the case name.
int registerAll()
{
    for (const Script& script : scripts())
    {
        benchmark::RegisterBenchmark((std::string("BM_Label1000/") + script.name).c_str(), BM_Label1000, script)
            ->Unit(benchmark::kMicrosecond);
    }
    const struct
    {
        const char* name;
        const char* unit;
        const char* tail;
    } hostile[] = {{"zwsp", "\u200b", ""}, {"shy", "a\u00ad", ""}, {"spaces", "a ", ""}, {"cjk", "\u4e00", ""},
                   {"thai", "\u0e1c\u0e39\u0e49\u0e40\u0e25\u0e48\u0e19", ""},
                   {"mixed", "\u200b\u00ad \u4e00\u0e01-", ""},
                   {"leading_spaces", " ", "Hello world"},
                   {"leading_zwsp", "\u200b", "Hello world"},
                   {"leading_shy", "\u00ad", "Hello world"}};
    for (const auto& h : hostile)
    {
        benchmark::RegisterBenchmark((std::string("BM_HostileBreaks/") + h.name).c_str(), BM_HostileBreaks,
                                     std::string(h.unit), std::string(h.tail))
            ->Arg(16)
            ->Arg(64)
            ->Unit(benchmark::kMillisecond);
    }
    for (const Script& script : swept())
    {
        benchmark::RegisterBenchmark((std::string("BM_SweepPixels/") + script.name).c_str(), BM_SweepPixels, script)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return 0;
}

// This static initializer is what runs registerAll before BENCHMARK_MAIN's main; its value is
// unused.
const int registered = registerAll();

}  // namespace

BENCHMARK_MAIN();
