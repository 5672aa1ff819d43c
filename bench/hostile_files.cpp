// What a small hostile file costs the reader the game takes it through, over an empty run:
// the wall time of the read, the CPU time of its process, the peak resident memory it adds
// and the pages it faults in. Each row is measured beside an honest asset of the same reader
// (its reference), interleaved, and reported as both and as their ratio. Every read runs in a
// child process of its own, after the engine has started there, so the memory one read holds
// never hides the next one's.
//
// Rows of what a file shares or repeats: a binary property list of one array of 65,000
// references to one text (65 KB), and one of 60,000 references to a text of 1,000 bytes
// (61 KB); a TIFF of 12,800 JPEG tiles sharing one stream of 99 scans (53 KB), alone and
// embedded in a particle list (1 KB); a layout and a map naming one 4096 x 4096 picture
// (17 bytes) 24 ways, and a layout of 24 such pictures; a sound effect of 31 MB decoded (a few
// KB) preloaded under 24 names.
//
// Rows: a PNG whose text chunk claims 2 GiB (44 bytes); a lossless WebP of one colour at the
// image cap (17 bytes); a progressive JPEG of 4096 x 4096 in 1,000 empty scans (10 KiB); a
// 64 x 64 TIFF whose JBIG strip declares a plane of 65,536 x 65,536 (240 bytes); a 4096 x 1
// TIFF whose JPEG strip holds a progressive frame of 4096 x 65,500, grey, RGB and YCbCr (some
// 270 bytes); a binary property list of eleven levels of four shared references (116 bytes), read as a
// dictionary and as the bundle's Info.plist; a layout of 1,100 placeholders of one 6,500-node
// sub-layout (12 KiB); layouts of four TTF labels with 8192-point boxes and of one label whose
// box is set ten times; layouts of 1,000 bitmap-font labels of 800 glyphs (9.7 KiB) and of
// 250 of 16,000 (18 KiB), and one such label of 16,384 glyphs made directly; layouts of one
// label of 8,000 glyphs whose text is set 11,000 times and of 700 multi-colour labels of 7,000
// colour segments (62 KiB each); layouts of a TTF label in an 8 x 8 box whose text of 8,000
// characters is set 9,000 times, or its font size 5,000 times or its box 4,000 times (48-61
// KiB), and whose two texts of 8,000 distinct ideographs are set 30 times, in that box and in
// a wide one, and such a label of 8,000 distinct ideographs made directly; TTF labels of one
// Arabic letter followed by 1,000, 10,000 and 28,000 fathas (56 KB) and of a Devanagari letter
// followed by 28,000 joiners, beside as many characters of vocalised Arabic words; a TTF label of
// one character from each of forty fallback fonts (134 bytes) made 60 times, and a layout
// setting its font size 20 times; a TTF label of 8,000 characters in a font of some 5 KB whose
// maxp asks for 43,520 of each hinting field, whose hinting programs run until FreeType stops
// them, or whose glyph is made of 64 parts of 64 parts four levels deep; layouts of a
// label of 8,000 glyphs whose colour, opacity or scale timeline holds
// 11,000 to 18,000 keyframes at time 0, read and played two frames; a layout setting a particle
// count 8,000 times, growing (56 KiB), and a nine-slice sprite's frame 10,000 times (50 KB); a
// TMX map of 250
// full 128 x 128 layers (55 KiB); maps of some 63 KiB naming one TSX file of some 64 KiB 1,400
// times, the file holding tiles, tilesets, objects or one-tile layers; a bitmap font whose
// line height is 2^31 - 1, laid out as "A\nA"; a zip archive whose directory claims 64 KiB of
// extra fields past its end (101 bytes); a FLAC file whose header claims eight million frames
// for 800; Ogg Vorbis headers declaring one codebook of 8,388,607 entries (157 bytes), 255
// of them cut after the books (3.1 KB), and four books at the header check's bounds; those
// two behind an ID3 tag holding an Ogg page header over the real pages, and behind 17 ID3v2
// tags (555 bytes and 3.6 KB), with a FLAC file whose metadata claims 16 MiB; an effect behind
// 64 KiB of empty tags; 1 and 4 MiB of free-format MPEG headers too close to hold a frame,
// behind 4 bytes and from the first, as effect and as music; a 200 s track of unwritten
// length opened as music; effects of 4.5 KB decoding to 33 MB (Vorbis of 2,040 one-byte
// packets, Opus of 1,456 empty packets), beside libsndfile's own decode of them; a layout
// playing sixteen such Opus effects (75 KB in all);
// layouts of particle systems of 16,384, 1,000 and no particles, as many as the budget holds,
// and of as many textured systems of 16,384 filling in their first frame as it holds, and one
// more, read and played two frames; 240 TTF labels of 40 or 8,000 characters in a box 2,000
// wide, each at its own font size (8 and 16 KiB), refused. Each row also gives the pages the
// read faulted in: on this machine each costs 14-20 us, most of what a large read takes.

#include <benchmark/benchmark.h>

#include <sndfile.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "CCBProxy.h"
#include "CCBReader/CCBReader.h"
#include "CCDirector.h"
#include "CCScheduler.h"
#include "FixtureFolder.h"
#include "HeadlessEngine.h"
#include "ImageFixtures.h"
#include "InfoPlist.h"
#include "LanternAudio/SimpleAudioEngine.h"
#include "LanternAudio/CDOpenALSupport.h"
#include "LanternAudio/CDStreamDecoder.h"
#include "MpegFixtures.h"
#include "OggVorbisFixtures.h"
#include "SoundTagFixtures.h"
#include "TMXFixtures.h"
#include "cocoa/CCDictionary.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "particle_nodes/CCParticleSystemQuad.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCPlatformPaths.h"
#include "sprite_nodes/CCSprite.h"
#include "support/BinaryPropertyList.h"
#include "support/FallbackFonts.h"
#include "support/FixtureBytes.h"
#include "support/LayoutFixtures.h"
#include "support/TrueTypeWriter.h"
#include "support/Utf8Text.h"
#include "tilemap_parallax_nodes/CCTMXTiledMap.h"

using namespace lantern;

namespace {

typedef std::vector<unsigned char> Bytes;

struct Cost
{
    double seconds = 0;
    // The process's CPU time, every thread's (a shared machine stretches the wall time).
    double cpuSeconds = 0;
    double mebibytes = 0;
    // Pages the process faulted in: on this machine each costs some 14 us.
    double pageFaults = 0;
};

double processCpuSeconds()
{
    timespec now = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Written by the parent, removed at its exit (the children leave through _exit).
const std::string& fixtureFolder()
{
    static lantern_bench::FixtureFolder s_folder("lantern-bench-hostile");
    return s_folder.path();
}

std::string write(const std::string& name, const Bytes& bytes)
{
    const std::string path = fixtureFolder() + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string write(const std::string& name, const std::string& text)
{
    return write(name, Bytes(text.begin(), text.end()));
}

long statusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind(field, 0) == 0)
        {
            return std::atol(line.c_str() + std::string(field).size());
        }
    }
    return 0;
}

long minorFaults()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Runs the read in a child that has started the engine; its time and the peak memory it
// added, or nothing when the child failed.
bool measure(const std::function<void()>& read, Cost& cost)
{
    int channel[2];
    if (pipe(channel) != 0)
    {
        return false;
    }
    const pid_t child = fork();
    if (child == 0)
    {
        close(channel[0]);
        CCPlatformPaths::setBundleRoot(fixtureFolder());
        Cost measured;
        if (lantern_bench::startHeadlessEngine())
        {
            // Forget the peak so far: what follows is the read's.
            std::ofstream("/proc/self/clear_refs") << "5";
            const long before = statusKiB("VmRSS:");
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = processCpuSeconds();
            const long faultsStart = minorFaults();
            read();
            measured.pageFaults = static_cast<double>(minorFaults() - faultsStart);
            measured.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            measured.cpuSeconds = processCpuSeconds() - cpuStart;
            measured.mebibytes = static_cast<double>(statusKiB("VmHWM:") - before) / 1024;
        }
        const ssize_t written = ::write(channel[1], &measured, sizeof(measured));
        _exit(written == static_cast<ssize_t>(sizeof(measured)) ? 0 : 1);
    }
    close(channel[1]);
    const bool read_ = child > 0 && ::read(channel[0], &cost, sizeof(cost)) == static_cast<ssize_t>(sizeof(cost));
    close(channel[0]);
    int status = 0;
    if (child > 0)
    {
        waitpid(child, &status, 0);
    }
    return read_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The row and its reference, one after the other in each iteration; the time reported is the
// row's, the counters hold both and their ratios.
void compare(benchmark::State& state, const std::function<void()>& row, const std::function<void()>& reference)
{
    Cost rowTotal;
    Cost referenceTotal;
    for (auto _ : state)
    {
        Cost rowCost;
        Cost referenceCost;
        if (!measure(row, rowCost) || !measure(reference, referenceCost))
        {
            state.SkipWithError("a child failed");
            return;
        }
        state.SetIterationTime(rowCost.seconds);
        rowTotal.seconds += rowCost.seconds;
        rowTotal.cpuSeconds += rowCost.cpuSeconds;
        rowTotal.mebibytes += rowCost.mebibytes;
        rowTotal.pageFaults += rowCost.pageFaults;
        referenceTotal.seconds += referenceCost.seconds;
        referenceTotal.cpuSeconds += referenceCost.cpuSeconds;
        referenceTotal.mebibytes += referenceCost.mebibytes;
        referenceTotal.pageFaults += referenceCost.pageFaults;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["row_ms"] = 1000 * rowTotal.seconds / n;
    state.counters["row_cpu_ms"] = 1000 * rowTotal.cpuSeconds / n;
    state.counters["reference_cpu_ms"] = 1000 * referenceTotal.cpuSeconds / n;
    state.counters["row_MiB"] = rowTotal.mebibytes / n;
    state.counters["row_faults"] = rowTotal.pageFaults / n;
    state.counters["reference_faults"] = referenceTotal.pageFaults / n;
    state.counters["reference_ms"] = 1000 * referenceTotal.seconds / n;
    state.counters["reference_MiB"] = referenceTotal.mebibytes / n;
    state.counters["ms_ratio"] = referenceTotal.seconds > 0 ? rowTotal.seconds / referenceTotal.seconds : 0;
}

Bytes rampPixels(unsigned int width, unsigned int height, int channels)
{
    Bytes pixels(static_cast<size_t>(width) * height * channels);
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        pixels[i] = static_cast<unsigned char>((i * 31) ^ (i >> 9));
    }
    return pixels;
}

std::string smallPng(const char* name, unsigned int side)
{
    image_test::PngSpec spec;
    spec.colorType = 6;
    spec.width = side;
    spec.height = side;
    for (unsigned char v : rampPixels(side, side, 4))
    {
        spec.samples.push_back(v);
    }
    return write(name, image_test::pngBytes(spec));
}

// An honest picture of 1024 x 1024.
std::string referenceImage(const char* name, bool jpeg)
{
    if (jpeg)
    {
        return write(name, image_test::jpegBytes(rampPixels(1024, 1024, 3), 1024, 1024, 3, 90, true));
    }
    return smallPng(name, 1024);
}

void createSprite(const std::string& path)
{
    CCSprite::create(path.c_str());
}

void BM_EmptyRead(benchmark::State& state)
{
    compare(state, [] {}, [] {});
}

void BM_PngTextChunkClaimingTwoGiB(benchmark::State& state)
{
    const std::string row = write("text.png", image_test::pngClaimingChunk("tEXt", 0x7FFFFFFF));
    const std::string reference = referenceImage("reference.png", false);
    compare(state, [&] { createSprite(row); }, [&] { createSprite(reference); });
}

// A lossless WebP of one colour, 16,130 x 1,023 in 17 bytes (found by the fuzzer): its codes
// spend no bits on a pixel, so it is an honest picture at the image cap.
void BM_LosslessWebpOfOneColour(benchmark::State& state)
{
    const std::string row = write("one-colour.webp", image_test::oneColourWebpBytes(16130, 1023));
    const std::string reference = referenceImage("reference.png", false);
    compare(state, [&] { createSprite(row); }, [&] { createSprite(reference); });
}

void BM_JpegOfAThousandEmptyScans(benchmark::State& state)
{
    const std::string row = write("scans.jpg", image_test::emptyScansJpegBytes(4096, 4096, 1000));
    const std::string reference = referenceImage("reference.jpg", true);
    compare(state, [&] { createSprite(row); }, [&] { createSprite(reference); });
}

// 12,800 JPEG tiles of 16 x 16 all pointing at one progressive stream of 99 scans (53 KB).
Bytes tiffOfTilesSharingScans()
{
    image_test::JpegTiff spec;
    spec.width = 2048;
    spec.height = 1600;
    return image_test::sharedJpegTiffBytes(spec, image_test::emptyScansJpegBytes(16, 16, 99));
}

// An honest tiled TIFF at the image cap: 4096 x 4096 in 256 JPEG tiles of 256 x 256.
Bytes tiffOfRealTiles()
{
    image_test::JpegTiff spec;
    spec.width = 4096;
    spec.height = 4096;
    spec.partWidth = 256;
    spec.partHeight = 256;
    return image_test::sharedJpegTiffBytes(spec, image_test::jpegBytes(rampPixels(256, 256, 1), 256, 256, 1, 90));
}

void BM_TiffOfJpegTilesSharingScans(benchmark::State& state)
{
    const std::string row = write("tiles.tif", tiffOfTilesSharingScans());
    const std::string reference = write("reference.tif", tiffOfRealTiles());
    compare(state, [&] { createSprite(row); }, [&] { createSprite(reference); });
}

// A particle list whose picture is embedded, gzip and base64 (the TIFF above in 1 KB).
std::string particleListEmbedding(const char* name, const Bytes& picture)
{
    const std::string texture =
        lantern_test::base64Encode(lantern_test::deflateBytes(std::vector<uint8_t>(picture.begin(), picture.end()), true));
    return write(name, "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>maxParticles</key><integer>20"
                       "</integer><key>particleLifespan</key><real>1</real><key>emitterType</key><integer>0"
                       "</integer><key>textureFileName</key><string>embedded.tif</string><key>textureImageData"
                       "</key><string>" + texture + "</string></dict></plist>");
}

void BM_ParticleListEmbeddingTheTiff(benchmark::State& state)
{
    const std::string row = particleListEmbedding("tiles-particles.plist", tiffOfTilesSharingScans());
    const std::string reference = particleListEmbedding("reference-particles.plist", tiffOfRealTiles());
    compare(state, [&] { CCParticleSystemQuad::create(row.c_str()); },
            [&] { CCParticleSystemQuad::create(reference.c_str()); });
}

// A 64 x 64 bilevel TIFF whose JBIG stream declares a plane of 512 MiB, beside the honest
// picture in CCITT group 4.
void BM_TiffOfAJbigPlane(benchmark::State& state)
{
    const int ccittGroup4 = 4;
    const std::string row = write("plane.tif", image_test::jbigTiffBytes(65536, 65536));
    const std::string reference =
        write("reference.tif", image_test::tiffBytes(image_test::bilevelTiff(64, 64, ccittGroup4)));
    compare(state, [&] { createSprite(row); }, [&] { createSprite(reference); });
}

// A 4096 x 1 TIFF whose one JPEG strip, a row, holds a progressive frame of 4096 x 65,500
// (grey, RGB or YCbCr as the argument's photometric says, some 270 bytes), beside the same
// frame in baseline mode in a strip padded to its 65,500 rows.
void BM_TiffOfAProgressiveFrameTallerThanItsStrip(benchmark::State& state)
{
    const uint16_t photometric = static_cast<uint16_t>(state.range(0));
    const std::string row = write("tall.tif", image_test::tallJpegFrameTiffBytes({photometric, 0xC2, 1, false, 4096}));
    const std::string reference =
        write("reference.tif", image_test::tallJpegFrameTiffBytes({photometric, 0xC0, 65500, false, 4096}));
    compare(state, [&] { createSprite(row); }, [&] { createSprite(reference); });
}

// An honest list: 1,000 sprite frames as a sheet lists them.
std::string referenceList()
{
    std::string frames;
    for (int i = 0; i < 1000; ++i)
    {
        frames += "<key>frame" + std::to_string(i) + ".png</key><dict><key>frame</key><string>{{0,0},{8,8}}"
                  "</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/></dict>";
    }
    return write("reference.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" +
                                        frames + "</dict></dict></plist>");
}

// The list written under the name, read as a dictionary beside the honest sheet.
void compareWithSheet(benchmark::State& state, const char* name, const std::string& bytes)
{
    const std::string row = write(name, bytes);
    const std::string reference = referenceList();
    auto read = [](const std::string& path) { CC_SAFE_RELEASE(CCDictionary::createWithContentsOfFile(path.c_str())); };
    compare(state, [&] { read(row); }, [&] { read(reference); });
}

void BM_PropertyListOfSharedReferences(benchmark::State& state)
{
    compareWithSheet(state, "shared.plist", lantern_test::sharedReferencesList(11, 4, true));
}

void BM_InfoPlistOfSharedReferences(benchmark::State& state)
{
    const std::string row = write("shared-info.plist", lantern_test::sharedReferencesList(11, 4, true));
    const std::string reference =
        write("reference-info.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Platform_Type</key>"
                                      "<string>Demo</string><key>GameSet</key><dict><key>gameCode</key><string>g"
                                      "</string></dict></dict></plist>");
    compare(state, [&] { InfoPlist::fromFile(row).has("Platform_Type"); },
            [&] { InfoPlist::fromFile(reference).has("Platform_Type"); });
}

// One array of 65,000 references to one text (65 KB), read as a dictionary: libplist walks
// its list to each item asked for by index.
void BM_PropertyListOfOneArrayOfSharedReferences(benchmark::State& state)
{
    compareWithSheet(state, "shared-array.plist", lantern_test::sharedReferencesList(1, 65000, true));
}

// 60,000 references to one text of 1,000 bytes (61 KB): 60 MB of copies.
void BM_PropertyListOfOneLongTextSharedByAllItsReferences(benchmark::State& state)
{
    lantern_test::BinaryPropertyListWriter writer;
    const int text = writer.ascii(std::string(1000, 't'));
    const int list = writer.array(std::vector<int>(60000, text));
    compareWithSheet(state, "shared-text.plist", writer.bytes(writer.dict({{writer.ascii("k"), list}})));
}

void readLayout(const char* name)
{
    CCBProxy* proxy = CCBProxy::create();
    proxy->readCCBFromFile(name);
}

// The row's and the reference's documents written under their names, then read.
void compareLayouts(benchmark::State& state, const std::vector<uint8_t>& row, const std::vector<uint8_t>& reference)
{
    write("row.ccbi", Bytes(row.begin(), row.end()));
    write("reference.ccbi", Bytes(reference.begin(), reference.end()));
    compare(state, [] { readLayout("row.ccbi"); }, [] { readLayout("reference.ccbi"); });
}

void BM_LayoutOfPlaceholders(benchmark::State& state)
{
    const std::vector<uint8_t> tree = lantern_test::treeDocument(6500);
    write("tree.ccbi", Bytes(tree.begin(), tree.end()));
    compareLayouts(state, lantern_test::placeholdersDocument("tree", 1100), lantern_test::treeDocument(1000));
}

// A sub-document of 64 particle systems of no particles, each made holding the buffers of
// 150, placed 120 times (2 KiB): 7,680 systems, within the node budget.
void BM_LayoutOfParticleSystemsPlacedAgain(benchmark::State& state)
{
    const std::vector<uint8_t> systems = lantern_test::particleSystemsDocument(64, 0);
    write("systems.ccbi", Bytes(systems.begin(), systems.end()));
    compareLayouts(state, lantern_test::placeholdersDocument("systems", 120), lantern_test::treeDocument(1000));
}

// Systems of that many particles (0: each is made holding the buffers of 150), as many as the
// budget holds, against as many plain nodes: what a system and its particles cost to make,
// hold and hand to GL as they are read.
void BM_LayoutOfParticleSystems(benchmark::State& state)
{
    const int systems = static_cast<int>(state.range(0));
    compareLayouts(state, lantern_test::particleSystemsDocument(systems, static_cast<int>(state.range(1))),
                   lantern_test::treeDocument(systems));
}

// TTF labels of that many characters in a box 2,000 wide, each at its own font size from 10 px
// up, against one such label at 12 px.
void BM_LayoutOfTTFLabelsAtManyFontSizes(benchmark::State& state)
{
    std::vector<float> sizes;
    for (int i = 0; i < state.range(0); ++i)
    {
        sizes.push_back(10.0f + static_cast<float>(i));
    }
    const std::string text = lantern_test::wordsOf('a', state.range(1));
    const std::vector<uint8_t> row = lantern_test::labelsAtFontSizesDocument(text, sizes, 2000);
    state.counters["document_KiB"] = static_cast<double>(row.size()) / 1024;
    compareLayouts(state, row, lantern_test::labelsAtFontSizesDocument(text, {12}, 2000));
}

const int kSpellings = 24;

// The name spelt the way-th way: "t.webp", "./t.webp", "././t.webp", ".//././t.webp", ...
std::vector<std::string> spellingsOf(const std::string& name, int count)
{
    std::vector<std::string> names;
    std::string prefix;
    for (int way = 0; way < count; ++way)
    {
        names.push_back(prefix + name);
        prefix += way % 3 == 2 ? ".//" : "./";
    }
    return names;
}

// A 4096 x 4096 picture of one colour in 17 bytes: 64 MiB once decoded.
std::string writePicture(const std::string& name)
{
    return write(name, image_test::oneColourWebpBytes(4096, 4096));
}

void BM_LayoutOfOnePictureNamedManyWays(benchmark::State& state)
{
    writePicture("t.webp");
    compareLayouts(state, lantern_test::spritesDocument(spellingsOf("t.webp", kSpellings)),
                   lantern_test::spritesDocument({"t.webp"}));
}

// 24 distinct pictures of 4096 x 4096, 17 bytes each: 1.5 GiB once decoded.
void BM_LayoutOfManyDistinctPictures(benchmark::State& state)
{
    std::vector<std::string> names;
    for (int i = 0; i < kSpellings; ++i)
    {
        names.push_back("p" + std::to_string(i) + ".webp");
        writePicture(names.back());
    }
    compareLayouts(state, lantern_test::spritesDocument(names), lantern_test::spritesDocument({names[0]}));
}

void BM_LayoutOfHugeLabelBoxes(benchmark::State& state)
{
    compareLayouts(state, lantern_test::boxedLabelsDocument(4, 8192), lantern_test::boxedLabelsDocument(4, 200));
}

void BM_LayoutOfALabelBoxSetTenTimes(benchmark::State& state)
{
    compareLayouts(state, lantern_test::changingBoxLabelDocument(10, 8192), lantern_test::changingBoxLabelDocument(1, 200));
}

// Labels of count copies of a text of glyphs glyphs each, against fifty labels of twenty.
void compareBitmapFontLayouts(benchmark::State& state, int count, int glyphs)
{
    smallPng("page.png", 16);
    write("glyphs.fnt", "common lineHeight=12\npage id=0 file=\"page.png\"\n"
                        "char id=65 x=0 y=0 width=8 height=10 xadvance=9\n");
    compareLayouts(state, lantern_test::bitmapFontLabelsDocument(count, "glyphs.fnt", std::string(glyphs, 'A')),
                   lantern_test::bitmapFontLabelsDocument(50, "glyphs.fnt", std::string(20, 'A')));
}

void BM_LayoutOfAThousandBitmapFontLabels(benchmark::State& state)
{
    compareBitmapFontLayouts(state, 1000, 800);
}

void BM_LayoutOfLongBitmapFontLabels(benchmark::State& state)
{
    compareBitmapFontLayouts(state, 250, 16000);
}

// One label made directly with the longest text one batch holds, as a script may.
void BM_BitmapFontLabelOfTheLongestText(benchmark::State& state)
{
    smallPng("page.png", 16);
    const std::string font = write("glyphs.fnt", "common lineHeight=12\npage id=0 file=\"page.png\"\n"
                                                 "char id=65 x=0 y=0 width=8 height=10 xadvance=9\n");
    compare(state, [&] { CCLabelBMFont::create(std::string(16384, 'A').c_str(), font.c_str()); },
            [&] { CCLabelBMFont::create(std::string(400, 'A').c_str(), font.c_str()); });
}

// Each setting lays out all 8,000 glyphs again, against one setting.
void BM_LayoutOfALongBitmapFontTextSetAgain(benchmark::State& state)
{
    smallPng("page.png", 16);
    write("glyphs.fnt", "common lineHeight=12\npage id=0 file=\"page.png\"\n"
                        "char id=65 x=0 y=0 width=8 height=10 xadvance=9\n");
    const std::string text(8000, 'A');
    compareLayouts(state, lantern_test::bitmapFontTextSetAgainDocument("glyphs.fnt", text, 11000),
                   lantern_test::bitmapFontTextSetAgainDocument("glyphs.fnt", text, 1));
}

// Each colour segment is a label node of its own, against fifty labels of two segments.
void BM_LayoutOfManyColourSegments(benchmark::State& state)
{
    compareLayouts(state, lantern_test::colourSegmentLabelsDocument(700, 7000),
                   lantern_test::colourSegmentLabelsDocument(50, 2));
}

// Four labels of 8,000 colour segments, within the node budget: each segment is a TTF label
// made, against fifty labels of two segments.
void BM_LayoutOfColourSegmentsOfTheNodeBudget(benchmark::State& state)
{
    compareLayouts(state, lantern_test::colourSegmentLabelsDocument(4, 8000),
                   lantern_test::colourSegmentLabelsDocument(50, 2));
}

// A button's title of range(0) characters and font, then range(1) sizes of its normal state
// (each followed by a label anchor when range(2)), which wait for the held title, against one
// size.
void BM_LayoutOfAButtonsSizesWaitingForItsTitle(benchmark::State& state)
{
    const int title = static_cast<int>(state.range(0));
    const bool anchored = state.range(2) != 0;
    compareLayouts(state, lantern_test::buttonWaitingSizesDocument(title, static_cast<int>(state.range(1)), anchored),
                   lantern_test::buttonWaitingSizesDocument(title, 1, false));
}

// Each setting renders the label again, laying out its whole text in its 8 x 8 box, against
// one setting.
void compareLabelChanges(benchmark::State& state, lantern_test::LabelChange change, int times)
{
    compareLayouts(state, lantern_test::labelChangedAgainDocument(change, 8000, times),
                   lantern_test::labelChangedAgainDocument(change, 8000, 1));
}

void BM_LayoutOfALongTTFTextSetAgain(benchmark::State& state)
{
    compareLabelChanges(state, lantern_test::LabelChange::Text, 9000);
}

void BM_LayoutOfALongTTFTextsFontSizeSetAgain(benchmark::State& state)
{
    compareLabelChanges(state, lantern_test::LabelChange::FontSize, 5000);
}

void BM_LayoutOfALongTTFTextsBoxSetAgain(benchmark::State& state)
{
    compareLabelChanges(state, lantern_test::LabelChange::Box, 4000);
}

// Two texts of 8,000 distinct ideographs set 30 times, in an 8 x 8 box and in a box
// 2,000 pixels wide, against one setting: each ideograph a glyph of the fallback font to
// load and lay out at each render.
void compareIdeographTexts(benchmark::State& state, float boxWidth, float boxHeight)
{
    const std::string first = lantern_test::utf8Characters(0x4E00, 8000);
    const std::string second = lantern_test::utf8Characters(0x4E00 + 8000, 8000);
    compareLayouts(state, lantern_test::labelTextsSetAgainDocument(first, second, boxWidth, boxHeight, 30),
                   lantern_test::labelTextsSetAgainDocument(first, second, boxWidth, boxHeight, 0));
}

void BM_LayoutOfLongIdeographTextsSetAgain(benchmark::State& state)
{
    compareIdeographTexts(state, 8, 8);
}

void BM_LayoutOfLongIdeographTextsSetAgainInAWideBox(benchmark::State& state)
{
    compareIdeographTexts(state, 2000, 0);
}

// One TTF label of 8,000 distinct ideographs made directly, as a script may, at 16 pixels: in
// an 8 x 8 box (only its first line drawn) and in a box 2,000 pixels wide (all of it). Each
// character is a fallback font's; the reference is as many Latin letters, in words.
void compareIdeographLabel(benchmark::State& state, float boxWidth, float boxHeight)
{
    const std::string row = lantern_test::utf8Characters(0x4E00, 8000);
    std::string reference;
    for (int i = 0; i < 8000; ++i)
    {
        reference += i % 8 == 7 ? ' ' : static_cast<char>('a' + i % 26);
    }
    const CCSize box(boxWidth, boxHeight);
    compare(state, [&] { CCLabelTTF::create(row.c_str(), "Helvetica", 16, box, kCCTextAlignmentLeft); },
            [&] { CCLabelTTF::create(reference.c_str(), "Helvetica", 16, box, kCCTextAlignmentLeft); });
}

void BM_TTFLabelOfDistinctIdeographs(benchmark::State& state)
{
    compareIdeographLabel(state, 8, 8);
}

void BM_TTFLabelOfDistinctIdeographsInAWideBox(benchmark::State& state)
{
    compareIdeographLabel(state, 2000, 0);
}

// A TTF label in a box 300 pixels wide, made directly: one letter followed by state.range(0)
// characters that continue its cluster, Arabic fathas (state.range(1) 0; 28,000 are 56 KB) or
// joiners after a Devanagari letter (1), against as many characters of vocalised Arabic words,
// a letter and its vowel at a time.
void BM_TTFLabelOfMarksOnOneLetter(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const bool joiners = state.range(1) != 0;
    std::string row = joiners ? "\u0915" : "\u0628";
    std::string reference;
    for (int i = 0; i < count; ++i)
    {
        row += joiners ? "\u200d" : "\u064e";
        reference += i % 10 == 9 ? " " : i % 2 ? "\u064e" : "\u0628";
    }
    const char* font = joiners ? "Lohit Devanagari" : "Helvetica";
    const CCSize box(300, 0);
    compare(state, [&] { CCLabelTTF::create(row.c_str(), font, 16, box, kCCTextAlignmentLeft); },
            [&] { CCLabelTTF::create(reference.c_str(), "Helvetica", 16, box, kCCTextAlignmentLeft); });
}

// A TTF label in a box 2,000 pixels wide, made directly: state.range(1) KB of the character
// drawing nothing, fifteen before each Hebrew and Latin letter, against as many characters of
// Hebrew words; the rows of 16 and 64 KB show its cost grows with its length alone.
void compareRunsOfAnUnseenCharacter(benchmark::State& state, char32_t unseen)
{
    const std::string character = lantern_test::utf8Of(unseen);
    const size_t bytes = static_cast<size_t>(state.range(1)) << 10;
    std::string row;
    std::string reference;
    while (row.size() < bytes)
    {
        for (int i = 0; i < 15; ++i)
        {
            row += character;
            reference += i % 5 == 4 ? " " : "\u05d1";
        }
        row += "\u05d0a ";
        reference += "\u05d0a ";
    }
    const CCSize box(2000, 0);
    compare(state, [&] { CCLabelTTF::create(row.c_str(), "Helvetica", 16, box, kCCTextAlignmentLeft); },
            [&] { CCLabelTTF::create(reference.c_str(), "Helvetica", 16, box, kCCTextAlignmentLeft); });
}

// One direction control: lantern_test::kDirectionControls[state.range(0)].
void BM_TTFLabelOfDirectionControls(benchmark::State& state)
{
    compareRunsOfAnUnseenCharacter(state, lantern_test::kDirectionControls[state.range(0)]);
}

// A paragraph separator that does not end a line: NEL, U+2029, a lone carriage return.
void BM_TTFLabelOfParagraphSeparators(benchmark::State& state)
{
    static const char32_t kSeparators[] = {0x0085, 0x2029, 0x000D};
    compareRunsOfAnUnseenCharacter(state, kSeparators[state.range(0)]);
}

// Forty fonts of 1.3 MiB holding one character each, as a machine with many fonts installed
// gives a text (52 MiB in all, within what the renderer holds), made fontconfig's fonts for
// the rows that render them and no others.
class ScopedFallbackFonts
{
public:
    ScopedFallbackFonts() : ScopedFallbackFonts("fallback-fonts", kCount, kBytesEach) {}
    ScopedFallbackFonts(const std::string& folder, int count, size_t bytesEach)
        : m_folder(fixtureFolder() + "/" + folder)
        , m_fonts(m_folder, count, bytesEach)
        , m_previous(std::getenv("FONTCONFIG_FILE") ? std::getenv("FONTCONFIG_FILE") : "")
    {
        m_fonts.use();
    }
    ~ScopedFallbackFonts()
    {
        if (m_previous.empty())
        {
            unsetenv("FONTCONFIG_FILE");
            return;
        }
        setenv("FONTCONFIG_FILE", m_previous.c_str(), 1);
    }
    bool written() const { return m_fonts.written(); }
    // A label's text of one character from each font, between words of its own (134 bytes).
    std::string labelText() const { return "Score " + m_fonts.text() + " lives 3"; }
    // Writes a font of its own among them, named after its file; whether it could.
    bool add(const std::string& name, const std::vector<uint8_t>& font) const
    {
        const std::string path = m_folder + "/fonts/" + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(font.data()),
                                                    static_cast<std::streamsize>(font.size()));
        return static_cast<bool>(std::ifstream(path));
    }

private:
    static const int kCount = 40;
    static const size_t kBytesEach = 1300u << 10;
    std::string m_folder;
    lantern_test::FallbackFonts m_fonts;
    std::string m_previous;
};

// The label of forty fallback fonts made 60 times, as a script may, each render opening its
// forty faces, against the same label made once.
void BM_TTFLabelOfFortyFallbackFontsMadeAgain(benchmark::State& state)
{
    const ScopedFallbackFonts fonts;
    if (!fonts.written())
    {
        state.SkipWithError("the fonts could not be written");
        return;
    }
    const std::string text = fonts.labelText();
    auto make = [&text](int times) {
        for (int i = 0; i < times; ++i)
        {
            CCLabelTTF::create(text.c_str(), "Helvetica", 16);
        }
    };
    compare(state, [&] { make(60); }, [&] { make(1); });
}

// A layout of that label whose font size is set 20 times, alternating between two, each
// render opening its forty faces again, against the label at one size.
void BM_LayoutOfAFortyFallbackFontLabelsSizeSetAgain(benchmark::State& state)
{
    const ScopedFallbackFonts fonts;
    if (!fonts.written())
    {
        state.SkipWithError("the fonts could not be written");
        return;
    }
    std::vector<float> sizes;
    for (int i = 0; i < 20; ++i)
    {
        sizes.push_back(i % 2 ? 13.0f : 12.0f);
    }
    compareLayouts(state, lantern_test::labelFontSizesDocument(fonts.labelText(), sizes),
                   lantern_test::labelFontSizesDocument(fonts.labelText(), {}));
}

// A TTF label of 8,000 characters (words of Latin letters, in a box 2,000 pixels wide, all of
// it drawn) in a font file of a few KB naming itself the label's font whose hinting costs what
// no honest font's does, against the same label in the same font hinted as honest fonts are.
void compareFontLabels(benchmark::State& state, const lantern_test::TrueTypeExtras& hostile)
{
    // No fallback fonts: the two fonts alone join fontconfig's, named after their files.
    const ScopedFallbackFonts fonts("label-fonts", 0, 0);
    if (!fonts.add("hostile.ttf", lantern_test::trueTypeFont(0x20, 0x7E, hostile))
        || !fonts.add("honest.ttf", lantern_test::trueTypeFont(0x20, 0x7E, lantern_test::hintingAsking(64))))
    {
        state.SkipWithError("the fonts could not be written");
        return;
    }
    std::string text;
    for (int i = 0; i < 8000; ++i)
    {
        text += i % 8 == 7 ? ' ' : static_cast<char>(i % 3 == 2 ? '~' : 'a' + i % 26);
    }
    const CCSize box(2000, 0);
    compare(state, [&] { CCLabelTTF::create(text.c_str(), "hostile.ttf", 16, box, kCCTextAlignmentLeft); },
            [&] { CCLabelTTF::create(text.c_str(), "honest.ttf", 16, box, kCCTextAlignmentLeft); });
}

// Its maxp asks for 43,520 of each hinting field (as the fuzzer's font did): FreeType allocated
// and cleared some 2 MB at each hinted load.
void BM_TTFLabelInAFontAskingForHugeHinting(benchmark::State& state)
{
    compareFontLabels(state, lantern_test::hintingAsking(43520));
}

// Its functions call each other so that each glyph's program runs a million instructions,
// until FreeType stops it.
void BM_TTFLabelInAFontWhoseHintingRunsLong(benchmark::State& state)
{
    compareFontLabels(state, lantern_test::hintingRunningLong());
}

// Its '~' is made of 64 parts of 64 parts, four levels deep, each loaded as often as named.
void BM_TTFLabelInAFontOfAGlyphOfTooManyParts(benchmark::State& state)
{
    lantern_test::TrueTypeExtras nested;
    nested.fanOut = 64;
    nested.levels = 4;
    compareFontLabels(state, nested);
}

// Each frame slices a nine-slice sprite anew: 10,000 settings (50 KB), against one.
void BM_LayoutOfANineSliceFrameSetAgain(benchmark::State& state)
{
    smallPng("panel.png", 16);
    compareLayouts(state, lantern_test::frameSetAgainDocument("CCScale9Sprite", "spriteFrame", "panel.png", 10000),
                   lantern_test::frameSetAgainDocument("CCScale9Sprite", "spriteFrame", "panel.png", 1));
}

// The read and the first frames of the timeline it starts, its root on stage: the first
// shows each sequence's start, the second applies every keyframe at time 0.
void readLayoutAndPlayAFrame(const char* name)
{
    CCBProxy* proxy = CCBProxy::create();
    CCNode* root = proxy->readCCBFromFile(name);
    if (!root)
    {
        return;
    }
    root->onEnter();
    for (int frame = 0; frame < 2; ++frame)
    {
        CCDirector::sharedDirector()->getScheduler()->update(static_cast<float>(lantern_bench::kFixedDt));
    }
    root->onExit();
}

// As many textured systems of 16,384 particles as the budget holds (and, argument 1, one more,
// refused), each emitting all of them in its first frame, read and played two frames: what
// they hold once played, the driver's copies included, and the time of touching it first.
void BM_LayoutOfParticleSystemsTheBudgetHolds(benchmark::State& state)
{
    const unsigned long long perSystem =
        extension::CCBReader::kParticleSystemMadeBytes +
        (CCParticleSystem::kMaxParticles + CCParticleSystem::kDefaultParticles) * extension::CCBReader::kParticleCostBytes;
    const int systems = static_cast<int>(extension::CCBReader::kMaxNodeCostBytes / perSystem + state.range(0));
    state.counters["systems"] = systems;
    smallPng("dot.png", 16);
    const std::vector<uint8_t> row =
        lantern_test::fillingParticleSystemsDocument(systems, CCParticleSystem::kMaxParticles, "dot.png");
    const std::vector<uint8_t> reference = lantern_test::treeDocument(systems);
    write("row.ccbi", Bytes(row.begin(), row.end()));
    write("reference.ccbi", Bytes(reference.begin(), reference.end()));
    compare(state, [] { readLayoutAndPlayAFrame("row.ccbi"); }, [] { readLayoutAndPlayAFrame("reference.ccbi"); });
}

// An 8,000-glyph label whose timeline of the property has that many keyframes at time 0, each
// touching every glyph in the first frame, against one of 100 keyframes a frame apart.
void compareGlyphTimelines(benchmark::State& state, const char* property, int keyframes)
{
    smallPng("page.png", 16);
    write("glyphs.fnt", "common lineHeight=12\npage id=0 file=\"page.png\"\n"
                        "char id=65 x=0 y=0 width=8 height=10 xadvance=9\n");
    const std::string text(8000, 'A');
    const std::vector<uint8_t> row = lantern_test::bitmapFontTimelineDocument("glyphs.fnt", text, property, keyframes, 0);
    const std::vector<uint8_t> reference =
        lantern_test::bitmapFontTimelineDocument("glyphs.fnt", std::string(20, 'A'), property, 100, 1.0f / 60);
    write("row.ccbi", Bytes(row.begin(), row.end()));
    write("reference.ccbi", Bytes(reference.begin(), reference.end()));
    compare(state, [] { readLayoutAndPlayAFrame("row.ccbi"); }, [] { readLayoutAndPlayAFrame("reference.ccbi"); });
}

void BM_LayoutOfAGlyphColourTimelineAtTimeZero(benchmark::State& state)
{
    compareGlyphTimelines(state, "color", 11000);
}

void BM_LayoutOfAGlyphOpacityTimelineAtTimeZero(benchmark::State& state)
{
    compareGlyphTimelines(state, "opacity", 18000);
}

// A scale lays a bitmap-font label out again along each axis.
void BM_LayoutOfAGlyphScaleTimelineAtTimeZero(benchmark::State& state)
{
    compareGlyphTimelines(state, "scale", 11000);
}

// Each larger count allocates and clears the buffers again: 8,000 settings growing by two
// particles (56 KB), against one setting of the last count.
void BM_LayoutOfAParticleCountGrownAgain(benchmark::State& state)
{
    compareLayouts(state, lantern_test::growingParticlesDocument(8000, 2), lantern_test::growingParticlesDocument(1, 16000));
}

std::string mapOf(const std::string& name, int layers, int side)
{
    std::string body = lantern_test::tmxTileset(1, "t", 8, 8, "tiles.png");
    for (int i = 0; i < layers; ++i)
    {
        body += lantern_test::tmxLayer("l" + std::to_string(i), side, side,
                                       std::vector<uint32_t>(static_cast<size_t>(side) * side, 1), "zlib");
    }
    return write(name, lantern_test::tmxMap("orthogonal", side, side, 8, 8, body));
}

void BM_MapOfManyFullLayers(benchmark::State& state)
{
    smallPng("tiles.png", 32);
    const std::string row = mapOf("layers.tmx", 250, 128);
    const std::string reference = mapOf("reference.tmx", 4, 64);
    compare(state, [&] { CCTMXTiledMap::create(row.c_str()); },
            [&] { CCTMXTiledMap::create(reference.c_str()); });
}

// Maps of about 63 KiB naming one TSX file of about 64 KiB some 1,400 times, each naming
// a GID range of its own; the file's inner elements decide what each reading makes.
void compareFannedOutMaps(benchmark::State& state, const std::string& inner, int namings = 1400)
{
    smallPng("tiles.png", 32);
    write("fan.tsx", lantern_test::tsxDocument("fan", 8, 8, "tiles.png", inner));
    const std::string row = write("fan.tmx", lantern_test::tmxNamingOneFile("fan.tsx", namings, 4096));
    // An honest map: two files of a tile property each, two full 64 x 64 layers, one on each.
    const std::string property = "<tile id=\"1\"><properties><property name=\"solid\" value=\"1\"/></properties></tile>";
    write("ground.tsx", lantern_test::tsxDocument("ground", 8, 8, "tiles.png", property));
    write("walls.tsx", lantern_test::tsxDocument("walls", 8, 8, "tiles.png", property));
    const std::string body = lantern_test::tmxExternalTileset(1, "ground.tsx") +
                             lantern_test::tmxExternalTileset(17, "walls.tsx") +
                             lantern_test::tmxLayer("ground", 64, 64, std::vector<uint32_t>(64 * 64, 2), "zlib") +
                             lantern_test::tmxLayer("walls", 64, 64, std::vector<uint32_t>(64 * 64, 18), "zlib");
    const std::string reference = write("reference.tmx", lantern_test::tmxMap("orthogonal", 64, 64, 8, 8, body));
    compare(state, [&] { CCTMXTiledMap::create(row.c_str()); },
            [&] { CCTMXTiledMap::create(reference.c_str()); });
}

std::string numberedTiles(size_t maxBytes)
{
    std::string tiles;
    for (int id = 0;; ++id)
    {
        const std::string tile = "<tile id=\"" + std::to_string(id) + "\"/>";
        if (tiles.size() + tile.size() > maxBytes)
        {
            return tiles;
        }
        tiles += tile;
    }
}

void BM_MapNamingOneFileOfTilesManyTimes(benchmark::State& state)
{
    compareFannedOutMaps(state, numberedTiles(64000));
}

void BM_MapNamingOneFileOfTilesetsManyTimes(benchmark::State& state)
{
    const std::string tileset = "<tileset tilewidth=\"8\" tileheight=\"8\"/>";
    compareFannedOutMaps(state, lantern_test::repeated(tileset, 64000 / tileset.size()));
}

void BM_MapNamingOneFileOfObjectsManyTimes(benchmark::State& state)
{
    compareFannedOutMaps(state, "<objectgroup>" + lantern_test::repeated("<object/>", 64000 / 9) + "</objectgroup>");
}

// A file of one-tile layers: each naming adds some 700 layers of one tile to draw. Named
// 1,400 times it passes the tiles a map may draw; named 46 times it makes as many layers
// as that budget holds.
void BM_MapNamingOneFileOfLayersManyTimes(benchmark::State& state)
{
    const std::string layer = lantern_test::tmxLayer("l", 1, 1, {1});
    compareFannedOutMaps(state, lantern_test::repeated(layer, 64000 / layer.size()),
                         static_cast<int>(state.range(0)));
}

void BM_BitmapFontOfHugeLineHeight(benchmark::State& state)
{
    smallPng("page.png", 16);
    const std::string glyph = "page id=0 file=\"page.png\"\nchar id=65 x=0 y=0 width=8 height=10 xadvance=9\n";
    const std::string row = write("huge.fnt", "common lineHeight=2147483647\n" + glyph);
    const std::string reference = write("reference.fnt", "common lineHeight=12\n" + glyph);
    compare(state, [&] { CCLabelBMFont::create("A\nA", row.c_str()); },
            [&] { CCLabelBMFont::create("A\nA", reference.c_str()); });
}

// One tileset and one one-tile layer for each name of the picture.
std::string mapOfPictures(const std::string& name, const std::vector<std::string>& pictures)
{
    const unsigned int tilesPerPicture = (4096 / 8) * (4096 / 8);
    std::string body;
    for (size_t i = 0; i < pictures.size(); ++i)
    {
        const unsigned int firstGid = 1 + static_cast<unsigned int>(i) * tilesPerPicture;
        body += lantern_test::tmxTileset(firstGid, "t" + std::to_string(i), 8, 8, pictures[i]);
    }
    for (size_t i = 0; i < pictures.size(); ++i)
    {
        const uint32_t gid = 1 + static_cast<uint32_t>(i) * tilesPerPicture;
        body += lantern_test::tmxLayer("l" + std::to_string(i), 1, 1, {gid}, "zlib");
    }
    return write(name, lantern_test::tmxMap("orthogonal", 1, 1, 8, 8, body));
}

void BM_MapOfOnePictureNamedManyWays(benchmark::State& state)
{
    writePicture("t.webp");
    const std::string row = mapOfPictures("spellings.tmx", spellingsOf("t.webp", kSpellings));
    const std::string reference = mapOfPictures("reference-spelling.tmx", {"t.webp"});
    compare(state, [&] { CCTMXTiledMap::create(row.c_str()); }, [&] { CCTMXTiledMap::create(reference.c_str()); });
}

// A sound effect of three minutes of stereo silence: 31 MB once decoded, a few KB as FLAC.
void BM_EffectNamedManyWays(benchmark::State& state)
{
    if (!lantern_test::writeTone(fixtureFolder() + "/quiet.flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100, 180, 440, 0}))
    {
        state.SkipWithError("no FLAC writer");
        return;
    }
    auto preload = [](int ways) {
        setenv("ALSOFT_DRIVERS", "null", 1);
        for (const std::string& name : spellingsOf("quiet.flac", ways))
        {
            LanternAudio::SimpleAudioEngine::sharedEngine()->preloadEffect(name.c_str());
        }
    };
    compare(state, [&] { preload(kSpellings); }, [&] { preload(1); });
}

// A zip archive as the file utilities read an entry: minizip goes through the directory.
std::string zipOf(const char* name, bool claimsExtra)
{
    // One stored entry "a" holding "x", its directory record claiming 64 KiB of extra field
    // and of comment past the end of the file when asked.
    Bytes zip = {'P', 'K', 3, 4, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x83, 0x16, 0xDC, 0x8C, 1, 0, 0, 0, 1, 0, 0, 0,
                 1, 0, 0, 0, 'a', 'x'};
    const Bytes record = {'P', 'K', 1, 2, 20, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x83, 0x16, 0xDC, 0x8C, 1, 0, 0, 0,
                          1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'a'};
    const size_t directoryAt = zip.size();
    zip.insert(zip.end(), record.begin(), record.end());
    if (claimsExtra)
    {
        zip[directoryAt + 30] = zip[directoryAt + 31] = zip[directoryAt + 32] = zip[directoryAt + 33] = 0xFF;
    }
    const Bytes end = {'P', 'K', 5, 6, 0, 0, 0, 0, 1, 0, 1, 0, static_cast<unsigned char>(record.size()), 0, 0, 0,
                       static_cast<unsigned char>(directoryAt), 0, 0, 0, 0, 0};
    zip.insert(zip.end(), end.begin(), end.end());
    return write(name, zip);
}

void BM_ZipDirectoryClaimingExtraFields(benchmark::State& state)
{
    const std::string row = zipOf("extra.zip", true);
    const std::string reference = zipOf("reference.zip", false);
    auto read = [](const std::string& path) {
        unsigned long size = 0;
        delete[] CCFileUtils::sharedFileUtils()->getFileDataFromZip(path.c_str(), "a", &size);
    };
    compare(state, [&] { read(row); }, [&] { read(reference); });
}

void loadEffect(const std::string& path)
{
    ALsizei size = 0;
    ALenum format = 0;
    ALsizei rate = 0;
    delete[] LanternAudio::CDGetOpenALAudioData(path, &size, &format, &rate);
}

void BM_SoundClaimingEightMillionFrames(benchmark::State& state)
{
    const std::string row = fixtureFolder() + "/claims.flac";
    const std::string reference = fixtureFolder() + "/reference.flac";
    if (!lantern_test::writeClaimingFlac(row, 800, 8u * 1024 * 1024) || !lantern_test::writeClaimingFlac(reference, 800, 800))
    {
        state.SkipWithError("no FLAC writer");
        return;
    }
    compare(state, [&] { loadEffect(row); }, [&] { loadEffect(reference); });
}

// The file loaded as an effect and opened as music.
void loadAsEffectAndMusic(const std::string& path)
{
    loadEffect(path);
    LanternAudio::CDStreamDecoder music;
    std::string error;
    music.open(path, &error);
}

// 1 MiB of MPEG frame headers of every kind in a generator's order, 4 bytes apart, behind 4
// zero bytes: the search for frames behind bytes before them tries each as a start, beside the
// reference FLAC effect.
void BM_SoundOfMpegHeadersAgreeingInNoRun(benchmark::State& state)
{
    Bytes row(4, 0);  // which libsndfile takes for no format
    uint32_t noise = 7;
    while (row.size() < 1024 * 1024)
    {
        noise = noise * 1664525u + 1013904223u;
        const unsigned char version = (noise >> 8) % 2 ? 0x18 : 0x10;  // MPEG-1 or MPEG-2
        const unsigned char layer = static_cast<unsigned char>(((noise >> 10) % 3 + 1) << 1);
        const unsigned char bitrate = static_cast<unsigned char>(((noise >> 13) % 2 ? 0 : 0x90));
        const unsigned char rate = static_cast<unsigned char>(((noise >> 15) % 3) << 2);
        const unsigned char mode = static_cast<unsigned char>(((noise >> 17) % 4) << 6);
        const unsigned char header[] = {0xFF, static_cast<unsigned char>(0xE0 | version | layer | 1),
                                        static_cast<unsigned char>(bitrate | rate), mode};
        row.insert(row.end(), header, header + 4);
    }
    const std::string rowPath = write("headers.mp3", row);
    const std::string reference = fixtureFolder() + "/reference.flac";
    if (!lantern_test::writeClaimingFlac(reference, 800, 800))
    {
        state.SkipWithError("no FLAC writer");
        return;
    }
    compare(state, [&] { loadEffect(rowPath); }, [&] { loadEffect(reference); });
}

// Free-format Layer III headers 4 bytes apart, too close to hold a frame, to 1 or 4 MiB,
// behind 4 zero bytes or from the first byte, loaded as an effect and opened as music, beside
// an honest MP3 of 1 s loaded and opened alike. A decoder refuses each header and looks on
// from the next.
void BM_SoundOfFreeFormatHeadersTooClose(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0)) << 20;
    const Bytes before(static_cast<size_t>(state.range(1)), 0);
    const Bytes row = lantern_test::repeatedTo(before, {0xFF, 0xFB, 0x00, 0x44}, size);
    const std::string rowPath = write("crowded.mp3", row);
    const std::string reference = fixtureFolder() + "/reference.mp3";
    if (!lantern_test::writeTone(reference, {SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100, 1.0}))
    {
        state.SkipWithError("no MP3 writer");
        return;
    }
    compare(state, [&] { loadAsEffectAndMusic(rowPath); }, [&] { loadAsEffectAndMusic(reference); });
}

// Each Vorbis row is loaded as an effect and opened as music, beside an honest short Vorbis effect.
void compareVorbis(benchmark::State& state, const Bytes& row)
{
    const std::string rowPath = write("row.ogg", row);
    const std::string reference = fixtureFolder() + "/reference.ogg";
    if (!lantern_test::writeFloats(reference, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 8000,
                                   lantern_test::pluckedStrings(1, 8000, 0.1, 0.9f)))
    {
        state.SkipWithError("no Vorbis writer");
        return;
    }
    compare(state, [&] { loadAsEffectAndMusic(rowPath); }, [&] { loadAsEffectAndMusic(reference); });
}

void BM_VorbisBookOf8388607Entries(benchmark::State& state)
{
    compareVorbis(state, lantern_test::stackOverflowingVorbis());
}

void BM_VorbisOf255HugeBooksCut(benchmark::State& state)
{
    compareVorbis(state, lantern_test::gigabyteVorbis());
}

void BM_VorbisBooksAtTheBounds(benchmark::State& state)
{
    compareVorbis(state, lantern_test::vorbisHeaders(std::vector<lantern_test::Codebook>(4, lantern_test::Codebook{65536}), true));
}

// Behind an ID3 tag holding the header of an Ogg page whose body is the real pages: a walk
// from the start takes that one page, where libsndfile skips the tag and finds the rest.
lantern_test::Bytes behindPageInATag(const lantern_test::Bytes& ogg)
{
    return lantern_test::behindId3Tag(lantern_test::oggPageHeaderOver(ogg), ogg);
}

void BM_VorbisBookOf8388607EntriesBehindATag(benchmark::State& state)
{
    compareVorbis(state, behindPageInATag(lantern_test::stackOverflowingVorbis()));
}

void BM_VorbisOf255HugeBooksBehindATag(benchmark::State& state)
{
    compareVorbis(state, behindPageInATag(lantern_test::gigabyteVorbis()));
}

// Behind 17 ID3v2 tags, where the tag walk once stopped at 16 and let the file on to
// libsndfile, which skips any number.
void BM_VorbisBookOf8388607EntriesBehind17Tags(benchmark::State& state)
{
    compareVorbis(state, lantern_test::behindTags(17, lantern_test::stackOverflowingVorbis()));
}

void BM_VorbisOf255HugeBooksBehind17Tags(benchmark::State& state)
{
    compareVorbis(state, lantern_test::behindTags(17, lantern_test::gigabyteVorbis()));
}

void BM_FlacClaimingMetadataBehind17Tags(benchmark::State& state)
{
    const std::string claiming = fixtureFolder() + "/claims-metadata.flac";
    const std::string reference = fixtureFolder() + "/reference.flac";
    if (!lantern_test::writeClaimingFlac(claiming, 800, 800) || !lantern_test::claimFlacMetadata(claiming, 16282632) ||
        !lantern_test::writeClaimingFlac(reference, 800, 800))
    {
        state.SkipWithError("no FLAC writer");
        return;
    }
    const std::string row = write("claims-behind-tags.flac", lantern_test::behindTags(17, lantern_test::readSoundBytes(claiming)));
    compare(state, [&] { loadEffect(row); }, [&] { loadEffect(reference); });
}

// 64 KiB of ten-byte tags before an honest effect: the walk past them, beside the bare effect.
void BM_EffectBehindManyTags(benchmark::State& state)
{
    const std::string reference = fixtureFolder() + "/bare.wav";
    if (!lantern_test::writeTone(reference, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 0.1}))
    {
        state.SkipWithError("no WAV writer");
        return;
    }
    const Bytes emptyTag = lantern_test::id3v2Tag(3, {});
    Bytes tagged;
    for (int i = 0; i < 6553; ++i)
    {
        tagged.insert(tagged.end(), emptyTag.begin(), emptyTag.end());
    }
    const std::string row = write("tagged.wav", lantern_test::followedBy(tagged, lantern_test::readSoundBytes(reference)));
    compare(state, [&] { loadEffect(row); }, [&] { loadEffect(reference); });
}

// Opening a 200 s track whose length is not written (35 MB decoded), beside the same track
// with its length written: once sized by reading it, within an effect's cap, and refused.
void BM_MusicOfUnwrittenLength(benchmark::State& state)
{
    const std::string row = fixtureFolder() + "/unwritten.flac";
    const std::string reference = fixtureFolder() + "/written.flac";
    const lantern_test::Tone track{SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100, 200, 440, 0.3};
    if (!lantern_test::writeTone(reference, track) || !lantern_test::writeTone(row, track) ||
        !lantern_test::setFlacTotalFrames(row, 0))
    {
        state.SkipWithError("no FLAC writer");
        return;
    }
    auto open = [](const std::string& path) {
        LanternAudio::CDStreamDecoder music;
        std::string error;
        music.open(path, &error);
    };
    compare(state, [&] { open(row); }, [&] { open(reference); });
}

// libsndfile's own decode of a file to 16 bits: into one block of all its frames, as a
// program takes a file whole, or chunk by chunk into one small buffer, the decode alone.
void sndfileDecode(const std::string& path, bool whole)
{
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
    {
        return;
    }
    const sf_count_t chunk = 4096;
    std::vector<short> buffer(static_cast<size_t>(whole ? info.frames : chunk) * info.channels);
    if (whole)
    {
        sf_readf_short(file, buffer.data(), info.frames);
    }
    while (!whole && sf_readf_short(file, buffer.data(), chunk) > 0)
    {
    }
    sf_close(file);
}

// A small effect as the client loads it (its decoder alone, and preloaded through the facade,
// which hands the samples to OpenAL), beside libsndfile's own decode of the same bytes; the
// ratios are of CPU time.
void compareEffectDecode(benchmark::State& state, const lantern_test::Bytes& bytes)
{
    const std::string path = write("effect.ogg", bytes);
    const std::function<void()> reads[] = {
        [&] { loadEffect(path); },
        [&] {
            setenv("ALSOFT_DRIVERS", "null", 1);
            LanternAudio::SimpleAudioEngine::sharedEngine()->preloadEffect(path.c_str());
        },
        [&] { sndfileDecode(path, true); },
        [&] { sndfileDecode(path, false); },
    };
    const char* const names[] = {"load", "preload", "sndfile_whole", "sndfile_chunked"};
    Cost totals[4];
    for (auto _ : state)
    {
        for (int i = 0; i < 4; ++i)
        {
            Cost cost;
            if (!measure(reads[i], cost))
            {
                state.SkipWithError("a child failed");
                return;
            }
            totals[i].seconds += cost.seconds;
            totals[i].cpuSeconds += cost.cpuSeconds;
            totals[i].mebibytes += cost.mebibytes;
        }
        state.SetIterationTime(totals[0].seconds);
    }
    const double n = static_cast<double>(state.iterations());
    for (int i = 0; i < 4; ++i)
    {
        state.counters[std::string(names[i]) + "_cpu_ms"] = 1000 * totals[i].cpuSeconds / n;
        state.counters[std::string(names[i]) + "_MiB"] = totals[i].mebibytes / n;
    }
    const auto ratio = [&](int a, int b) { return totals[b].cpuSeconds > 0 ? totals[a].cpuSeconds / totals[b].cpuSeconds : 0; };
    state.counters["load_x_whole"] = ratio(0, 2);
    state.counters["load_x_chunked"] = ratio(0, 3);
    state.counters["preload_x_whole"] = ratio(1, 2);
}

void BM_EffectOfOneByteVorbisPackets(benchmark::State& state)
{
    compareEffectDecode(state, lantern_test::silentVorbisPackets(2040));
}

void BM_EffectOfEmptyOpusPackets(benchmark::State& state)
{
    compareEffectDecode(state, lantern_test::emptyOpusPackets(1456));
}

// Reads the layout, puts it on stage and runs its timelines for the frames.
void playLayout(const char* name, int frames)
{
    setenv("ALSOFT_DRIVERS", "null", 1);
    CCNode* root = CCBProxy::create()->readCCBFromFile(name);
    if (!root)
    {
        return;
    }
    root->onEnter();
    for (int i = 0; i < frames; ++i)
    {
        CCDirector::sharedDirector()->getScheduler()->update(static_cast<float>(lantern_bench::kFixedDt));
    }
    root->onExit();
}

// Sixteen distinct effects, each decoding to just under an effect's cap, beside three honest
// ones of half a second.
void BM_LayoutPlayingManyEffects(benchmark::State& state)
{
    const lantern_test::Bytes opus = lantern_test::emptyOpusPackets(1456);
    std::vector<std::string> effects;
    for (int i = 0; i < 16; ++i)
    {
        effects.push_back("e" + std::to_string(i) + ".opus");
        write(effects.back(), opus);
    }
    std::vector<std::string> honest;
    for (int i = 0; i < 3; ++i)
    {
        honest.push_back("honest" + std::to_string(i) + ".ogg");
        lantern_test::writeFloats(fixtureFolder() + "/" + honest.back(), SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100,
                                  lantern_test::pluckedStrings(2, 44100, 0.5, 0.8f));
    }
    const std::vector<uint8_t> row = lantern_test::effectsDocument(effects, 0);
    const std::vector<uint8_t> reference = lantern_test::effectsDocument(honest, 0);
    write("effects.ccbi", Bytes(row.begin(), row.end()));
    write("honest-effects.ccbi", Bytes(reference.begin(), reference.end()));
    compare(state, [] { playLayout("effects.ccbi", 3); }, [] { playLayout("honest-effects.ccbi", 3); });
}

}

BENCHMARK(BM_EmptyRead)->UseManualTime()->Iterations(3);
BENCHMARK(BM_PngTextChunkClaimingTwoGiB)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LosslessWebpOfOneColour)->UseManualTime()->Iterations(3);
BENCHMARK(BM_JpegOfAThousandEmptyScans)->UseManualTime()->Iterations(3);
BENCHMARK(BM_TiffOfJpegTilesSharingScans)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ParticleListEmbeddingTheTiff)->UseManualTime()->Iterations(3);
BENCHMARK(BM_TiffOfAJbigPlane)->UseManualTime()->Iterations(3);
BENCHMARK(BM_TiffOfAProgressiveFrameTallerThanItsStrip)->Arg(1)->Arg(2)->Arg(6)->UseManualTime()->Iterations(3);
BENCHMARK(BM_PropertyListOfSharedReferences)->UseManualTime()->Iterations(3);
BENCHMARK(BM_InfoPlistOfSharedReferences)->UseManualTime()->Iterations(3);
BENCHMARK(BM_PropertyListOfOneArrayOfSharedReferences)->UseManualTime()->Iterations(3);
BENCHMARK(BM_PropertyListOfOneLongTextSharedByAllItsReferences)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LayoutOfPlaceholders)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LayoutOfParticleSystemsPlacedAgain)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LayoutOfParticleSystems)
    ->Args({14, 16384})
    ->Args({150, 1000})
    ->Args({400, 0})
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_LayoutOfParticleSystemsTheBudgetHolds)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LayoutOfTTFLabelsAtManyFontSizes)->Args({240, 40})->Args({240, 8000})->UseManualTime()->Iterations(3);
BENCHMARK(BM_LayoutOfOnePictureNamedManyWays)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LayoutOfManyDistinctPictures)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LayoutOfHugeLabelBoxes)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LayoutOfALabelBoxSetTenTimes)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LayoutOfAThousandBitmapFontLabels)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LayoutOfLongBitmapFontLabels)->UseManualTime()->Iterations(3);
BENCHMARK(BM_BitmapFontLabelOfTheLongestText)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LayoutOfALongBitmapFontTextSetAgain)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LayoutOfManyColourSegments)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LayoutOfColourSegmentsOfTheNodeBudget)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LayoutOfAButtonsSizesWaitingForItsTitle)
    ->Args({1000, 300, 0})
    ->Args({3000, 3000, 0})
    ->Args({2000, 90, 1})
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK(BM_LayoutOfALongTTFTextSetAgain)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LayoutOfALongTTFTextsFontSizeSetAgain)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LayoutOfALongTTFTextsBoxSetAgain)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LayoutOfLongIdeographTextsSetAgain)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LayoutOfLongIdeographTextsSetAgainInAWideBox)->UseManualTime()->Iterations(3);
BENCHMARK(BM_TTFLabelOfDistinctIdeographs)->UseManualTime()->Iterations(3);
BENCHMARK(BM_TTFLabelOfDistinctIdeographsInAWideBox)->UseManualTime()->Iterations(3);
BENCHMARK(BM_TTFLabelOfMarksOnOneLetter)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({28000, 0})
    ->Args({28000, 1})
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_TTFLabelOfDirectionControls)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8}, {16, 64}})
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_TTFLabelOfParagraphSeparators)
    ->ArgsProduct({{0, 1, 2}, {16, 64}})
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_TTFLabelOfFortyFallbackFontsMadeAgain)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LayoutOfAFortyFallbackFontLabelsSizeSetAgain)->UseManualTime()->Iterations(3);
BENCHMARK(BM_TTFLabelInAFontAskingForHugeHinting)->UseManualTime()->Iterations(3);
BENCHMARK(BM_TTFLabelInAFontWhoseHintingRunsLong)->UseManualTime()->Iterations(3);
BENCHMARK(BM_TTFLabelInAFontOfAGlyphOfTooManyParts)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LayoutOfAGlyphColourTimelineAtTimeZero)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LayoutOfAGlyphOpacityTimelineAtTimeZero)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LayoutOfAGlyphScaleTimelineAtTimeZero)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LayoutOfAParticleCountGrownAgain)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LayoutOfANineSliceFrameSetAgain)->UseManualTime()->Iterations(3);
BENCHMARK(BM_MapOfManyFullLayers)->UseManualTime()->Iterations(3);
BENCHMARK(BM_MapNamingOneFileOfTilesManyTimes)->UseManualTime()->Iterations(3);
BENCHMARK(BM_MapNamingOneFileOfTilesetsManyTimes)->UseManualTime()->Iterations(3);
BENCHMARK(BM_MapNamingOneFileOfObjectsManyTimes)->UseManualTime()->Iterations(3);
BENCHMARK(BM_MapNamingOneFileOfLayersManyTimes)->Arg(1400)->Arg(46)->UseManualTime()->Iterations(3);
BENCHMARK(BM_BitmapFontOfHugeLineHeight)->UseManualTime()->Iterations(3);
BENCHMARK(BM_MapOfOnePictureNamedManyWays)->UseManualTime()->Iterations(3);
BENCHMARK(BM_EffectNamedManyWays)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ZipDirectoryClaimingExtraFields)->UseManualTime()->Iterations(3);
BENCHMARK(BM_SoundClaimingEightMillionFrames)->UseManualTime()->Iterations(3);
BENCHMARK(BM_SoundOfMpegHeadersAgreeingInNoRun)->UseManualTime()->Iterations(3);
BENCHMARK(BM_SoundOfFreeFormatHeadersTooClose)->ArgsProduct({{1, 4}, {4, 0}})->UseManualTime()->Iterations(3);
BENCHMARK(BM_VorbisBookOf8388607Entries)->UseManualTime()->Iterations(3);
BENCHMARK(BM_VorbisOf255HugeBooksCut)->UseManualTime()->Iterations(3);
BENCHMARK(BM_VorbisBooksAtTheBounds)->UseManualTime()->Iterations(3);
BENCHMARK(BM_VorbisBookOf8388607EntriesBehindATag)->UseManualTime()->Iterations(3);
BENCHMARK(BM_VorbisOf255HugeBooksBehindATag)->UseManualTime()->Iterations(3);
BENCHMARK(BM_VorbisBookOf8388607EntriesBehind17Tags)->UseManualTime()->Iterations(3);
BENCHMARK(BM_VorbisOf255HugeBooksBehind17Tags)->UseManualTime()->Iterations(3);
BENCHMARK(BM_FlacClaimingMetadataBehind17Tags)->UseManualTime()->Iterations(3);
BENCHMARK(BM_EffectBehindManyTags)->UseManualTime()->Iterations(3);
BENCHMARK(BM_MusicOfUnwrittenLength)->UseManualTime()->Iterations(3);
BENCHMARK(BM_EffectOfOneByteVorbisPackets)->UseManualTime()->Iterations(3);
BENCHMARK(BM_EffectOfEmptyOpusPackets)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LayoutPlayingManyEffects)->UseManualTime()->Iterations(3);

BENCHMARK_MAIN();
