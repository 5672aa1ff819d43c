// Text drawn while every clock the code could read runs fast draws as it does on clocks at
// rest: every installed face, and fonts written at the hinting bounds, stays hinted, with the
// same size and pixels, and nothing on the way reads a clock. Whether a font is hinted is read
// from the font alone, whatever the machine's load.

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/times.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "FastClocks.h"
#include "GlyphLoaderFixtures.h"
#include "ImageFixtures.h"
#include "platform/linux/CCTextRendererLinux.h"
#include "support/LogLines.h"
#include "support/TrueTypeWriter.h"
#include "support/Utf8Text.h"

namespace {

using lantern_test::FastClocks;

double secondsOf(const timespec& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double secondsOf(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

std::function<double()> clockOf(clockid_t id)
{
    return [id] {
        timespec now = {};
        clock_gettime(id, &now);
        return secondsOf(now);
    };
}

template <typename Clock>
std::function<double()> chronoClock()
{
    return [] { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); };
}

std::function<double()> usageOf(int who)
{
    return [who] {
        rusage usage = {};
        getrusage(who, &usage);
        return secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
    };
}

TEST(FastClocks, EveryClockTheCodeCanReadRunsFastThenTrueAgain)
{
    clockid_t threadClock = CLOCK_THREAD_CPUTIME_ID;
    ASSERT_EQ(pthread_getcpuclockid(pthread_self(), &threadClock), 0);
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    const struct
    {
        const char* name;
        std::function<double()> read;
    } clocks[] = {
        // std::chrono reads the C library's clocks from libstdc++, a shared library.
        {"steady_clock", chronoClock<std::chrono::steady_clock>()},
        {"system_clock", chronoClock<std::chrono::system_clock>()},
        {"high_resolution_clock", chronoClock<std::chrono::high_resolution_clock>()},
        {"CLOCK_REALTIME", clockOf(CLOCK_REALTIME)},
        {"CLOCK_REALTIME_COARSE", clockOf(CLOCK_REALTIME_COARSE)},
        {"CLOCK_MONOTONIC", clockOf(CLOCK_MONOTONIC)},
        {"CLOCK_MONOTONIC_RAW", clockOf(CLOCK_MONOTONIC_RAW)},
        {"CLOCK_MONOTONIC_COARSE", clockOf(CLOCK_MONOTONIC_COARSE)},
        {"CLOCK_BOOTTIME", clockOf(CLOCK_BOOTTIME)},
        {"CLOCK_PROCESS_CPUTIME_ID", clockOf(CLOCK_PROCESS_CPUTIME_ID)},
        {"CLOCK_THREAD_CPUTIME_ID", clockOf(CLOCK_THREAD_CPUTIME_ID)},
        {"the thread's CPU clock", clockOf(threadClock)},
        {"timespec_get",
         [] {
             timespec now = {};
             timespec_get(&now, TIME_UTC);
             return secondsOf(now);
         }},
        {"gettimeofday",
         [] {
             timeval now = {};
             gettimeofday(&now, nullptr);
             return secondsOf(now);
         }},
        {"time", [] { return static_cast<double>(time(nullptr)); }},
        {"clock", [] { return static_cast<double>(clock()) / CLOCKS_PER_SEC; }},
        {"getrusage RUSAGE_SELF", usageOf(RUSAGE_SELF)},
        {"getrusage RUSAGE_THREAD", usageOf(RUSAGE_THREAD)},
        {"times",
         [ticks] {
             tms used = {};
             times(&used);
             return static_cast<double>(used.tms_utime + used.tms_stime) / ticks;
         }},
        {"times' own answer", [ticks] { return static_cast<double>(times(nullptr)) / ticks; }},
    };
    for (const auto& c : clocks)
    {
        const double atRest = c.read();
        double first = 0;
        double second = 0;
        {
            const FastClocks fast;
            first = c.read();
            second = c.read();
        }
        const double trueAgain = c.read();
        // Whole seconds between readings a few microseconds apart (time() counts whole seconds).
        EXPECT_GE(second - first, FastClocks::kSecondsPerReading - 1) << c.name;
        EXPECT_GE(first - atRest, FastClocks::kSecondsPerReading - 1) << c.name;
        EXPECT_LT(trueAgain - atRest, 2) << c.name;
    }
}

// A face, one of a collection or a file, and what to draw in it.
struct Face
{
    std::string path;
    int index;
    std::string text;
};

// Some characters of the face's own, taken evenly over all it holds (each script it covers),
// a space after each eight.
std::string textOf(const FcCharSet* characters, size_t most)
{
    std::vector<FcChar32> held;
    FcChar32 map[FC_CHARSET_MAP_SIZE];
    FcChar32 next = 0;
    for (FcChar32 page = FcCharSetFirstPage(characters, map, &next); page != FC_CHARSET_DONE;
         page = FcCharSetNextPage(characters, map, &next))
    {
        for (FcChar32 bit = 0; bit < 256; ++bit)
        {
            const FcChar32 character = page + bit;
            if ((map[bit / 32] >> (bit % 32)) & 1 && character > 0x20 && !(character >= 0x7F && character < 0xA0))
            {
                held.push_back(character);
            }
        }
    }
    std::string text;
    const size_t step = std::max<size_t>(1, held.size() / most);
    for (size_t i = 0, taken = 0; i < held.size() && taken < most; i += step, ++taken)
    {
        text += lantern_test::utf8Characters(static_cast<char32_t>(held[i]), 1) + (taken % 8 == 7 ? " " : "");
    }
    return text;
}

// Every face fontconfig lists: the tests' own set of installed fonts.
std::vector<Face> installedFaces()
{
    std::vector<Face> faces;
    FcPattern* any = FcPatternCreate();
    FcObjectSet* wanted = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_CHARSET, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, any, wanted);
    for (int i = 0; fonts && i < fonts->nfont; ++i)
    {
        FcChar8* file = nullptr;
        int index = 0;
        FcCharSet* characters = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch
            && FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index) == FcResultMatch
            && FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &characters) == FcResultMatch)
        {
            faces.push_back(Face{reinterpret_cast<const char*>(file), index, textOf(characters, 240)});
        }
    }
    if (fonts)
    {
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(wanted);
    FcPatternDestroy(any);
    return faces;
}

const float kBoxWidth = 480;
const float kBoxHeight = 4000;

struct Drawn
{
    bool hinted = false;
    float width = 0;
    float height = 0;
    std::vector<unsigned char> pixels;
    image_test::GlyphLoads loads;
    std::vector<std::string> lines;
};

// The face's text measured in a 480-pixel box and drawn, as a label draws it.
Drawn drawn(const Face& face, float size)
{
    Drawn drawn;
    lantern_test::LogLines log;
    const image_test::GlyphLoads before = image_test::GlyphLoads::now();
    {
        lantern::CCTextRendererLinux renderer;
        if (!renderer.selectFontFile(face.path, face.index, size))
        {
            ADD_FAILURE() << "can not select " << face.path;
            return drawn;
        }
        const lantern::CCSize measured = renderer.measure(face.text, kBoxWidth, kBoxHeight);
        drawn.width = measured.width;
        drawn.height = measured.height;
        const unsigned int width = static_cast<unsigned int>(kBoxWidth);
        const unsigned int height = static_cast<unsigned int>(measured.height);
        drawn.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
        lantern::CCTextCanvas canvas;
        canvas.pixels = drawn.pixels.data();
        canvas.width = width;
        canvas.height = height;
        lantern::CCTextDrawing drawing;
        drawing.width = kBoxWidth;
        drawing.height = measured.height;
        renderer.draw(face.text, drawing, canvas);
        drawn.hinted = renderer.hinted();
    }
    drawn.loads = image_test::GlyphLoads::now() - before;
    drawn.lines = log.lines();
    return drawn;
}

// Closes every face earlier renders left open: the face cache closes those of earlier turns
// once it holds 32, and these are 40 faces of turns of their own.
void closeEveryFace()
{
    const Face serif{"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", 0, "a"};
    for (int size = 100; size < 140; ++size)
    {
        drawn(serif, static_cast<float>(size));
    }
}

bool inked(const std::vector<unsigned char>& pixels)
{
    return std::any_of(pixels.begin(), pixels.end(), [](unsigned char v) { return v != 0; });
}

// Every installed face at 12, 20 and 32 px, and written fonts: an auto-hinted one of
// ideographs, one at the hinting bounds and one whose programs run until FreeType stops them (a
// million instructions a glyph), each drawn on clocks at rest, then in faces opened afresh while
// every clock runs fast: each stays hinted, at the same size and pixels. An allowance of CPU
// time for a font's hinting dropped it whenever its clock ran past, as on a busy machine (an
// honest font's 32 px label in a 480 px box then wrapped 411 px wide, not 479).
TEST(TextOnFastClocks, EveryInstalledFaceStaysHintedAndDrawsAlike)
{
    std::vector<Face> faces = installedFaces();
    // The tests' fonts: DejaVu (six faces), WenQuanYi Micro Hei (a collection of two), Lohit
    // Devanagari.
    ASSERT_GE(faces.size(), 9u);
    image_test::TempFolder scratch;
    // An unhinted font of ideographs as AR PL UMing draws its median one (6 strokes, 252
    // points): FreeType's auto-hinter hints it, allocating its work afresh at each load.
    lantern_test::TrueTypeExtras ideographs;
    ideographs.strokes = 6;
    ideographs.pointsPerStroke = 42;
    std::string latin;
    for (int i = 0; i < 600; ++i)
    {
        latin += i % 9 == 8 ? ' ' : static_cast<char>('A' + i % 26);
    }
    const struct
    {
        const char* name;
        lantern_test::TrueTypeExtras extras;
        std::string text;
    } written[] = {
        {"ideographs.ttf", ideographs, latin},
        {"bounds.ttf", image_test::hintingAtTheBounds(), latin},
        {"long.ttf", lantern_test::hintingRunningLong(), "LONG PROGRAMS"},
    };
    for (const auto& w : written)
    {
        faces.push_back(Face{scratch.write(w.name, lantern_test::trueTypeFont('A', 'Z', w.extras)), 0, w.text});
    }
    const float sizes[] = {12, 20, 32};
    std::vector<Drawn> atRest;
    for (const Face& face : faces)
    {
        for (float size : sizes)
        {
            atRest.push_back(drawn(face, size));
        }
    }
    closeEveryFace();
    size_t at = 0;
    for (const Face& face : faces)
    {
        for (float size : sizes)
        {
            SCOPED_TRACE(face.path + " " + std::to_string(face.index) + " at " + std::to_string(int(size)));
            const Drawn& rest = atRest[at++];
            Drawn fast;
            unsigned long long readings = 0;
            {
                const FastClocks clocks;
                fast = drawn(face, size);
                readings = FastClocks::readings();
            }
            // Nothing in the text's path reads a clock.
            EXPECT_EQ(readings, 0u);
            for (const Drawn* d : std::initializer_list<const Drawn*>{&rest, &fast})
            {
                EXPECT_TRUE(d->hinted);
                EXPECT_TRUE(inked(d->pixels));
                EXPECT_EQ(d->loads.unhinted, 0u);
                EXPECT_EQ(d->loads.refused, 0u);
                EXPECT_TRUE(d->lines.empty()) << d->lines[0];
            }
            // Loaded afresh, not kept from the renders at rest.
            EXPECT_GT(fast.loads.hinted, 0u);
            EXPECT_EQ(fast.width, rest.width);
            EXPECT_EQ(fast.height, rest.height);
            EXPECT_TRUE(fast.pixels == rest.pixels);
        }
    }
}

}  // namespace
