// MP3 whose first frame gives no length (what an encoder writing to a pipe leaves, no Xing
// header, or none libsndfile reads): libsndfile guesses its length from the first frame's
// bitrate, and read and sought no further than the guess, so a 1 s VBR stream played 0.2 s
// as an effect and at every pass of music. It is read to its end, within the effects' limit
// and their document's budget, and music of it loops, seeks and knows its length as any
// stream of unwritten length.

#include <sndfile.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AudioFixtures.h"
#include "AudioTestFixture.h"
#include "LanternAudio/CDOpenALSupport.h"
#include "LanternAudio/CDSoundBudget.h"
#include "LanternAudio/CDSoundEngine.h"
#include "LanternAudio/CDStreamDecoder.h"
#include "LanternAudio/SimpleAudioEngine.h"
#include "MpegFixtures.h"
#include "SoundTagFixtures.h"

using namespace LanternAudio;
using lantern_test::AudioTest;
using lantern_test::Bytes;
using lantern_test::effectSamples;
using lantern_test::linesWith;

namespace {

// Whether the samples hold the reference whole, starting within the offset's range.
bool holdsFrom(const std::vector<short>& samples, const std::vector<short>& reference, size_t maxOffset)
{
    for (size_t at = 0; at <= maxOffset && at + reference.size() <= samples.size(); ++at) {
        if (std::equal(reference.begin(), reference.end(), samples.begin() + at))
            return true;
    }
    return false;
}

// An MP3 as LAME wrote it, with the header heading it.
Bytes lameMp3(const std::string& file, int channels, int rate, double seconds, int mode, double compression)
{
    const std::vector<float> samples = lantern_test::burstThenTone(channels, rate, seconds);
    return lantern_test::writeMp3(file, channels, rate, samples, mode, compression) ? lantern_test::readSoundBytes(file)
                                                                                   : Bytes();
}

const std::uint64_t kHashStart = 14695981039346656037ull;

std::uint64_t hashOn(std::uint64_t hash, const short* samples, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        hash = (hash ^ static_cast<std::uint16_t>(samples[i])) * 1099511628211ull;
    return hash;
}

// A second of VBR stereo at 44.1 kHz as LAME writes it, its Xing header dropped, and its frames.
struct Headless
{
    Bytes stream;
    std::vector<lantern_test::MpegFrame> frames;
};

Headless headlessSecond(const std::string& file)
{
    Headless second;
    second.stream = lantern_test::withoutXingFrame(lameMp3(file, 2, 44100, 1.0, SF_BITRATE_MODE_VARIABLE, 1.0));
    second.frames = lantern_test::mpegFrames(second.stream);
    return second;
}

}

TEST_F(AudioTest, AnMp3WhoseLengthIsNotWrittenPlaysWholeAsEffectAndAsMusic)
{
    const int vbr = SF_BITRATE_MODE_VARIABLE;
    const int cbr = SF_BITRATE_MODE_CONSTANT;
    const Bytes stereo = lameMp3(path("stereo.mp3"), 2, 44100, 1.0, vbr, 1.0);
    const Bytes mpeg2 = lameMp3(path("mpeg2.mp3"), 1, 22050, 1.0, vbr, 1.0);
    const Bytes mpeg25 = lameMp3(path("mpeg25.mp3"), 1, 8000, 1.0, vbr, 1.0);
    const Bytes loud = lameMp3(path("loud.mp3"), 2, 44100, 1.0, cbr, 0.0);
    const Bytes quiet = lameMp3(path("quiet.mp3"), 2, 44100, 1.0, cbr, 1.0);
    const Bytes headless = lantern_test::withoutXingFrame(stereo);
    const Bytes cover = lantern_test::coverArtTag(40000);
    const struct
    {
        const char* name;
        int channels;
        Bytes stream;     // the frames alone
        Bytes before;     // tags round them
        Bytes after;
        Bytes reference;  // the stream with the header LAME wrote, which gives its length
        size_t silentFrames = 0;  // leading frames that hold a header and no sound, left out
    } cases[] = {
        {"VBR at 44.1 kHz, its Xing header dropped", 2, headless, {}, {}, stereo},
        {"the same behind a cover picture and before an ID3v1 tag", 2, headless, cover, lantern_test::id3v1Tag(), stereo},
        {"mono VBR at 22,050 Hz (MPEG-2), its Xing header dropped", 1, lantern_test::withoutXingFrame(mpeg2), {}, {},
         mpeg2},
        {"mono VBR at 8,000 Hz (MPEG-2.5), its Xing header dropped", 1, lantern_test::withoutXingFrame(mpeg25), {}, {},
         mpeg25},
        {"CBR at 320 kb/s, its Info header dropped", 2, lantern_test::withoutXingFrame(loud), {}, {}, loud},
        // A frame of 32 kb/s holds no Info header.
        {"CBR at 32 kb/s, written with no header", 2, quiet, {}, {}, {}},
        // Its frame, silent, would be heard as 26 ms of silence before every pass.
        {"VBR headed by a VBRI header, which libsndfile does not read", 2, lantern_test::behindVbriFrame(headless), {}, {},
         stereo, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.stream.empty());
        const std::vector<lantern_test::MpegFrame> frames = lantern_test::mpegFrames(c.stream);
        ASSERT_FALSE(frames.empty());
        const long long expected =
            static_cast<long long>(frames.size() - c.silentFrames) * lantern_test::mpegFrameSamples(c.stream);
        const std::string file = path("music.mp3");
        ASSERT_TRUE(lantern_test::writeSoundBytes(
            file, lantern_test::followedBy(lantern_test::followedBy(c.before, c.stream), c.after)));
        // libsndfile alone takes a guess for its length.
        long long claimed = 0;
        lantern_test::framesReadBySndfile(file, &claimed);
        EXPECT_NE(claimed, expected);

        const std::vector<short> effect = effectSamples(file);
        const size_t channels = static_cast<size_t>(c.channels);
        EXPECT_EQ(effect.size(), static_cast<size_t>(expected) * channels);
        if (c.silentFrames > 0) {
            const std::string sound = path("sound.mp3");
            ASSERT_TRUE(lantern_test::writeSoundBytes(
                sound, lantern_test::mpegFramesOf(c.stream, frames, c.silentFrames, frames.size() - 1, 1)));
            EXPECT_TRUE(effect == effectSamples(sound)) << "the frames after the silent ones, from the first";
        }
        if (!c.reference.empty()) {
            // The stream as LAME's header has it, after the frames of delay it cuts.
            const std::string reference = path("reference.mp3");
            ASSERT_TRUE(lantern_test::writeSoundBytes(reference, c.reference));
            const std::vector<short> whole = effectSamples(reference);
            ASSERT_FALSE(whole.empty());
            EXPECT_TRUE(holdsFrom(effect, whole, 2 * 1152 * channels));
        }

        CDStreamDecoder music;
        std::string error;
        ASSERT_TRUE(music.open(file, &error)) << error;
        EXPECT_FALSE(music.lengthKnown());
        ASSERT_EQ(music.channels(), static_cast<int>(channels));
        // Sought within what is known of it, then played on through two more passes.
        std::vector<short> heard(1000 * channels);
        ASSERT_EQ(music.read(heard.data(), 1000), 1000);
        music.seek(300);
        EXPECT_EQ(music.position(), 300);
        music.setLoopsLeft(2);
        std::vector<short> chunk(999 * channels);
        heard.clear();
        for (long long got; (got = music.read(chunk.data(), 999)) > 0;)
            heard.insert(heard.end(), chunk.begin(), chunk.begin() + got * channels);
        EXPECT_TRUE(music.atEnd());
        EXPECT_TRUE(music.lengthKnown());
        EXPECT_EQ(music.knownFrames(), expected);
        std::vector<short> passes(effect.begin() + 300 * channels, effect.end());
        for (int i = 0; i < 2; ++i)
            passes.insert(passes.end(), effect.begin(), effect.end());
        EXPECT_EQ(heard.size(), static_cast<size_t>(3 * expected - 300) * channels);
        EXPECT_TRUE(heard == passes) << "every pass plays the whole file";
        // Known whole, a seek lands anywhere in it, and no further.
        for (const long long to : {expected - 1, expected / 2, 1LL, expected + 500}) {
            SCOPED_TRACE(to);
            music.seek(to);
            const long long at = std::min(to, expected);
            EXPECT_EQ(music.position(), at);
            const long long wanted = std::min(500LL, expected - at);
            ASSERT_EQ(music.read(chunk.data(), 500), wanted);
            EXPECT_TRUE(std::equal(chunk.begin(), chunk.begin() + wanted * channels, effect.begin() + at * channels));
        }
    }
}

TEST_F(AudioTest, AnMp3OfUnwrittenLengthIsHeldToTheEffectsLimitAndBudgetByWhatItDecodesTo)
{
    // Seconds of VBR frames over and over, then the first frames again: the most frames that
    // fit the limit of 32 MiB of stereo (7,281 of 1,152 frames), and one more. libsndfile's
    // guess is a fifth of either, from the large first frame; the stream plays or is refused
    // by what it decodes to.
    const Headless second = headlessSecond(path("second.mp3"));
    ASSERT_GE(second.frames.size(), 2u);
    const long long limitFrames = kMaxDecodedBytes / 4;
    const size_t most = static_cast<size_t>(limitFrames / 1152);
    const size_t rounds = most / second.frames.size();
    const size_t rest = most % second.frames.size();
    const Bytes honest = lantern_test::followedBy(
        lantern_test::mpegFramesOf(second.stream, second.frames, 0, second.frames.size() - 1, static_cast<int>(rounds)),
        rest > 0 ? lantern_test::mpegFramesOf(second.stream, second.frames, 0, rest - 1, 1) : Bytes());
    const Bytes hostile =
        lantern_test::followedBy(honest, lantern_test::mpegFramesOf(second.stream, second.frames, rest, rest, 1));
    const struct
    {
        const char* name;
        Bytes bytes;
        bool plays;
    } files[] = {
        {"the most frames the limit holds", honest, true},
        {"one frame more", hostile, false},
    };
    const std::string capLine = "holds more than 33554432 bytes of audio, refused";
    const std::string budgetLine = "the sound effects of the layout decode to more than 33554432 bytes";
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const long long frames = static_cast<long long>(lantern_test::mpegFrames(f.bytes).size()) * 1152;
        ASSERT_EQ(frames <= limitFrames, f.plays);
        const std::string file = path(f.plays ? "honest.mp3" : "hostile.mp3");
        ASSERT_TRUE(lantern_test::writeSoundBytes(file, f.bytes));
        long long claimed = 0;
        lantern_test::framesReadBySndfile(file, &claimed);
        EXPECT_LT(claimed * 4, frames);

        ::testing::internal::CaptureStdout();
        const std::vector<short> effect = effectSamples(file);
        std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(effect.size(), f.plays ? static_cast<size_t>(frames) * 2 : 0u);
        EXPECT_EQ(linesWith(log, capLine), f.plays ? 0u : 1u) << log;

        // Played by a document, it is charged what it decodes to, and refused past its budget.
        CDSoundBudget budget("the layout");
        ::testing::internal::CaptureStdout();
        unsigned int id = kCDEffectNotPlayed;
        {
            CDSoundBudget::Scope scope(&budget);
            id = SimpleAudioEngine::sharedEngine()->playEffect(file.c_str());
        }
        log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(id != kCDEffectNotPlayed, f.plays);
        EXPECT_EQ(budget.isSpent(), !f.plays);
        if (f.plays) {
            EXPECT_EQ(budget.taken(), static_cast<unsigned long long>(frames) * 4);
        }
        EXPECT_EQ(linesWith(log, budgetLine), f.plays ? 0u : 1u) << log;
        EXPECT_EQ(linesWith(log, capLine), 0u) << log;
    }
}

TEST_F(AudioTest, TenMinutesOfMp3MusicOfUnwrittenLengthPlayWholeAtEveryPass)
{
    // Music is held to no effect's limit: ten minutes of VBR stereo without a Xing header,
    // 106 MB decoded, stream whole at each pass, and a seek near the end lands on its frame.
    const Headless second = headlessSecond(path("second.mp3"));
    ASSERT_GE(second.frames.size(), 2u);
    const int rounds = 575;
    const long long frames = static_cast<long long>(second.frames.size()) * 1152 * rounds;
    ASSERT_GT(frames, 600LL * 44100);
    const std::string file = path("long.mp3");
    ASSERT_TRUE(lantern_test::writeSoundBytes(
        file, lantern_test::mpegFramesOf(second.stream, second.frames, 0, second.frames.size() - 1, rounds)));
    CDStreamDecoder music;
    std::string error;
    ASSERT_TRUE(music.open(file, &error)) << error;
    music.setLoopsLeft(1);
    const long long nearEnd = frames - 44100;
    std::vector<short> chunk(2 * 8192);
    std::vector<short> atNearEnd;
    std::uint64_t hashes[2] = {kHashStart, kHashStart};
    long long total = 0;
    for (long long got; (got = music.read(chunk.data(), 8192)) > 0;) {
        // The chunk that ends the first pass goes on with the second.
        for (long long i = 0; i < got;) {
            const long long at = (total + i) % frames;
            const long long run = std::min(got - i, frames - at);
            std::uint64_t& hash = hashes[(total + i) / frames];
            hash = hashOn(hash, chunk.data() + i * 2, static_cast<size_t>(run) * 2);
            if (total + i < frames && at <= nearEnd && nearEnd < at + run)
                atNearEnd.assign(chunk.begin() + (i + nearEnd - at) * 2, chunk.begin() + (i + run) * 2);
            i += run;
        }
        total += got;
        ASSERT_LE(total, 2 * frames);
    }
    EXPECT_EQ(total, 2 * frames);
    EXPECT_EQ(hashes[0], hashes[1]);
    EXPECT_TRUE(music.atEnd());
    EXPECT_TRUE(music.lengthKnown());
    EXPECT_EQ(music.knownFrames(), frames);
    ASSERT_FALSE(atNearEnd.empty());
    music.seek(nearEnd);
    EXPECT_EQ(music.position(), nearEnd);
    const long long wanted = static_cast<long long>(atNearEnd.size() / 2);
    ASSERT_EQ(music.read(chunk.data(), wanted), wanted);
    EXPECT_TRUE(std::equal(atNearEnd.begin(), atNearEnd.end(), chunk.begin()));
}

namespace {

// Each pass of music of the file, played through the loops given, as the passes come (each
// far longer than a read).
std::vector<std::vector<short>> musicPasses(const std::string& file, int loops, long long* knownAtOpen)
{
    CDStreamDecoder music;
    std::string error;
    EXPECT_TRUE(music.open(file, &error)) << error;
    *knownAtOpen = music.lengthKnown() ? music.knownFrames() : -1;
    music.setLoopsLeft(loops);
    const size_t channels = static_cast<size_t>(music.channels());
    std::vector<std::vector<short>> passes(1);
    std::vector<short> chunk(2 * 999);
    for (long long got; (got = music.read(chunk.data(), 999)) > 0;) {
        // Where the read went back to the start of the file, the frames after start a pass.
        const long long before = music.position() < got ? got - music.position() : got;
        passes.back().insert(passes.back().end(), chunk.begin(), chunk.begin() + before * channels);
        if (before < got) {
            passes.emplace_back(chunk.begin() + before * channels, chunk.begin() + got * channels);
        }
    }
    EXPECT_TRUE(music.atEnd());
    return passes;
}

// Plays the file as music through the loops given, each pass the whole; the length known at
// its opening, -1 where none is.
long long expectEveryPassWhole(const std::string& file, int loops, const std::vector<short>& whole)
{
    long long knownAtOpen = 0;
    const std::vector<std::vector<short>> passes = musicPasses(file, loops, &knownAtOpen);
    EXPECT_EQ(passes.size(), static_cast<size_t>(loops) + 1);
    for (const std::vector<short>& pass : passes) {
        EXPECT_EQ(pass.size(), whole.size());
        EXPECT_EQ(lantern_test::departures(pass, whole), "");
    }
    return knownAtOpen;
}

// The stream with a free-format header of another channel mode than its own in the data of
// its first frame, as chance puts one in about a frame in a thousand; empty where that frame
// is too short.
Bytes withOtherModeHeaderInFirstFrame(Bytes stream)
{
    const size_t at = 600;
    const std::vector<lantern_test::MpegFrame> frames = lantern_test::mpegFrames(stream);
    if (frames.empty() || frames[0].bytes < at + 4)
        return {};
    const int mode = stream[3] >> 6;  // stereo, joint stereo or dual channel: not mono
    const unsigned char header[] = {0xFF, stream[1], static_cast<unsigned char>(stream[2] & 0x0F),
                                    static_cast<unsigned char>((mode == 0 ? 0x80 : 0x00) | (stream[3] & 0x3F))};
    std::copy(std::begin(header), std::end(header), stream.begin() + static_cast<std::ptrdiff_t>(at));
    return stream;
}

}

TEST_F(AudioTest, AFreeFormatMp3PlaysWholeAsEffectAndAsMusic)
{
    // A free-format stream (its frames' bitrate given by their spacing alone, as encoders
    // past 320 kb/s write it): mpg123 finds its frame size by looking ahead in a stream it
    // can seek in, and read without its end libsndfile opened none ("File does not exist or
    // is not a regular file"). With its Info header its length is written and exact; without,
    // the frames of one size libsndfile counts are the frames it holds.
    // MPEG-2 and 2.5 alike, and behind bytes before the first frame: zeros, or headers of
    // free format too close to hold a frame, which decoders pass over. A frame ends at the
    // next header of its channel mode, as decoders size it: one of another mode in the first
    // frame's data is data, from the first byte and behind zeros.
    const Bytes loud = lameMp3(path("loud.mp3"), 2, 44100, 3.0, SF_BITRATE_MODE_CONSTANT, 0.0);
    const Bytes headless = lantern_test::withoutXingFrame(loud);
    const int cbr = SF_BITRATE_MODE_CONSTANT;
    const Bytes mpeg2 = lantern_test::withoutXingFrame(lameMp3(path("mpeg2.mp3"), 1, 22050, 3.0, cbr, 0.0));
    const Bytes mpeg25 = lantern_test::withoutXingFrame(lameMp3(path("mpeg25.mp3"), 1, 8000, 3.0, cbr, 0.0));
    const Bytes crowded = lantern_test::repeatedTo({}, {0xFF, 0xFB, 0x00, 0x44}, 64);
    const Bytes otherMode = withOtherModeHeaderInFirstFrame(headless);
    const struct
    {
        const char* name;
        Bytes stream;
        Bytes reference;  // the same frames at their bitrate
        bool written;
        int channels = 2;
    } cases[] = {
        {"with its Info header", lantern_test::asFreeFormat(loud), loud, true},
        {"without a header", lantern_test::asFreeFormat(headless), headless, false},
        {"MPEG-2, mono at 22,050 Hz", lantern_test::asFreeFormat(mpeg2), mpeg2, false, 1},
        {"MPEG-2.5, mono at 8,000 Hz", lantern_test::asFreeFormat(mpeg25), mpeg25, false, 1},
        {"behind 1,000 zero bytes", lantern_test::followedBy(Bytes(1000, 0), lantern_test::asFreeFormat(headless)),
         headless, false},
        {"behind 16 headers 4 bytes apart", lantern_test::followedBy(crowded, lantern_test::asFreeFormat(headless)),
         headless, false},
        {"a header of another channel mode in its first frame", lantern_test::asFreeFormat(otherMode), otherMode,
         false},
        {"the same behind 1,000 zero bytes",
         lantern_test::followedBy(Bytes(1000, 0), lantern_test::asFreeFormat(otherMode)), otherMode, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.stream.empty());
        const std::string reference = path("reference.mp3");
        ASSERT_TRUE(lantern_test::writeSoundBytes(reference, c.reference));
        const std::vector<short> whole = effectSamples(reference);
        ASSERT_FALSE(whole.empty());
        const std::string file = path("free.mp3");
        ASSERT_TRUE(lantern_test::writeSoundBytes(file, c.stream));
        const std::vector<short> effect = effectSamples(file);
        EXPECT_EQ(lantern_test::departures(effect, whole), "");
        EXPECT_EQ(effect.size(), whole.size());

        const long long knownAtOpen = expectEveryPassWhole(file, 2, whole);
        if (c.written) {
            EXPECT_EQ(knownAtOpen, static_cast<long long>(whole.size() / c.channels));
        }
    }
}

TEST_F(AudioTest, AnMp3WhoseXingHeaderGivesNoCountLibsndfileTakesPlaysWholeAsEffectAndAsMusic)
{
    // A Xing header that gives the bytes the stream holds but no frame count: libsndfile, not
    // told where the stream ends, still took a length from that count of bytes and read
    // 9,479 of 46,080 frames. A Xing or Info header in a frame carrying a checksum, which
    // libsndfile looks for where the checksum lies, was decoded as a frame of sound: 26 ms of
    // silence before every pass. Neither frame holds sound: the stream plays as the frames
    // after it, whole at every pass.
    const Bytes stereo = lameMp3(path("stereo.mp3"), 2, 44100, 1.0, SF_BITRATE_MODE_VARIABLE, 1.0);
    const Bytes mono = lameMp3(path("mono.mp3"), 1, 22050, 1.0, SF_BITRATE_MODE_VARIABLE, 1.0);
    const Bytes cbr = lameMp3(path("cbr.mp3"), 2, 44100, 1.0, SF_BITRATE_MODE_CONSTANT, 0.5);
    const struct
    {
        const char* name;
        int channels;
        Bytes stream;
        Bytes original;
    } cases[] = {
        {"VBR at 44.1 kHz, its Xing header giving no count", 2, lantern_test::withXingUncounted(stereo), stereo},
        {"mono VBR at 22,050 Hz (MPEG-2), the same", 1, lantern_test::withXingUncounted(mono), mono},
        {"VBR at 44.1 kHz, its Xing header behind a checksum", 2, lantern_test::withXingFrameChecksummed(stereo), stereo},
        {"CBR at 44.1 kHz, its Info header behind a checksum", 2, lantern_test::withXingFrameChecksummed(cbr), cbr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.stream.empty());
        // The frames of sound alone, as an encoder writing to a pipe leaves them.
        const Bytes sound = lantern_test::withoutXingFrame(c.original);
        const long long frames =
            static_cast<long long>(lantern_test::mpegFrames(sound).size()) * lantern_test::mpegFrameSamples(sound);
        const std::string reference = path("reference.mp3");
        ASSERT_TRUE(lantern_test::writeSoundBytes(reference, sound));
        const std::vector<short> whole = effectSamples(reference);
        ASSERT_EQ(whole.size(), static_cast<size_t>(frames * c.channels));
        const std::string file = path("music.mp3");
        ASSERT_TRUE(lantern_test::writeSoundBytes(file, lantern_test::followedBy(lantern_test::coverArtTag(4000), c.stream)));
        const std::vector<short> effect = effectSamples(file);
        EXPECT_EQ(effect.size(), whole.size());
        EXPECT_EQ(lantern_test::departures(effect, whole), "");

        EXPECT_EQ(expectEveryPassWhole(file, 2, whole), -1);
    }
}

TEST_F(AudioTest, AHundredMp3EffectsOfUnwrittenLengthOfALayoutPlayWholeAndAreChargedWhatTheyDecodeTo)
{
    // A layout's hundred short effects, each of VBR frames without a Xing header (2 to 38
    // frames of 1,152): each opened twice (to find its length is not written, then read to
    // its end) and charged the frames it decodes to, all of them, within the budget.
    const Headless second = headlessSecond(path("second.mp3"));
    ASSERT_GE(second.frames.size(), 38u);
    CDSoundBudget budget("the layout");
    unsigned long long total = 0;
    ::testing::internal::CaptureStdout();
    for (int i = 0; i < 100; ++i) {
        const size_t last = 1 + static_cast<size_t>(i) % 37;
        const std::string file = path("effect" + std::to_string(i) + ".mp3");
        ASSERT_TRUE(
            lantern_test::writeSoundBytes(file, lantern_test::mpegFramesOf(second.stream, second.frames, 0, last, 1)));
        CDSoundBudget::Scope scope(&budget);
        EXPECT_NE(SimpleAudioEngine::sharedEngine()->playEffect(file.c_str()), kCDEffectNotPlayed) << file;
        total += (last + 1) * 1152 * 4;
        EXPECT_EQ(budget.taken(), total) << file;
    }
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(budget.isSpent());
    EXPECT_EQ(linesWith(log, "refused"), 0u) << log;
}

namespace {

// Bytes no decoder takes for frames: a generator's, seeded alike at every run.
Bytes junk(size_t count)
{
    Bytes bytes(count);
    uint32_t state = 12345;
    for (unsigned char& b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(state >> 24);
    }
    return bytes;
}

Bytes text(size_t count)
{
    const std::string line = "Recorded from the station's stream at dawn; all rights kept.\n";
    Bytes bytes;
    while (bytes.size() < count)
        bytes.insert(bytes.end(), line.begin(), line.end());
    bytes.resize(count);
    return bytes;
}

}

TEST_F(AudioTest, AnMp3WithAnythingBeforeItsFirstFrameStartsThereAsEffectAndAsMusic)
{
    // Zeros, text, padding a tag does not count, or a capture begun mid-frame before the
    // first frame: libsndfile answered "Format not recognised". The stream starts where four
    // frame headers in a row agree, within 64 KiB past the tags, and plays as its frames alone.
    const Bytes stereo = lameMp3(path("stereo.mp3"), 2, 44100, 1.0, SF_BITRATE_MODE_VARIABLE, 1.0);
    const Bytes mono = lameMp3(path("mono.mp3"), 1, 22050, 1.0, SF_BITRATE_MODE_VARIABLE, 1.0);
    const Bytes loud = lameMp3(path("loud.mp3"), 2, 44100, 1.0, SF_BITRATE_MODE_CONSTANT, 0.0);
    const Bytes headless = lantern_test::withoutXingFrame(stereo);
    const std::vector<lantern_test::MpegFrame> frames = lantern_test::mpegFrames(headless);
    ASSERT_GE(frames.size(), 4u);
    const Bytes midFrame(headless.begin() + frames[0].bytes / 2, headless.begin() + frames[0].bytes);
    const Bytes afterFirst(headless.begin() + frames[0].bytes, headless.end());
    const Bytes padding = lantern_test::followedBy(lantern_test::coverArtTag(4000), Bytes(1024, 0));
    const struct
    {
        const char* name;
        Bytes before;
        Bytes stream;  // played as if it stood alone
        int channels;
    } cases[] = {
        {"4 zero bytes", Bytes(4, 0), stereo, 2},
        {"1,000 zero bytes", Bytes(1000, 0), stereo, 2},
        {"700 bytes of text", text(700), stereo, 2},
        {"a tag and 1,024 bytes of padding it does not count", padding, stereo, 2},
        {"the most bytes looked through, of noise", junk(65535), stereo, 2},
        {"mono MPEG-2 behind 1,000 zero bytes", Bytes(1000, 0), mono, 1},
        {"free format behind 1,000 zero bytes", Bytes(1000, 0), lantern_test::asFreeFormat(loud), 2},
        {"a capture begun mid-frame, no header", midFrame, afterFirst, 2},
        {"the same behind a tag", lantern_test::followedBy(lantern_test::coverArtTag(4000), midFrame), afterFirst, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.stream.empty());
        const std::string reference = path("reference.mp3");
        ASSERT_TRUE(lantern_test::writeSoundBytes(reference, c.stream));
        const std::vector<short> whole = effectSamples(reference);
        ASSERT_GT(whole.size(), 20000u);
        const std::string file = path("late.mp3");
        ASSERT_TRUE(lantern_test::writeSoundBytes(file, lantern_test::followedBy(c.before, c.stream)));
        ::testing::internal::CaptureStdout();
        const std::vector<short> effect = effectSamples(file);
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(effect.size(), whole.size()) << log;
        EXPECT_EQ(lantern_test::departures(effect, whole), "");
        expectEveryPassWhole(file, 1, whole);
    }
    // LAME's stream as it wrote it keeps its frames: 44,100 of them.
    const std::string plain = path("plain.mp3");
    ASSERT_TRUE(lantern_test::writeSoundBytes(plain, lantern_test::followedBy(Bytes(1000, 0), stereo)));
    EXPECT_EQ(effectSamples(plain).size(), 2u * 44100);
}

TEST_F(AudioTest, AnMp3WhoseFramesBeginPastTheBytesLookedThroughIsRefusedWithOneLine)
{
    // Past the 64 KiB a decoder looks through the frames are refused, with a line naming
    // where they begin as far as 1 MiB in; further, the file is what libsndfile says it is.
    const Bytes stereo = lameMp3(path("stereo.mp3"), 2, 44100, 1.0, SF_BITRATE_MODE_VARIABLE, 1.0);
    const std::string past = " bytes into its stream, past the 65536 looked through for them";
    const struct
    {
        size_t before;
        std::string error;
    } cases[] = {
        {65536, "its MPEG frames begin 65536" + past},
        {1048575, "its MPEG frames begin 1048575" + past},
        {1048576, "Format not recognised."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        const std::string file = path("late.mp3");
        ASSERT_TRUE(lantern_test::writeSoundBytes(file, lantern_test::followedBy(junk(c.before), stereo)));
        ::testing::internal::CaptureStdout();
        EXPECT_TRUE(effectSamples(file).empty());
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(linesWith(log, "MyGetOpenALAudioData"), 1u) << log;
        EXPECT_EQ(linesWith(log, "its MPEG frames begin"), c.error.find("MPEG") != std::string::npos ? 1u : 0u) << log;
        CDStreamDecoder music;
        std::string error;
        EXPECT_FALSE(music.open(file, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(AudioTest, FreeFormatHeadersTooCloseToHoldTheirFramesAreRefusedBeforeTheDecoderSeesThem)
{
    // Free-format Layer III headers spaced closer than a frame's header, checksum and side
    // information: the decoder refuses each and looks on from the next, at a cost that grows
    // with the file (1.6 s of the main thread for each MiB, as effect and as music), then
    // answers "File does not exist or is not a regular file". Behind bytes before them the
    // search for the first frame took them for a stream. They are refused at once, by the
    // client's own look, in a line naming the file and what was found.
    const Bytes word = {0xFF, 0xFB, 0x00, 0x44};
    const size_t size = 65536 + 4;
    const std::string apart = " bytes apart, fewer than the ";
    const std::string take = " a frame's header and side information take";
    const struct
    {
        const char* name;
        Bytes bytes;
        std::string reason;
    } cases[] = {
        {"4 zero bytes, then FF FB 00 44 over and over", lantern_test::repeatedTo(Bytes(4, 0), word, size),
         "its free-format MPEG frames 4 bytes into its stream are 8" + apart + "36" + take},
        {"the same from the first byte", lantern_test::repeatedTo({}, word, size),
         "its free-format MPEG frames 0 bytes into its stream are 8" + apart + "36" + take},
        {"MPEG-2, behind 4 zero bytes", lantern_test::repeatedTo(Bytes(4, 0), {0xFF, 0xF3, 0x00, 0x44}, size),
         "its free-format MPEG frames 4 bytes into its stream are 8" + apart + "21" + take},
        {"MPEG-2.5 mono, from the first byte", lantern_test::repeatedTo({}, {0xFF, 0xE3, 0x00, 0xC4}, size),
         "its free-format MPEG frames 0 bytes into its stream are 8" + apart + "13" + take},
        {"with checksums, behind a tag",
         lantern_test::repeatedTo(lantern_test::coverArtTag(4000), {0xFF, 0xFA, 0x00, 0x44}, size),
         "its free-format MPEG frames 0 bytes into its stream are 8" + apart + "38" + take},
        {"20 bytes apart, behind 3 zero bytes",
         lantern_test::repeatedTo(Bytes(3, 0), {0xFF, 0xFB, 0x00, 0x44, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                  size),
         "its free-format MPEG frames 3 bytes into its stream are 20" + apart + "36" + take},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A file of its own: music of the file playing already would not be opened again.
        const std::string file = path("crowded" + std::to_string(index++) + ".mp3");
        ASSERT_TRUE(lantern_test::writeSoundBytes(file, c.bytes));
        ::testing::internal::CaptureStdout();
        SimpleAudioEngine::sharedEngine()->preloadEffect(file.c_str());
        SimpleAudioEngine::sharedEngine()->playBackgroundMusic(file.c_str());
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(linesWith(log, "MyGetOpenALAudioData: " + file + " refused: " + c.reason), 1u) << log;
        EXPECT_EQ(linesWith(log, "Loading new audio source " + file), 1u) << log;
        EXPECT_EQ(linesWith(log, "Error initialising audio player: " + c.reason), 1u) << log;
        EXPECT_FALSE(SimpleAudioEngine::sharedEngine()->isBackgroundMusicPlaying());
        SimpleAudioEngine::sharedEngine()->unloadEffect(file.c_str());
    }
    // Headers of bitrate index 15, which are no headers, stay libsndfile's to refuse, as before.
    for (const size_t before : {size_t{0}, size_t{4}}) {
        SCOPED_TRACE(before);
        const std::string file = path("bad" + std::to_string(before) + ".mp3");
        const Bytes bad = lantern_test::repeatedTo(Bytes(before, 0), {0xFF, 0xFB, 0xF0, 0x44}, size);
        ASSERT_TRUE(lantern_test::writeSoundBytes(file, bad));
        EXPECT_TRUE(effectSamples(file).empty());
        CDStreamDecoder music;
        std::string error;
        EXPECT_FALSE(music.open(file, &error));
        EXPECT_EQ(error, "Format not recognised.");
    }
}

TEST_F(AudioTest, FreeFormatFramesOfTheFewestBytesTheyHoldPlayAsSilence)
{
    // The other side of that bound: frames of their header, checksum and side information
    // alone, all zero, play as silence of a frame's samples each.
    const struct
    {
        const char* name;
        Bytes header;
        size_t bytes;
        int channels;
        int samples;
    } cases[] = {
        {"MPEG-1 stereo, 36 bytes", {0xFF, 0xFB, 0x00, 0x44}, 36, 2, 1152},
        {"MPEG-1 stereo with a checksum, 38 bytes", {0xFF, 0xFA, 0x00, 0x44}, 38, 2, 1152},
        {"MPEG-2 mono, 13 bytes", {0xFF, 0xF3, 0x00, 0xC4}, 13, 1, 576},
        {"Layer II, 5 bytes", {0xFF, 0xFD, 0x00, 0x44}, 5, 2, 1152},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes frame = c.header;
        frame.resize(c.bytes, 0);
        for (const size_t before : {size_t{0}, size_t{4}}) {
            const std::string file = path("least.mp3");
            const Bytes frames = lantern_test::repeatedTo(Bytes(before, 0), frame, before + 100 * frame.size());
            ASSERT_TRUE(lantern_test::writeSoundBytes(file, frames));
            const std::vector<short> effect = effectSamples(file);
            EXPECT_EQ(effect.size(), static_cast<size_t>(100 * c.samples * c.channels)) << before;
            EXPECT_EQ(std::count(effect.begin(), effect.end(), 0), static_cast<long>(effect.size()));
            expectEveryPassWhole(file, 1, effect);
        }
    }
}

TEST_F(AudioTest, AnMp3OfUnwrittenLengthCutMidFrameKeepsEveryWholeFrame)
{
    // A download or capture stopped mid-frame: libsndfile answers nothing for a read that
    // reaches the cut frame, so up to 4,095 whole frames before it were lost (a 3-frame
    // effect played nothing). Every whole frame plays, as effect and as music.
    const Headless second = headlessSecond(path("second.mp3"));
    ASSERT_GE(second.frames.size(), 30u);
    const size_t wholeFrames[] = {2, 3, 4, 20, second.frames.size() - 1};
    for (const size_t count : wholeFrames) {
        for (const size_t cutBytes : {size_t{4}, size_t{100}}) {
            SCOPED_TRACE(std::to_string(count) + " whole frames, " + std::to_string(cutBytes) + " bytes of the next");
            const Bytes kept = lantern_test::mpegFramesOf(second.stream, second.frames, 0, count - 1, 1);
            const std::string reference = path("whole.mp3");
            ASSERT_TRUE(lantern_test::writeSoundBytes(reference, kept));
            const std::vector<short> whole = effectSamples(reference);
            ASSERT_EQ(whole.size(), count * 1152 * 2);
            const size_t cutAt = second.frames[count].offset + cutBytes;
            const std::string file = path("cut.mp3");
            ASSERT_TRUE(lantern_test::writeSoundBytes(file, Bytes(second.stream.begin(), second.stream.begin() + cutAt)));
            EXPECT_EQ(lantern_test::departures(effectSamples(file), whole), "");
            EXPECT_EQ(effectSamples(file).size(), whole.size());
            expectEveryPassWhole(file, 1, whole);
        }
    }
}
