// A label of 1,000 characters in each script, rendered whole (measured, then drawn) with the
// tests' pinned fonts at 20 px: wrapped in a box 480 wide and as one line without a box.
// Milliseconds per label; the Latin one is the one the others stand beside.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <string>

#include "platform/CCImage.h"

using namespace lantern;

namespace {

struct Script
{
    const char* name;
    const char* words;  // repeated up to 1,000 characters
};

const Script kScripts[] = {
    {"Latin", "The hero reaches the gate of the castle and wins the golden key. "},
    {"CJK", "\u82f1\u96c4\u5230\u8fbe\u57ce\u5821\u7684\u5927\u95e8\uff0c\u8d62\u5f97\u91d1\u94a5\u5319\u3002"},
    {"Hebrew", "\u05d4\u05d2\u05d9\u05d1\u05d5\u05e8 \u05de\u05d2\u05d9\u05e2 \u05dc\u05e9\u05e2\u05e8 \u05d4\u05d8\u05d9\u05e8\u05d4 "},
    {"Arabic", "\u064a\u0635\u0644 \u0627\u0644\u0628\u0637\u0644 \u0625\u0644\u0649 \u0628\u0627\u0628 \u0627\u0644\u0642\u0644\u0639\u0629 "},
    {"Devanagari", "\u0928\u093e\u092f\u0915 \u0915\u093f\u0932\u0947 \u0915\u0947 \u0926\u094d\u0935\u093e\u0930 \u092a\u0930 "
                   "\u092a\u0939\u0941\u0901\u091a\u0924\u093e \u0939\u0948 "},
    {"Thai", "\u0e1c\u0e39\u0e49\u0e40\u0e25\u0e48\u0e19\u0e21\u0e32\u0e16\u0e36\u0e07\u0e14\u0e48\u0e32\u0e19\u0e43\u0e2b\u0e21\u0e48 "},
    {"Vietnamese", "Ng\u01b0\u1eddi ch\u01a1i \u0111\u00e3 ho\u00e0n th\u00e0nh m\u00e0n m\u1edbi \u1ea4\u1ec0 "},
};

// The script's words repeated to 1,000 characters (code points).
std::string thousandCharacters(const char* words)
{
    std::string text;
    size_t characters = 0;
    for (const char* c = words; characters < 1000; c = *c ? c : words)
    {
        const unsigned char lead = static_cast<unsigned char>(*c);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        text.append(c, length);
        c += length;
        ++characters;
    }
    return text;
}

void BM_ThousandCharacterLabel(benchmark::State& state)
{
    const Script& script = kScripts[state.range(0)];
    const int boxWidth = static_cast<int>(state.range(1));
    const std::string text = thousandCharacters(script.words);
    for (auto _ : state)
    {
        CCImage image;
        benchmark::DoNotOptimize(image.initWithString(text.c_str(), boxWidth, 0, CCImage::kAlignTopLeft, "Helvetica", 20));
    }
    state.SetLabel(std::string(script.name) + (boxWidth ? " wrapped" : " one line"));
}

void scriptsAndBoxes(benchmark::internal::Benchmark* bench)
{
    for (int box : {480, 0})
    {
        for (int script = 0; script < static_cast<int>(sizeof kScripts / sizeof kScripts[0]); ++script)
        {
            bench->Args({script, box});
        }
    }
}

}  // namespace

BENCHMARK(BM_ThousandCharacterLabel)->Apply(scriptsAndBoxes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    setenv("FONTCONFIG_FILE", LANTERN_PINNED_FONTS, 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
