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
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
using lantern::extension::kCCBPropTypeFloatScale;
using lantern::extension::kCCBPropTypeFntFile;
using lantern::extension::kCCBPropTypeFontTTF;
using lantern::extension::kCCBPropTypePosition;
using lantern::extension::kCCBPropTypeSpriteFrame;
using lantern::extension::kCCBPropTypeString;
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

// What a read costs a process fresh to it: the client reads a document once, in memory the
// process has not used yet, whose page faults the warm rows above never pay. Each row reads a
// document of that many items of a kind in a child started anew (the bench run again with
// --fresh-read), which starts the engine, then reads it, then reads it again: its CPU time
// (every thread's, user and system: getrusage) and the growth of its peak resident set over
// the first read, and the CPU time of the second (warm, the reference). A child reading a
// document of one item is taken from each, so the fonts, pages and loaders a first read
// opens are not counted per item. The minimum of the repetitions is taken.
struct FreshRead
{
    double freshCpuSeconds = 0;
    double peakGrowthKiB = 0;
    double warmCpuSeconds = 0;
    double nodes = 0;
    double cost = 0;
    int read = 0;
};

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long statusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind(field, 0) == 0)
        {
            return std::atol(line.c_str() + std::strlen(field));
        }
    }
    return 0;
}

unsigned long long nodesBelow(CCNode* node)
{
    unsigned long long count = 1;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(node->getChildren(), child)
    {
        count += nodesBelow(static_cast<CCNode*>(child));
    }
    return count;
}

// One read in the child, its root held until measured; played, it enters the stage for a
// frame (the sequence it plays was started by the read).
void readOnce(const std::string& name, bool played, FreshRead& result, bool fresh)
{
    CCBReader* reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary());
    // Forget the peak so far: what follows is the read's.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = statusKiB("VmRSS:");
    const double start = processCpuSeconds();
    CCNode* root = reader->readNodeGraphFromFile(name.c_str());
    if (root && played)
    {
        root->onEnter();
        CCDirector::sharedDirector()->getScheduler()->update(static_cast<float>(lantern_bench::kFixedDt));
        root->onExit();
    }
    const double cpu = processCpuSeconds() - start;
    if (fresh)
    {
        result.freshCpuSeconds = cpu;
        result.peakGrowthKiB = static_cast<double>(statusKiB("VmHWM:") - before);
        result.nodes = root ? static_cast<double>(nodesBelow(root)) : 0;
        result.cost = static_cast<double>(reader->getCostBytes());
        result.read = root != nullptr;
    }
    else
    {
        result.warmCpuSeconds = cpu;
    }
    if (root)
    {
        root->cleanup();
    }
    reader->release();
    CCDirector::sharedDirector()->getActionManager()->removeAllActions();
    CCPoolManager::sharedPoolManager()->pop();
}

// The child: argv is --fresh-read FOLDER DOCUMENT PLAYED RESULT.
int freshReadChild(char** argv)
{
    setenv("FONTCONFIG_FILE", LANTERN_PINNED_FONTS, 1);
    CCPlatformPaths::setBundleRoot(argv[2]);
    if (!lantern_bench::startHeadlessEngine())
    {
        return 1;
    }
    const bool played = std::string(argv[4]) == "1";
    FreshRead result;
    readOnce(argv[3], played, result, true);
    readOnce(argv[3], played, result, false);
    std::ofstream(argv[5], std::ios::binary).write(reinterpret_cast<const char*>(&result), sizeof(result));
    return 0;
}

std::string selfPath()
{
    char path[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// Runs a child on the document; false when it failed.
bool readInAFreshProcess(const std::string& document, bool played, FreshRead& result)
{
    const std::string self = selfPath();
    const std::string resultPath = fixtureFolder() + "/fresh-result";
    std::remove(resultPath.c_str());
    const pid_t child = fork();
    if (child == 0)
    {
        // The engine logs to standard output.
        if (!freopen("/dev/null", "w", stdout))
        {
            _exit(126);
        }
        execl(self.c_str(), self.c_str(), "--fresh-read", fixtureFolder().c_str(), document.c_str(),
              played ? "1" : "0", resultPath.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        return false;
    }
    std::ifstream in(resultPath, std::ios::binary);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(&result), sizeof(result)));
}

// A root holding that many of the node.
std::vector<uint8_t> nodesDocument(const lantern_test::CCBNodeSpec& node, size_t count)
{
    lantern_test::CCBWriter writer;
    writer.writeSequences({}, -1).writeNode(
        lantern_test::CCBNodeSpec{"CCNode", {}, std::vector<lantern_test::CCBNodeSpec>(count, node)});
    return writer.document();
}

// A node with a position timeline of that many keyframes a frame apart, in a sequence that
// plays when read (autoplayed) or one that does not.
std::vector<uint8_t> keyframesDocument(size_t keyframes, bool played)
{
    lantern_test::CCBAnimatedPropertySpec path{"position", kCCBPropTypePosition, {}};
    for (size_t i = 0; i < keyframes; ++i)
    {
        path.keyframes.push_back(lantern_test::CCBKeyframeSpec{
            static_cast<float>(i) / 60.0f, 1, 0, floatPair(static_cast<float>(i % 480), static_cast<float>(i % 320))});
    }
    lantern_test::CCBNodeSpec mover{"CCNode"};
    mover.timelines.push_back(lantern_test::CCBTimelineSpec{0, {path}});
    lantern_test::CCBWriter writer;
    writer.writeSequences({lantern_test::CCBSequenceSpec{static_cast<float>(keyframes) / 60.0f + 1, "path", 0, -1, {}, {}}},
                          played ? 0 : -1)
        .writeNode(lantern_test::CCBNodeSpec{"CCNode", {}, {mover}});
    return writer.document();
}

// A node with a timeline in each of that many sequences, each of a position property of no
// keyframes: per item, a sequence, a node's timeline in it and a property's. The first plays.
std::vector<uint8_t> timelinesDocument(size_t sequences)
{
    lantern_test::CCBNodeSpec node{"CCNode"};
    std::vector<lantern_test::CCBSequenceSpec> specs;
    for (size_t i = 0; i < sequences; ++i)
    {
        const int id = static_cast<int>(i);
        node.timelines.push_back(lantern_test::CCBTimelineSpec{id, {{"position", kCCBPropTypePosition, {}}}});
        specs.push_back(lantern_test::CCBSequenceSpec{1, "s" + std::to_string(i), id, -1, {}, {}});
    }
    lantern_test::CCBWriter writer;
    writer.writeSequences(specs, 0).writeNode(lantern_test::CCBNodeSpec{"CCNode", {}, {node}});
    return writer.document();
}

// Reads the document of many items and the one of one, each in fresh children, per item: the
// fresh CPU time and peak growth, the warm CPU time, their ratio, the nodes an item makes and
// what the reader charged an item.
void freshItems(benchmark::State& state, const std::vector<uint8_t>& many, const std::vector<uint8_t>& one, double items,
                bool played)
{
    if (!setUp())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    write("fresh-many.ccbi", many);
    write("fresh-one.ccbi", one);
    FreshRead least;
    least.freshCpuSeconds = least.warmCpuSeconds = least.peakGrowthKiB = 1e18;
    FreshRead most;
    FreshRead manyRead;
    FreshRead oneRead;
    for (auto _ : state)
    {
        if (!readInAFreshProcess("fresh-many.ccbi", played, manyRead) ||
            !readInAFreshProcess("fresh-one.ccbi", played, oneRead) || !manyRead.read || !oneRead.read)
        {
            state.SkipWithError("a child failed or the document was refused");
            return;
        }
        const double fresh = manyRead.freshCpuSeconds - oneRead.freshCpuSeconds;
        const double warm = manyRead.warmCpuSeconds - oneRead.warmCpuSeconds;
        const double peak = manyRead.peakGrowthKiB - oneRead.peakGrowthKiB;
        least.freshCpuSeconds = std::min(least.freshCpuSeconds, fresh);
        least.warmCpuSeconds = std::min(least.warmCpuSeconds, warm);
        least.peakGrowthKiB = std::min(least.peakGrowthKiB, peak);
        most.freshCpuSeconds = std::max(most.freshCpuSeconds, fresh);
        state.SetIterationTime(std::max(manyRead.freshCpuSeconds, 1e-9));
    }
    state.counters["fresh_us_per_item"] = 1e6 * least.freshCpuSeconds / items;
    state.counters["fresh_us_per_item_most"] = 1e6 * most.freshCpuSeconds / items;
    state.counters["fresh_peak_bytes_per_item"] = 1024 * least.peakGrowthKiB / items;
    state.counters["warm_us_per_item"] = 1e6 * least.warmCpuSeconds / items;
    state.counters["fresh_over_warm"] = least.warmCpuSeconds > 0 ? least.freshCpuSeconds / least.warmCpuSeconds : 0;
    state.counters["nodes_per_item"] = (manyRead.nodes - oneRead.nodes) / items;
    state.counters["charged_per_item"] = (manyRead.cost - oneRead.cost) / items;
}

void BM_FreshNodesOfAKind(benchmark::State& state, const lantern_test::CCBNodeSpec& node)
{
    const size_t count = static_cast<size_t>(state.range(0));
    freshItems(state, nodesDocument(node, count), nodesDocument(node, 1), static_cast<double>(count - 1), false);
}

// Keyframes read only, and read and played (made into actions, started and stepped a frame).
void BM_FreshKeyframes(benchmark::State& state, bool played)
{
    const size_t count = static_cast<size_t>(state.range(0));
    freshItems(state, keyframesDocument(count, played), keyframesDocument(1, played), static_cast<double>(count - 1),
               played);
}

// A hostile document refused in a fresh process: the child's CPU time and peak growth until
// the refusal, the least of the repetitions.
void BM_FreshRefused(benchmark::State& state, std::vector<uint8_t> (*documentOf)())
{
    if (!setUp())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    const std::vector<uint8_t> document = documentOf();
    write("fresh-refused.ccbi", document);
    double cpu = 1e18;
    double peak = 1e18;
    for (auto _ : state)
    {
        FreshRead refused;
        if (!readInAFreshProcess("fresh-refused.ccbi", false, refused) || refused.read)
        {
            state.SkipWithError("a child failed or the document was read");
            return;
        }
        cpu = std::min(cpu, refused.freshCpuSeconds);
        peak = std::min(peak, refused.peakGrowthKiB);
        state.SetIterationTime(std::max(refused.freshCpuSeconds, 1e-9));
    }
    state.counters["refused_cpu_ms"] = 1000 * cpu;
    state.counters["refused_peak_MiB"] = peak / 1024;
    state.counters["document_KiB"] = static_cast<double>(document.size()) / 1024;
}

// The million keyframes of a sub-document of 1,000 placed 992 times through a second level of
// placeholders: one sequence of 1,000 (played), or 1,000 sequences of one (one played), or of
// a timeline of no keyframes (empty).
std::vector<uint8_t> millionKeyframesDocument(bool oneSequence, bool empty = false)
{
    lantern_test::CCBNodeSpec mover{"CCNode"};
    std::vector<lantern_test::CCBSequenceSpec> sequences;
    for (int i = 0; i < 1000; ++i)
    {
        const lantern_test::CCBKeyframeSpec key{0, 1, 0, floatPair(static_cast<float>(i % 3), 1)};
        if (oneSequence && i == 0)
        {
            mover.timelines.push_back(lantern_test::CCBTimelineSpec{0, {{"position", kCCBPropTypePosition, {}}}});
            sequences.push_back(lantern_test::CCBSequenceSpec{1, "move", 0, -1, {}, {}});
        }
        if (oneSequence)
        {
            mover.timelines[0].properties[0].keyframes.push_back(key);
            continue;
        }
        mover.timelines.push_back(lantern_test::CCBTimelineSpec{i, {{"position", kCCBPropTypePosition, {key}}}});
        if (empty)
        {
            mover.timelines.back().properties[0].keyframes.clear();
        }
        sequences.push_back(lantern_test::CCBSequenceSpec{1, "move" + std::to_string(i), i, -1, {}, {}});
    }
    lantern_test::CCBWriter writer;
    writer.writeSequences(sequences, 0).writeNode(lantern_test::CCBNodeSpec{"CCNode", {}, {mover}});
    const std::string moves = oneSequence ? "moves-one" : empty ? "moves-empty" : "moves-many";
    write(moves + ".ccbi", writer.document());
    write(moves + "-row.ccbi", lantern_test::placeholdersDocument(moves, 32));
    return lantern_test::placeholdersDocument(moves + "-row", 31);
}

void BM_FreshTimelines(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    freshItems(state, timelinesDocument(count), timelinesDocument(1), static_cast<double>(count - 1), true);
}

lantern_test::CCBNodeSpec bitmapFontLabel()
{
    return lantern_test::CCBNodeSpec{"CCLabelBMFont",
                                     {{kCCBPropTypeFntFile, "fntFile", cachedString("glyphs.fnt")},
                                      {kCCBPropTypeText, "string", cachedString("A")}}};
}

lantern_test::CCBNodeSpec ttfLabel()
{
    return lantern_test::CCBNodeSpec{"CCLabelTTF",
                                     {{kCCBPropTypeFontTTF, "fontName", cachedString("Helvetica")},
                                      {kCCBPropTypeFloatScale, "fontSize", floatScale(12, 0)},
                                      {kCCBPropTypeText, "string", cachedString("A")}}};
}

lantern_test::CCBNodeSpec titledButton()
{
    return lantern_test::CCBNodeSpec{"CCControlButton",
                                     {{kCCBPropTypeString, "title|1", cachedString("A")},
                                      {kCCBPropTypeFontTTF, "titleTTF|1", cachedString("Helvetica")},
                                      {kCCBPropTypeFloatScale, "titleTTFSize|1", floatScale(12, 0)}}};
}

std::vector<uint8_t> millionKeyframesInOneSequence()
{
    return millionKeyframesDocument(true);
}

std::vector<uint8_t> millionKeyframesInAThousandSequences()
{
    return millionKeyframesDocument(false);
}

std::vector<uint8_t> millionEmptyTimelines()
{
    return millionKeyframesDocument(false, true);
}

std::vector<uint8_t> bitmapFontLabels16000()
{
    return nodesDocument(bitmapFontLabel(), 16000);
}

std::vector<uint8_t> ttfLabels30720()
{
    return nodesDocument(ttfLabel(), 30720);
}

std::vector<uint8_t> controlButtons16000()
{
    return nodesDocument(titledButton(), 16000);
}

lantern_test::CCBNodeSpec imageMenuItem()
{
    lantern_test::CCBNodeSpec item{"CCMenuItemImage"};
    for (const char* state : {"normalSpriteFrame", "selectedSpriteFrame", "disabledSpriteFrame"})
    {
        item.properties.push_back({kCCBPropTypeSpriteFrame, state, cachedStrings("", "panel.png")});
    }
    return item;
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

BENCHMARK_CAPTURE(BM_FreshNodesOfAKind, BitmapFontLabel, bitmapFontLabel())->Arg(1024)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_FreshNodesOfAKind, TTFLabel, ttfLabel())->Arg(1024)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_FreshNodesOfAKind, ControlButton, titledButton())->Arg(1024)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_FreshNodesOfAKind, ParticleSystem, lantern_test::CCBNodeSpec{"CCParticleSystemQuad"})
    ->Arg(256)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_FreshKeyframes, ReadOnly, false)->Arg(32768)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_FreshKeyframes, ReadAndPlayed, true)->Arg(32768)->UseManualTime()->Iterations(3);
BENCHMARK(BM_FreshTimelines)->Arg(4096)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_FreshNodesOfAKind, Sprite, framed("CCSprite", "displayFrame"))->Arg(4096)->Arg(32767)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_FreshNodesOfAKind, NineSliceSprite, framed("CCScale9Sprite", "spriteFrame"))
    ->Arg(2048)->Arg(2978)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_FreshNodesOfAKind, Menu, lantern_test::CCBNodeSpec{"CCMenu"})->Arg(4096)->Arg(32767)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_FreshNodesOfAKind, MenuItemImage, imageMenuItem())->Arg(4096)->Arg(8191)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_FreshNodesOfAKind, ScrollView, lantern_test::CCBNodeSpec{"CCScrollView"})
    ->Arg(4096)->Arg(16383)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_FreshNodesOfAKind, Layer, lantern_test::CCBNodeSpec{"CCLayer"})->Arg(4096)->Arg(32767)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_FreshNodesOfAKind, LayerColor, lantern_test::CCBNodeSpec{"CCLayerColor"})
    ->Arg(4096)->Arg(32767)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_FreshNodesOfAKind, Node, lantern_test::CCBNodeSpec{"CCNode"})->Arg(4096)->Arg(32767)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_FreshRefused, BitmapFontLabels16000, bitmapFontLabels16000)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_FreshRefused, TTFLabels30720, ttfLabels30720)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_FreshRefused, ControlButtons16000, controlButtons16000)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_FreshRefused, MillionKeyframesInOneSequence, millionKeyframesInOneSequence)
    ->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_FreshRefused, MillionKeyframesInAThousandSequences, millionKeyframesInAThousandSequences)
    ->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_FreshRefused, MillionEmptyTimelines, millionEmptyTimelines)->UseManualTime()->Iterations(3);

// The fresh rows run this binary again as their child.
int main(int argc, char** argv)
{
    if (argc == 6 && std::string(argv[1]) == "--fresh-read")
    {
        return freshReadChild(argv);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
