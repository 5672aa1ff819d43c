// What each kind of work a layout read is charged for costs on this machine, beside what the
// reader charges for it (CCBReader.h): the read's budget is counted in cost units, a byte held
// or a nanosecond of work each, so a charge covers its work while the work's CPU nanoseconds
// stay at or below the cost units charged for it (ns_per_cost_unit <= 1).
//
// Each row reads two documents that differ only in how much of one kind of work they ask
// (keyframes at time 0 touching an 8,000-glyph label, played two frames; a text set again on
// a label; a TTF label's text rendered again; a particle count grown again; a nine-slice
// frame set again), in turn, and reports the difference: the thread's CPU nanoseconds per unit
// of that work (ns_per_unit), the cost units the reader charged per unit (charged_per_unit)
// and their ratio. The minimum of the repetitions is taken: on a shared machine the least a
// read took is the nearest to what the work costs at rest.
//
// The honest rows read the documents a game ships and report the read's least CPU time (and two
// seconds of play for the timelines) and the share of the budget it was charged.
//
// Fonts come from the tests' pinned set (tests/support/fonts.conf), whatever the machine has.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "BenchClocks.h"
#include "CCBReader/CCBReader.h"
#include "CCBReader/CCNodeLoaderLibrary.h"
#include "CCDirector.h"
#include "CCScheduler.h"
#include "FixtureFolder.h"
#include "HeadlessEngine.h"
#include "ImageFixtures.h"
#include "actions/CCActionManager.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCPoolManager.h"
#include "label_nodes/CCLabelBMFont.h"
#include "platform/linux/CCPlatformPaths.h"
#include "support/ccUTF8.h"
#include "support/CCBWriter.h"
#include "support/FixtureBytes.h"
#include "support/LayoutFixtures.h"
#include "support/Utf8Text.h"

using namespace lantern;
using lantern::extension::CCBReader;
using lantern::extension::CCNodeLoaderLibrary;
using lantern::extension::kCCBPropTypeSpriteFrame;
using lantern::extension::kCCBPropTypeText;
using namespace lantern_test::ccbvalue;
using lantern_test::wordsOf;

namespace {

// The documents the rows read, removed at exit.
const std::string& fixtureFolder()
{
    static lantern_bench::FixtureFolder s_folder("lantern-bench-layout");
    return s_folder.path();
}

void write(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::ofstream(fixtureFolder() + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void write(const std::string& name, const std::string& text)
{
    write(name, std::vector<uint8_t>(text.begin(), text.end()));
}

void writePng(const std::string& name, unsigned int side)
{
    image_test::PngSpec spec;
    spec.width = side;
    spec.height = side;
    spec.samples.assign(static_cast<size_t>(side) * side * 4, 0xC0);
    const image_test::Bytes bytes = image_test::pngBytes(spec);
    write(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// The engine, the fonts and the files every row reads: a bitmap font of one glyph, "A".
bool setUp()
{
    static bool ready = false;
    if (ready)
    {
        return true;
    }
    setenv("FONTCONFIG_FILE", LANTERN_PINNED_FONTS, 1);
    CCPlatformPaths::setBundleRoot(fixtureFolder());
    if (!lantern_bench::startHeadlessEngine())
    {
        return false;
    }
    writePng("page.png", 16);
    writePng("panel.png", 16);
    write("glyphs.fnt", "common lineHeight=12\npage id=0 file=\"page.png\"\n"
                        "char id=65 x=0 y=0 width=8 height=10 xadvance=9\n");
    ready = true;
    return true;
}

struct Read
{
    double cpuSeconds = 0;
    unsigned long long cost = 0;
    bool read = false;
};

// Reads the document and plays the frames asked, on stage; the thread's CPU time of both
// and what the read was charged.
Read readAndPlay(const std::string& name, int frames)
{
    Read result;
    CCBReader* reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary());
    const double start = lantern_bench::threadCpuSeconds();
    CCNode* root = reader->readNodeGraphFromFile(name.c_str());
    if (root && frames > 0)
    {
        root->onEnter();
        for (int frame = 0; frame < frames; ++frame)
        {
            CCDirector::sharedDirector()->getScheduler()->update(static_cast<float>(lantern_bench::kFixedDt));
        }
        root->onExit();
    }
    result.cpuSeconds = lantern_bench::threadCpuSeconds() - start;
    result.cost = reader->getCostBytes();
    result.read = root != nullptr;
    if (root)
    {
        root->cleanup();
    }
    reader->release();
    CCDirector::sharedDirector()->getActionManager()->removeAllActions();
    CCPoolManager::sharedPoolManager()->pop();
    return result;
}

// Reads the two documents in turn; the difference of the minimums over the units of work the
// first asks beyond the second.
void compareWork(benchmark::State& state, const std::vector<uint8_t>& more, const std::vector<uint8_t>& less,
                 double units, int frames = 0)
{
    if (!setUp())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    write("more.ccbi", more);
    write("less.ccbi", less);
    // The fonts, pages and glyph tables a first read opens are paid here.
    readAndPlay("more.ccbi", frames);
    readAndPlay("less.ccbi", frames);
    std::vector<double> moreSeconds;
    std::vector<double> lessSeconds;
    Read moreRead;
    Read lessRead;
    for (auto _ : state)
    {
        moreRead = readAndPlay("more.ccbi", frames);
        lessRead = readAndPlay("less.ccbi", frames);
        if (!moreRead.read || !lessRead.read)
        {
            state.SkipWithError("a document was refused");
            return;
        }
        moreSeconds.push_back(moreRead.cpuSeconds);
        lessSeconds.push_back(lessRead.cpuSeconds);
        state.SetIterationTime(moreRead.cpuSeconds);
    }
    const double ns = 1e9 * (lantern_bench::percentile(moreSeconds, 0) - lantern_bench::percentile(lessSeconds, 0));
    const double charged = static_cast<double>(moreRead.cost) - static_cast<double>(lessRead.cost);
    state.counters["ns_per_unit"] = ns / units;
    state.counters["charged_per_unit"] = charged / units;
    state.counters["ns_per_cost_unit"] = charged > 0 ? ns / charged : 0;
}

const int kGlyphs = 8000;

std::string glyphText(int glyphs)
{
    return std::string(static_cast<size_t>(glyphs), 'A');
}

// Keyframes at time 0 of the property on an 8,000-glyph label, applied in the second frame:
// 200 against 100, per glyph a keyframe touches (a scale lays each glyph out twice).
void BM_Keyframes(benchmark::State& state, const char* property, double touchesPerGlyph)
{
    const std::string text = glyphText(kGlyphs);
    compareWork(state, lantern_test::bitmapFontTimelineDocument("glyphs.fnt", text, property, 200, 0),
                lantern_test::bitmapFontTimelineDocument("glyphs.fnt", text, property, 100, 0),
                100.0 * kGlyphs * touchesPerGlyph, 2);
}

// A bitmap-font label of the text, then the property set that many times.
std::vector<uint8_t> propertySetAgainDocument(const std::string& text, int type, const std::string& name,
                                              const lantern_test::CCBValueWriter& value, int times)
{
    lantern_test::CCBNodeSpec label{"CCLabelBMFont",
                                    {{17, "fntFile", cachedString("glyphs.fnt")}, {18, "string", cachedString(text)}}};
    label.properties.insert(label.properties.end(), static_cast<size_t>(times), {type, name, value});
    lantern_test::CCBWriter writer;
    writer.writeSequences({}, -1).writeNode(label);
    return writer.document();
}

// A colour set on an 8,000-glyph label 200 times against 100, per glyph it touches.
void BM_PropertyTouchingAGlyph(benchmark::State& state)
{
    const std::string text = glyphText(kGlyphs);
    compareWork(state, propertySetAgainDocument(text, 13, "color", color3(1, 2, 3), 200),
                propertySetAgainDocument(text, 13, "color", color3(1, 2, 3), 100), 100.0 * kGlyphs);
}

// The text of an 8,000-glyph label set 100 times against 50: each setting lays the text out
// twice, touching each glyph, per glyph.
void BM_TextLayingOutAGlyph(benchmark::State& state)
{
    const std::string text = glyphText(kGlyphs);
    compareWork(state, lantern_test::bitmapFontTextSetAgainDocument("glyphs.fnt", text, 100),
                lantern_test::bitmapFontTextSetAgainDocument("glyphs.fnt", text, 50), 50.0 * kGlyphs);
}

// A text of 8,000 characters the font has no glyph for, set 200 times against 100: each
// setting walks it twice, per character walked.
void BM_TextLayingOutACharacter(benchmark::State& state)
{
    const std::string text(kGlyphs, 'Z');
    compareWork(state, lantern_test::bitmapFontTextSetAgainDocument("glyphs.fnt", text, 200),
                lantern_test::bitmapFontTextSetAgainDocument("glyphs.fnt", text, 100), 200.0 * kGlyphs);
}

// A TTF label whose two texts (of the same length) alternate 4 times against 2, at the font
// size in a box of that size (a height of 0: as tall as the text), per character rendered.
void textRendered(benchmark::State& state, const std::string& first, const std::string& second, float boxWidth,
                  float boxHeight, float fontSize = 12)
{
    compareWork(state, lantern_test::labelTextsSetAgainDocument(first, second, boxWidth, boxHeight, 4, fontSize),
                lantern_test::labelTextsSetAgainDocument(first, second, boxWidth, boxHeight, 2, fontSize),
                2.0 * static_cast<double>(cc_utf8_strlen(first.c_str(), -1)));
}

// Latin words of that many characters: in an 8 x 8 box (measured whole, one line drawn) and
// in a box of that width, drawn whole, at that font size.
void BM_TextRenderedLatinInASmallBox(benchmark::State& state)
{
    const int length = static_cast<int>(state.range(0));
    textRendered(state, wordsOf('a', length), wordsOf('b', length), 8, 8);
}

void BM_TextRenderedLatinInAWideBox(benchmark::State& state)
{
    const int length = static_cast<int>(state.range(1));
    textRendered(state, wordsOf('a', length), wordsOf('b', length), static_cast<float>(state.range(0)), 0,
                 static_cast<float>(state.range(2)));
}

// Distinct ideographs, each a glyph of the fallback font, 3 bytes each: that many in an 8 x 8
// box, and in a box of that width at that font size.
void BM_TextRenderedIdeographsInASmallBox(benchmark::State& state)
{
    const int length = static_cast<int>(state.range(0));
    textRendered(state, lantern_test::utf8Characters(0x4E00, length), lantern_test::utf8Characters(0x4E00 + length, length),
                 8, 8);
}

void BM_TextRenderedIdeographsInAWideBox(benchmark::State& state)
{
    const int length = static_cast<int>(state.range(1));
    textRendered(state, lantern_test::utf8Characters(0x4E00, length), lantern_test::utf8Characters(0x4E00 + length, length),
                 static_cast<float>(state.range(0)), 0, static_cast<float>(state.range(2)));
}

// Arabic words of that many characters (seven letters and a space, 2 bytes a letter), shaped
// and drawn right to left, in a box of that width at that font size.
std::string arabicWords(int characters, const std::string& word)
{
    std::string text;
    while (cc_utf8_strlen(text.c_str(), -1) + 8 <= characters)
    {
        text += word;
    }
    return text;
}

void BM_TextRenderedArabicInAWideBox(benchmark::State& state)
{
    const int length = static_cast<int>(state.range(1));
    textRendered(state, arabicWords(length, "\u0627\u0644\u0645\u0633\u062a\u0648\u0649 "),
                 arabicWords(length, "\u0645\u0633\u062a\u0648\u0649\u0627\u0644 "), static_cast<float>(state.range(0)), 0,
                 static_cast<float>(state.range(2)));
}

// A particle count grown by 400 forty times against set once to the same 16,000: per particle
// whose buffers a growth replaces.
void BM_ParticleBuffersReplaced(benchmark::State& state)
{
    double replaced = 0;
    for (int i = 1; i < 40; ++i)
    {
        replaced += 400.0 * i;
    }
    compareWork(state, lantern_test::growingParticlesDocument(40, 400), lantern_test::growingParticlesDocument(1, 16000),
                replaced);
}

// The heap bytes a read of the document holds while its root is kept, and its thread CPU
// time, the least of the repetitions.
struct Held
{
    double cpuSeconds = 1e9;
    double bytes = 0;
};

Held readAndHold(const std::string& name, int repetitions)
{
    Held held;
    for (int i = 0; i < repetitions; ++i)
    {
        const size_t before = mallinfo2().uordblks;
        CCBReader* reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary());
        const double start = lantern_bench::threadCpuSeconds();
        CCNode* root = reader->readNodeGraphFromFile(name.c_str());
        held.cpuSeconds = std::min(held.cpuSeconds, lantern_bench::threadCpuSeconds() - start);
        if (root)
        {
            root->retain();
        }
        reader->release();
        CCPoolManager::sharedPoolManager()->pop();
        held.bytes = static_cast<double>(mallinfo2().uordblks) - static_cast<double>(before);
        if (root)
        {
            root->cleanup();
            root->release();
        }
        CCPoolManager::sharedPoolManager()->pop();
    }
    return held;
}

// Nodes a read makes, which the node budget counts: a document of 8,000 plain nodes against
// one of 4,000, and a bitmap-font label of 8,000 glyphs against one of 4,000, per node made:
// the CPU time of making it and the heap bytes it holds.
void nodesMade(benchmark::State& state, const std::vector<uint8_t>& more, const std::vector<uint8_t>& less, double nodes)
{
    if (!setUp())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    write("more.ccbi", more);
    write("less.ccbi", less);
    Held moreHeld;
    Held lessHeld;
    for (auto _ : state)
    {
        moreHeld = readAndHold("more.ccbi", 1);
        lessHeld = readAndHold("less.ccbi", 1);
        state.SetIterationTime(moreHeld.cpuSeconds);
    }
    moreHeld = readAndHold("more.ccbi", 5);
    lessHeld = readAndHold("less.ccbi", 5);
    state.counters["ns_per_node"] = 1e9 * (moreHeld.cpuSeconds - lessHeld.cpuSeconds) / nodes;
    state.counters["bytes_per_node"] = (moreHeld.bytes - lessHeld.bytes) / nodes;
}

void BM_NodeMade(benchmark::State& state)
{
    nodesMade(state, lantern_test::treeDocument(8000), lantern_test::treeDocument(4000), 4000);
}

void BM_GlyphNodeMade(benchmark::State& state)
{
    nodesMade(state, lantern_test::bitmapFontLabelsDocument(1, "glyphs.fnt", glyphText(8000)),
              lantern_test::bitmapFontLabelsDocument(1, "glyphs.fnt", glyphText(4000)), 4000);
}

// A root of 400 nodes of the kind against one of 200, per node made: what making one costs
// beside the 0.23 us and 0.3 KiB of a plain node the node budget counts (a particle system
// makes its buffers of 150 particles and its GL buffers, whatever count its record sets).
void BM_NodeOfAKindMade(benchmark::State& state, const lantern_test::CCBNodeSpec& node)
{
    auto rootOf = [&node](size_t count) {
        lantern_test::CCBWriter writer;
        writer.writeSequences({}, -1).writeNode(
            lantern_test::CCBNodeSpec{"CCNode", {}, std::vector<lantern_test::CCBNodeSpec>(count, node)});
        return writer.document();
    };
    nodesMade(state, rootOf(400), rootOf(200), 200);
}

lantern_test::CCBNodeSpec framed(const char* className, const char* property)
{
    return lantern_test::CCBNodeSpec{className, {{kCCBPropTypeSpriteFrame, property, cachedStrings("", "panel.png")}}};
}

// A nine-slice sprite's frame set 400 times against 200, per frame sliced.
void BM_NineSliceFrameSliced(benchmark::State& state)
{
    compareWork(state, lantern_test::frameSetAgainDocument("CCScale9Sprite", "spriteFrame", "panel.png", 400),
                lantern_test::frameSetAgainDocument("CCScale9Sprite", "spriteFrame", "panel.png", 200), 200);
}

// An honest document: the read (and the frames of play asked) and the share of the budget it
// was charged.
void honest(benchmark::State& state, const std::vector<uint8_t>& document, int frames)
{
    if (!setUp())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    write("honest.ccbi", document);
    readAndPlay("honest.ccbi", frames);
    std::vector<double> seconds;
    Read read;
    for (auto _ : state)
    {
        read = readAndPlay("honest.ccbi", frames);
        if (!read.read)
        {
            state.SkipWithError("the document was refused");
            return;
        }
        seconds.push_back(read.cpuSeconds);
        state.SetIterationTime(read.cpuSeconds);
    }
    state.counters["cpu_ms"] = 1000 * lantern_bench::percentile(seconds, 0);
    state.counters["budget_share"] = static_cast<double>(read.cost) / static_cast<double>(CCBReader::kMaxNodeCostBytes);
}

// A label of that many glyphs with a 100-keyframe timeline of the property, a frame apart,
// read and played to its end.
void honestTimeline(benchmark::State& state, const char* property)
{
    honest(state,
           lantern_test::bitmapFontTimelineDocument("glyphs.fnt", glyphText(static_cast<int>(state.range(0))), property,
                                                    100, static_cast<float>(lantern_bench::kFixedDt)),
           102);
}

void BM_HonestColourTimeline(benchmark::State& state)
{
    honestTimeline(state, "color");
}

void BM_HonestOpacityTimeline(benchmark::State& state)
{
    honestTimeline(state, "opacity");
}

void BM_HonestScaleTimeline(benchmark::State& state)
{
    honestTimeline(state, "scale");
}

// TTF labels of that many characters (words) at that font size in a box 600 wide, as tall as
// their text.
void BM_HonestTTFLabels(benchmark::State& state)
{
    honest(state,
           lantern_test::textLabelsDocument(static_cast<int>(state.range(0)), wordsOf('a', static_cast<int>(state.range(1))),
                                            600, 0, static_cast<float>(state.range(2))),
           0);
}

// Twenty TTF labels of 1,000 characters at 20 px in a box 600 wide, translated: distinct
// ideographs in the CJK font, Arabic words shaped right to left.
void BM_HonestTranslatedLabels(benchmark::State& state)
{
    const bool ideographs = state.range(0) == 1;
    const std::string text = ideographs ? lantern_test::utf8Characters(0x4E00 + 291, 1000)
                                        : arabicWords(1000, "\u0627\u0644\u0645\u0633\u062a\u0648\u0649 ");
    honest(state, lantern_test::textLabelsDocument(20, text, 600, 0, 20, ideographs ? "WenQuanYi Micro Hei" : "Helvetica"),
           0);
}

}

BENCHMARK_CAPTURE(BM_Keyframes, TouchingAGlyphColour, "color", 1)->UseManualTime()->Iterations(7);
BENCHMARK_CAPTURE(BM_Keyframes, TouchingAGlyphOpacity, "opacity", 1)->UseManualTime()->Iterations(7);
BENCHMARK_CAPTURE(BM_Keyframes, LayingAGlyphOutScale, "scale", 2)->UseManualTime()->Iterations(7);
BENCHMARK(BM_PropertyTouchingAGlyph)->UseManualTime()->Iterations(7);
BENCHMARK(BM_TextLayingOutAGlyph)->UseManualTime()->Iterations(7);
BENCHMARK(BM_TextLayingOutACharacter)->UseManualTime()->Iterations(7);
BENCHMARK(BM_TextRenderedLatinInASmallBox)->Arg(8000)->UseManualTime()->Iterations(7);
BENCHMARK(BM_TextRenderedLatinInAWideBox)->Args({2000, 1000, 12})->Args({2000, 4000, 12})->Args({600, 1000, 12})
    ->Args({2000, 1000, 4})->Args({2000, 250, 48})->UseManualTime()->Iterations(7);
BENCHMARK(BM_TextRenderedIdeographsInASmallBox)->Arg(3000)->UseManualTime()->Iterations(7);
BENCHMARK(BM_TextRenderedIdeographsInAWideBox)->Args({2000, 1000, 12})->Args({600, 1000, 20})->UseManualTime()->Iterations(7);
BENCHMARK(BM_TextRenderedArabicInAWideBox)->Args({600, 1000, 20})->Args({2000, 1000, 12})->UseManualTime()->Iterations(7);
BENCHMARK(BM_NodeMade)->UseManualTime()->Iterations(3);
BENCHMARK(BM_GlyphNodeMade)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ParticleBuffersReplaced)->UseManualTime()->Iterations(7);
BENCHMARK_CAPTURE(BM_NodeOfAKindMade, ParticleSystem, lantern_test::CCBNodeSpec{"CCParticleSystemQuad"})
    ->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_NodeOfAKindMade, Sprite, framed("CCSprite", "displayFrame"))->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_NodeOfAKindMade, NineSliceSprite, framed("CCScale9Sprite", "spriteFrame"))
    ->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_NodeOfAKindMade, LabelTTF, lantern_test::CCBNodeSpec{"CCLabelTTF", {{kCCBPropTypeText, "string", cachedString("Buy")}}})
    ->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_NodeOfAKindMade, Menu, lantern_test::CCBNodeSpec{"CCMenu"})->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_NodeOfAKindMade, ScrollView, lantern_test::CCBNodeSpec{"CCScrollView"})->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_NodeOfAKindMade, ControlButton, lantern_test::CCBNodeSpec{"CCControlButton"})
    ->UseManualTime()->Iterations(3);
BENCHMARK(BM_NineSliceFrameSliced)->UseManualTime()->Iterations(7);
BENCHMARK(BM_HonestColourTimeline)->Arg(2000)->Arg(8000)->UseManualTime()->Iterations(5);
BENCHMARK(BM_HonestOpacityTimeline)->Arg(2000)->Arg(8000)->UseManualTime()->Iterations(5);
BENCHMARK(BM_HonestScaleTimeline)->Arg(2000)->Arg(8000)->UseManualTime()->Iterations(5);
BENCHMARK(BM_HonestTTFLabels)->Args({1, 8000, 12})->Args({1, 8000, 20})->Args({20, 1000, 12})->Args({20, 1000, 20})
    ->Args({20, 1000, 32})->UseManualTime()->Iterations(5);
BENCHMARK(BM_HonestTranslatedLabels)->Arg(1)->Arg(2)->UseManualTime()->Iterations(5);

BENCHMARK_MAIN();
