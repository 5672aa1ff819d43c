// The music's stream decoder on a file whose length is not written: it streams it to the end
// its decoder finds and loops, knows it as far as it has read it, reads on to a frame sought
// past that, and never reads it ahead to size it. A 200 s track decoding to 35 MB, past an effect's 32 MiB,
// was refused as music; an effect of it still is.

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AudioFixtures.h"
#include "AudioTestFixture.h"
#include "LanternAudio/CDOpenALSupport.h"
#include "LanternAudio/CDStreamDecoder.h"
#include "MpegFixtures.h"
#include "SoundTagFixtures.h"

using namespace LanternAudio;
using lantern_test::AudioTest;

namespace {

const long long kChunk = 8192;

using ToneMaker = std::function<std::string(const std::string& name, const lantern_test::Tone& tone)>;

// A stereo tone of the seconds as FLAC whose length is not written and as Ogg Vorbis whose
// last page is lost; none where one could not be made.
std::vector<std::string> unwrittenFlacAndVorbis(const ToneMaker& tone, double seconds)
{
    const lantern_test::Tone track{SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100, seconds, 440, 0.3};
    const std::string flac = tone("unwritten.flac", track);
    lantern_test::Tone vorbisTrack = track;
    vorbisTrack.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    const std::string vorbis = tone("unended.ogg", vorbisTrack);
    if (!lantern_test::setFlacTotalFrames(flac, 0) || !lantern_test::breakLastOggPage(vorbis))
        return {};
    return {flac, vorbis};
}

}

TEST_F(AudioTest, MusicWhoseLengthIsNotWrittenStreamsToItsEndAndLoops)
{
    const std::vector<std::string> files = unwrittenFlacAndVorbis([this](const std::string& name, const lantern_test::Tone& t) { return tone(name, t); }, 200);
    ASSERT_EQ(files.size(), 2u);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        long long claimed = 0;
        const long long frames = lantern_test::framesReadBySndfile(file, &claimed);
        ASSERT_EQ(claimed, SF_COUNT_MAX);
        ASSERT_GT(frames * 2 * 2, kMaxDecodedBytes);
        // An effect is still sized by reading it within its cap.
        ::testing::internal::CaptureStdout();
        ALsizei size = 0;
        ALenum format = 0;
        ALsizei rate = 0;
        EXPECT_EQ(CDGetOpenALAudioData(file, &size, &format, &rate), nullptr);
        EXPECT_NE(::testing::internal::GetCapturedStdout().find("holds more than 33554432 bytes of audio, refused"),
                  std::string::npos);

        CDStreamDecoder music;
        std::string error;
        ASSERT_TRUE(music.open(file, &error)) << error;
        // Opened without reading it through: what is known is its first frame.
        EXPECT_FALSE(music.lengthKnown());
        EXPECT_EQ(music.knownFrames(), 1);
        music.setLoopsLeft(1);
        std::vector<short> first(kChunk * 2);
        ASSERT_EQ(music.read(first.data(), kChunk), kChunk);
        // Read on to its end, known as far as it was read.
        std::vector<short> chunk(kChunk * 2);
        long long streamed = kChunk;
        long long got = 0;
        while (!music.lengthKnown()) {
            EXPECT_EQ(music.knownFrames(), streamed);
            got = music.read(chunk.data(), kChunk);
            ASSERT_EQ(got, kChunk);
            streamed += got;
        }
        EXPECT_EQ(music.knownFrames(), frames);
        // The chunk that found the end went on with the next loop, from the start.
        const long long intoLoop = streamed - frames;
        ASSERT_GT(intoLoop, 0);
        EXPECT_EQ(music.position(), intoLoop);
        EXPECT_TRUE(std::equal(chunk.begin() + (kChunk - intoLoop) * 2, chunk.end(), first.begin()));
        for (; (got = music.read(chunk.data(), kChunk)) > 0;)
            streamed += got;
        EXPECT_EQ(streamed, 2 * frames);
        EXPECT_TRUE(music.atEnd());
        // Now known whole, a seek reaches anywhere in it, and no further.
        music.setLoopsLeft(0);
        music.seek(frames + 1000);
        EXPECT_EQ(music.position(), frames);
        music.seek(frames / 2);
        EXPECT_EQ(music.read(chunk.data(), kChunk), kChunk);
    }
}

namespace {

// Every frame of the music, read from its start by a decoder of its own.
std::vector<short> readWhole(const std::string& file)
{
    CDStreamDecoder music;
    std::string error;
    EXPECT_TRUE(music.open(file, &error)) << error;
    std::vector<short> all;
    std::vector<short> chunk(kChunk * 2);
    const size_t channels = static_cast<size_t>(music.channels());
    for (long long got; (got = music.read(chunk.data(), kChunk)) > 0;)
        all.insert(all.end(), chunk.begin(), chunk.begin() + got * channels);
    return all;
}

}

TEST_F(AudioTest, ASeekInMusicOfUnwrittenLengthReadsOnToItsFrameOrToTheEndItFinds)
{
    // A seek before a pass had found the end was clamped to what was read: a fresh decoder
    // sent to frame 10,000 played from the start, and one that had read 4,096 frames stayed
    // there. It reads on to the frame asked; past the end it stops at the end, which is then
    // the length, and a loop left goes on from the start.
    std::vector<std::string> files = unwrittenFlacAndVorbis([this](const std::string& name, const lantern_test::Tone& t) { return tone(name, t); }, 3.0);
    ASSERT_EQ(files.size(), 2u);
    const lantern_test::Tone opusTrack{SF_FORMAT_OGG | SF_FORMAT_OPUS, 2, 48000, 3.0, 440, 0.3};
    const std::string opus = path("padded.opus");
    ASSERT_TRUE(lantern_test::writeSoundBytes(
        opus, lantern_test::followedBy(lantern_test::readSoundBytes(tone("plain.opus", opusTrack)),
                                       lantern_test::Bytes(256 * 1024, 0))));
    const std::string lame = path("lame.mp3");
    const std::vector<float> samples = lantern_test::burstThenTone(2, 44100, 3.0);
    ASSERT_TRUE(lantern_test::writeMp3(lame, 2, 44100, samples, SF_BITRATE_MODE_VARIABLE, 0.5));
    const std::string mp3 = path("piped.mp3");
    ASSERT_TRUE(lantern_test::writeSoundBytes(mp3, lantern_test::withoutXingFrame(lantern_test::readSoundBytes(lame))));
    files.push_back(opus);
    files.push_back(mp3);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::vector<short> whole = readWhole(file);
        const long long frames = static_cast<long long>(whole.size() / 2);
        ASSERT_GT(frames, 3 * 22050);
        const auto heardFrom = [&](CDStreamDecoder& music, long long at) {
            EXPECT_EQ(music.position(), at);
            std::vector<short> chunk(1000 * 2);
            ASSERT_EQ(music.read(chunk.data(), 1000), 1000);
            EXPECT_TRUE(std::equal(chunk.begin(), chunk.end(), whole.begin() + at * 2)) << "at " << at;
        };
        for (const long long to : {10000LL, 22050LL}) {
            SCOPED_TRACE(to);
            CDStreamDecoder fresh;
            std::string error;
            ASSERT_TRUE(fresh.open(file, &error)) << error;
            fresh.seek(to);
            heardFrom(fresh, to);
            EXPECT_FALSE(fresh.lengthKnown());

            CDStreamDecoder read;
            ASSERT_TRUE(read.open(file, &error)) << error;
            std::vector<short> chunk(4096 * 2);
            ASSERT_EQ(read.read(chunk.data(), 4096), 4096);
            read.seek(to);
            heardFrom(read, to);
            // Back within what was read, and on again.
            read.seek(100);
            heardFrom(read, 100);
            read.seek(frames - 1000);
            heardFrom(read, frames - 1000);
        }
        // Past the end: at the end found, known whole from then on.
        CDStreamDecoder music;
        std::string error;
        ASSERT_TRUE(music.open(file, &error)) << error;
        music.seek(frames + 5000);
        EXPECT_TRUE(music.lengthKnown());
        EXPECT_EQ(music.knownFrames(), frames);
        EXPECT_EQ(music.position(), frames);
        std::vector<short> chunk(1000 * 2);
        EXPECT_EQ(music.read(chunk.data(), 1000), 0);
        EXPECT_TRUE(music.atEnd());
        music.setLoopsLeft(1);
        music.seek(frames + 5000);
        ASSERT_EQ(music.read(chunk.data(), 1000), 1000);
        EXPECT_TRUE(std::equal(chunk.begin(), chunk.end(), whole.begin())) << "a loop left starts again";
    }
}

TEST_F(AudioTest, ASeekToTheEndOfAStreamOfUnwrittenLengthGoesOnFromItsStart)
{
    // Read exactly to its end, its length not yet found: libFLAC fails a seek there, and then
    // read and sought nothing more, so the music went silent for good.
    const std::string flac = path("unwritten.flac");
    ASSERT_TRUE(lantern_test::writeClaimingFlac(flac, 4000, 0));
    CDStreamDecoder music;
    std::string error;
    ASSERT_TRUE(music.open(flac, &error)) << error;
    std::vector<short> all(4000);
    ASSERT_EQ(music.read(all.data(), 4000), 4000);
    EXPECT_FALSE(music.lengthKnown());
    music.seek(4000);
    music.setLoopsLeft(1);
    std::vector<short> again(4000);
    EXPECT_EQ(music.read(again.data(), 4000), 4000);
    EXPECT_EQ(again, all);
    EXPECT_EQ(music.read(again.data(), 4000), 0);
    EXPECT_TRUE(music.lengthKnown());
    EXPECT_EQ(music.knownFrames(), 4000);
}

TEST_F(AudioTest, ASeekInTaggedFlacMusicLandsOnItsFrameAndLoopsOnFromThere)
{
    // Behind a cover picture and before an ID3v1 tag, as taggers leave a file: libFLAC's seeks
    // missed the stream behind the tag, so such music went round once and fell silent.
    const std::string plain = tone("plain.flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100, 1.0, 440, 0.3});
    SF_INFO info = {};
    SNDFILE* reference = sf_open(plain.c_str(), SFM_READ, &info);
    ASSERT_NE(reference, nullptr);
    const long long frames = info.frames;
    std::vector<short> whole(static_cast<size_t>(frames) * 2);
    ASSERT_EQ(sf_readf_short(reference, whole.data(), frames), frames);
    sf_close(reference);
    const lantern_test::Bytes cover = lantern_test::coverArtTag(300000);
    const lantern_test::Bytes v1 = lantern_test::id3v1Tag();
    for (const bool unwritten : {false, true}) {
        SCOPED_TRACE(unwritten ? "its length not written" : "its length written");
        ASSERT_TRUE(!unwritten || lantern_test::setFlacTotalFrames(plain, 0));
        const std::string file = path("tagged.flac");
        ASSERT_TRUE(lantern_test::writeSoundBytes(
            file, lantern_test::followedBy(lantern_test::followedBy(cover, lantern_test::readSoundBytes(plain)), v1)));
        CDStreamDecoder music;
        std::string error;
        ASSERT_TRUE(music.open(file, &error)) << error;
        std::vector<short> chunk(kChunk * 2);
        long long read = 0;
        for (long long got; (got = music.read(chunk.data(), kChunk)) > 0;)
            read += got;
        ASSERT_EQ(read, frames);
        for (const long long to : {0LL, 1LL, frames / 3, frames - 5000, frames - 1}) {
            SCOPED_TRACE(to);
            music.seek(to);
            const long long wanted = std::min(1000LL, frames - to);
            ASSERT_EQ(music.read(chunk.data(), 1000), wanted);
            EXPECT_TRUE(std::equal(chunk.begin(), chunk.begin() + wanted * 2, whole.begin() + to * 2));
        }
        // Sought near the end with a loop left, it reads on into the start.
        music.setLoopsLeft(1);
        music.seek(frames - 500);
        ASSERT_EQ(music.read(chunk.data(), 1000), 1000);
        EXPECT_TRUE(std::equal(chunk.begin(), chunk.begin() + 1000, whole.end() - 1000));
        EXPECT_TRUE(std::equal(chunk.begin() + 1000, chunk.begin() + 2000, whole.begin()));
    }
}

TEST_F(AudioTest, MusicRewrittenInPlaceWithMoreChannelsIsNeverReadPastTheFramesAsked)
{
    // A mono FLAC of unwritten length, read to its end, is copied over in place by a stereo
    // one (an update writing its files while the music plays). The seek to the end read so
    // far fails and the file is opened again: libsndfile now reads two channels, the decoder
    // still hands out one, and each read writes twice the samples its caller's buffer holds.
    // Uninstrumented libsndfile writes them, so the sanitizer sees nothing; the guard does.
    const std::string file = path("music.flac");
    ASSERT_TRUE(lantern_test::writeClaimingFlac(file, 16000, 0));
    const std::string stereo = tone("stereo.flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 8000, 0.5, 500, 0.5});
    ASSERT_TRUE(lantern_test::setFlacTotalFrames(stereo, 0));
    CDStreamDecoder music;
    std::string error;
    ASSERT_TRUE(music.open(file, &error)) << error;
    ASSERT_EQ(music.channels(), 1);
    std::vector<short> all(16000);
    ASSERT_EQ(music.read(all.data(), 16000), 16000);
    ASSERT_TRUE(lantern_test::writeSoundBytes(file, lantern_test::readSoundBytes(stereo)));
    music.seek(16000);
    music.setLoopsLeft(1);
    const short guard = 12345;
    const long long asked = 4000;
    std::vector<short> out(4 * asked, guard);
    const long long got = music.read(out.data(), asked);
    EXPECT_LE(got, asked);
    EXPECT_EQ(std::count(out.begin() + asked, out.end(), guard), 3 * asked);
}

TEST_F(AudioTest, EachLoopOfMusicOfUnwrittenLengthPlaysWhatItsPassReads)
{
    // Behind more padding than the opener looks past, libsndfile knows no length for an Opus
    // stream of one page and its first read ends 6.5 ms short; read again from the start it
    // gives the whole. The first read's end was taken for the length and cut every loop.
    const lantern_test::Tone track{SF_FORMAT_OGG | SF_FORMAT_OPUS, 2, 24000, 0.1, 440, 0.5};
    const std::string plain = tone("plain.opus", track);
    ALsizei size = 0;
    ALenum format = 0;
    ALsizei rate = 0;
    std::unique_ptr<char[]> effect(CDGetOpenALAudioData(plain, &size, &format, &rate));
    ASSERT_NE(effect, nullptr);
    const short* samples = reinterpret_cast<const short*>(effect.get());
    const std::vector<short> whole(samples, samples + size / 2);
    ASSERT_EQ(whole.size(), 2u * 2400);
    const std::string padded = path("padded.opus");
    ASSERT_TRUE(lantern_test::writeSoundBytes(
        padded, lantern_test::followedBy(lantern_test::readSoundBytes(plain), lantern_test::Bytes(256 * 1024, 0))));
    CDStreamDecoder music;
    std::string error;
    ASSERT_TRUE(music.open(padded, &error)) << error;
    EXPECT_FALSE(music.lengthKnown());
    const auto readToTheEnd = [&music] {
        std::vector<short> all;
        std::vector<short> chunk(2 * 1000);
        for (long long got; (got = music.read(chunk.data(), 1000)) > 0;)
            all.insert(all.end(), chunk.begin(), chunk.begin() + got * 2);
        return all;
    };
    // The first pass as libsndfile reads it: no more than the whole, from its start.
    const std::vector<short> first = readToTheEnd();
    ASSERT_LE(first.size(), whole.size());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), whole.begin()));
    EXPECT_TRUE(music.lengthKnown());
    music.setLoopsLeft(2);
    std::vector<short> twice = whole;
    twice.insert(twice.end(), whole.begin(), whole.end());
    EXPECT_EQ(readToTheEnd(), twice);
    EXPECT_EQ(music.knownFrames(), 2400);
}

TEST_F(AudioTest, MusicWrittenOverAsItPlaysReadsOnOnlyAsWhatItOpenedAs)
{
    // A mono FLAC of unwritten length at 8 kHz, read to its end, is written over in place. The
    // seek to the end read so far fails and the file is opened again: its stream is found
    // and checked again, and read on only with the channels, rate, format and length it
    // opened with; otherwise the music ends with one line.
    const lantern_test::Tone mono{SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000, 0.5, 700, 0.5};
    const auto unwritten = [this](const std::string& name, const lantern_test::Tone& t) {
        const std::string file = tone(name, t);
        EXPECT_TRUE(lantern_test::setFlacTotalFrames(file, 0));
        return file;
    };
    const std::string sameLayout = unwritten("same.flac", mono);
    const std::string claiming = unwritten("claiming.flac", mono);
    ASSERT_TRUE(lantern_test::claimFlacMetadata(claiming, 16282632));
    lantern_test::Tone faster = mono;
    faster.sampleRate = 16000;
    lantern_test::Tone stereo = mono;
    stereo.channels = 2;
    const struct
    {
        const char* name;
        std::string file;
        std::string why;  // in the line of a music that ends
    } cases[] = {
        {"another mono tone", sameLayout, ""},
        {"a stereo one", unwritten("stereo.flac", stereo), "channels, rate, format and length"},
        {"one at 16 kHz", unwritten("faster.flac", faster), "channels, rate, format and length"},
        {"one whose length is written", tone("written.flac", mono), "channels, rate, format and length"},
        {"one the header check refuses", claiming, "a FLAC metadata block of 16282632 bytes past the end of the file"},
    };
    std::vector<short> replacement(4000);
    {
        SF_INFO info = {};
        SNDFILE* reference = sf_open(sameLayout.c_str(), SFM_READ, &info);
        ASSERT_NE(reference, nullptr);
        ASSERT_EQ(sf_readf_short(reference, replacement.data(), 4000), 4000);
        sf_close(reference);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path("music.flac");
        ASSERT_TRUE(lantern_test::writeClaimingFlac(file, 16000, 0));
        CDStreamDecoder music;
        std::string error;
        ASSERT_TRUE(music.open(file, &error)) << error;
        std::vector<short> all(16000);
        ASSERT_EQ(music.read(all.data(), 16000), 16000);
        ASSERT_TRUE(lantern_test::writeSoundBytes(file, lantern_test::readSoundBytes(c.file)));
        ::testing::internal::CaptureStdout();
        music.seek(16000);
        music.setLoopsLeft(1);
        std::vector<short> out(2 * 4000, 12345);
        const long long got = music.read(out.data(), 4000);
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(std::all_of(out.begin() + 4000, out.end(), [](short s) { return s == 12345; }));
        if (c.why.empty()) {
            EXPECT_EQ(got, 4000);
            EXPECT_TRUE(std::equal(replacement.begin(), replacement.end(), out.begin()));
            EXPECT_EQ(log, "");
            continue;
        }
        EXPECT_EQ(got, 0);
        EXPECT_TRUE(music.atEnd());
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find(file + " changed as it was read and ends here: "), std::string::npos) << log;
        EXPECT_NE(log.find(c.why), std::string::npos) << log;
    }
}

TEST_F(AudioTest, MusicCopiedOverInPlaceAsItLoopsPlaysWhatItNowHoldsOrEndsWithOneLine)
{
    // Music of half a second with three loops left is copied over in place during its first pass,
    // as an update writes its files while the music plays. The next pass finds the file as it
    // now is: a stream of the channels, rate, format and length it opened with plays whole at
    // every pass left, any other ends the music with one line. Ogg music ended at the end of
    // its pass without a line whatever the copy held (libvorbis found no page of the serial it
    // opened); a WAV read the new bytes in the layout and length it opened with, and an MP3
    // played a frame of a mono copy and ended.
    const struct
    {
        const char* name;
        int format;
    } containers[] = {
        {"WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {"Ogg Vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        {"Opus", SF_FORMAT_OGG | SF_FORMAT_OPUS},
        {"MP3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
    };
    const struct
    {
        const char* name;
        int channels;
        double seconds;
        double frequency;
        bool zeros;
        const char* why;  // in the line that ends the music; none where it plays on
    } copies[] = {
        {"the same bytes", 2, 0.5, 440, false, nullptr},
        {"another tone of its layout and length", 2, 0.5, 1000, false, nullptr},
        {"a mono tone", 1, 0.5, 1000, false, "channels, rate, format and length"},
        {"a tone twice as long", 2, 1.0, 1000, false, "channels, rate, format and length"},
        {"as many zero bytes", 2, 0.5, 440, true, ""},
    };
    const int rate = 24000;
    const long long frames = rate / 2;
    const long long before = frames * 5 / 8;
    for (const auto& container : containers) {
        for (const auto& copy : copies) {
            SCOPED_TRACE(std::string(container.name) + " copied over by " + copy.name);
            const std::string file = path("music");
            ASSERT_TRUE(lantern_test::writeTone(file, {container.format, 2, rate, 0.5, 440, 0.5}));
            const std::string other = path("other");
            ASSERT_TRUE(lantern_test::writeTone(
                other, {container.format, copy.channels, rate, copy.seconds, copy.frequency, 0.5}));
            const lantern_test::Bytes bytes = lantern_test::readSoundBytes(copy.frequency == 440 ? file : other);
            const lantern_test::Bytes replacement = copy.zeros ? lantern_test::Bytes(bytes.size(), 0) : bytes;
            // A pass of the copy, as music of it plays it.
            std::vector<short> pass;
            if (!copy.why) {
                CDStreamDecoder reference;
                std::string error;
                ASSERT_TRUE(lantern_test::writeSoundBytes(other, replacement));
                ASSERT_TRUE(reference.open(other, &error)) << error;
                std::vector<short> chunk(2 * 4096);
                for (long long got; (got = reference.read(chunk.data(), 4096)) > 0;)
                    pass.insert(pass.end(), chunk.begin(), chunk.begin() + got * 2);
                ASSERT_EQ(pass.size(), 2u * frames);
            }
            CDStreamDecoder music;
            std::string error;
            ASSERT_TRUE(music.open(file, &error)) << error;
            ASSERT_TRUE(music.lengthKnown());
            ASSERT_EQ(music.knownFrames(), frames);
            music.setLoopsLeft(3);
            std::vector<short> chunk(2 * before);
            ASSERT_EQ(music.read(chunk.data(), before), before);
            ASSERT_TRUE(lantern_test::writeSoundBytes(file, replacement));
            ::testing::internal::CaptureStdout();
            std::vector<short> heard;
            for (long long got; (got = music.read(chunk.data(), 4096)) > 0;)
                heard.insert(heard.end(), chunk.begin(), chunk.begin() + got * 2);
            const std::string log = ::testing::internal::GetCapturedStdout();
            EXPECT_TRUE(music.atEnd());
            if (!copy.why) {
                EXPECT_EQ(log, "");
                // The rest of the pass it was in (as much as its decoder still reads), then
                // three passes of the copy (an MP3's may drift by a step after a seek back).
                EXPECT_GE(heard.size(), 3 * pass.size());
                EXPECT_LE(heard.size(), 3 * pass.size() + 2 * (frames - before));
                for (int i = 1; i <= 3 && heard.size() >= 3 * pass.size(); ++i) {
                    const std::vector<short> played(heard.end() - i * pass.size(), heard.end() - (i - 1) * pass.size());
                    EXPECT_EQ(lantern_test::departures(played, pass), "") << i;
                }
                continue;
            }
            EXPECT_LE(heard.size(), 2u * (frames - before)) << "nothing past the pass it was in";
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
            EXPECT_NE(log.find(file + " changed as it was read and ends here: "), std::string::npos) << log;
            EXPECT_NE(log.find(copy.why), std::string::npos) << log;
        }
    }
}

// An Opus stream followed by the start of a second one, chained as a recorder's dump chains
// them, whose comment page came out under another serial: libsndfile reads the first stream
// but can not seek back in it, and the music opens the file again at each loop.
std::string chainedOpus(const std::string& file, int frames, double frequency = 440)
{
    if (!lantern_test::writeTone(file, {SF_FORMAT_OGG | SF_FORMAT_OPUS, 2, 8000, frames / 8000.0, frequency, 0.5}))
        return "";
    const lantern_test::Bytes bytes = lantern_test::readSoundBytes(file);
    const std::vector<size_t> pages = lantern_test::oggPageOffsets(bytes);
    if (pages.size() < 3)
        return "";
    const lantern_test::Bytes identification(bytes.begin() + pages[0], bytes.begin() + pages[1]);
    lantern_test::Bytes comments(bytes.begin() + pages[1], bytes.begin() + pages[2]);
    comments[17] ^= 0x5A;
    const lantern_test::Bytes chained = lantern_test::followedBy(lantern_test::followedBy(bytes, identification), comments);
    return lantern_test::writeSoundBytes(file, chained) ? file : "";
}

TEST_F(AudioTest, AShortPassReadTheSameTwiceLoopsFromMemory)
{
    // Passes of a few frames would go back to the start thousands of times a buffer: by a
    // seek (a WAV of 4 frames took 4 ms a buffer, a Vorbis of one frame 150) or by opening the
    // file again where libsndfile can not seek (a fuzzed Opus of 268 frames: 120 openings for
    // eight buffers). Once a pass reads the same as the one before, the loops play it from
    // memory and the file is not read again.
    const auto tone = [this](const char* name, int format, int frames) {
        const std::string file = path(name);
        return lantern_test::writeTone(file, {format, 2, 44100, frames / 44100.0, 440, 0.5}) ? file : "";
    };
    const struct
    {
        const char* name;
        std::string file;
        int frames;
    } cases[] = {
        {"an Opus pass of some 400 frames going back by an opening", chainedOpus(path("short.opus"), 400), 400},
        {"an Opus pass of some 4,000 frames going back by an opening", chainedOpus(path("long.opus"), 4000), 4000},
        {"a WAV of 4 frames", tone("short.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4), 4},
        {"a FLAC of 300 frames", tone("short.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 300), 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string& file = c.file;
        ASSERT_FALSE(file.empty());
        CDStreamDecoder music;
        std::string error;
        ASSERT_TRUE(music.open(file, &error)) << error;
        music.setLoopsLeft(-1);
        const long long asked = 3 * CDStreamDecoder::kHeldPassFrames;
        std::vector<short> out(2 * asked);
        ASSERT_EQ(music.read(out.data(), asked), asked);
        const long long pass = music.knownFrames();
        ASSERT_GT(pass, 0);
        ASSERT_LE(pass, c.frames);
        // Written over in place: read again, it would play something else or end.
        ASSERT_TRUE(lantern_test::writeSoundBytes(file, lantern_test::Bytes(lantern_test::readSoundBytes(file).size(), 0)));
        ::testing::internal::CaptureStdout();
        std::fill(out.begin(), out.end(), 0);
        const long long got = music.read(out.data(), asked);
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(got, asked);
        EXPECT_FALSE(music.atEnd());
        EXPECT_EQ(log, "");
        EXPECT_TRUE(std::equal(out.begin() + 2 * pass, out.end(), out.begin())) << "each loop plays the same pass";
        EXPECT_TRUE(std::any_of(out.begin(), out.begin() + 2 * pass, [](short s) { return s != 0; }));
    }
}

namespace {

// The stereo frames libsndfile decodes from the file's start to its end, as the music reads
// float data: scaled to full scale, saturated, rounded to the nearest.
std::vector<short> sndfileStereo(const std::string& file)
{
    SF_INFO info = {};
    SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
    std::vector<short> all;
    if (!sound || info.channels != 2)
        return all;
    std::vector<float> chunk(2 * 1024);
    for (sf_count_t got; (got = sf_readf_float(sound, chunk.data(), 1024)) > 0;)
        for (sf_count_t i = 0; i < 2 * got; ++i)
            all.push_back(static_cast<short>(std::lrint(std::max(-32768.0f, std::min(32767.0f, chunk[i] * 32768.0f)))));
    sf_close(sound);
    return all;
}

}

TEST_F(AudioTest, MusicLoopedFromMemorySeeksAndCountsItsLoopsAsFromTheFile)
{
    // Once a short pass loops from memory, a seek lands on its frame, a loop count set mid-pass
    // plays that many more whole passes, and each pass is what libsndfile decodes of the file.
    const std::string file = chainedOpus(path("chained.opus"), 4000);
    ASSERT_FALSE(file.empty());
    const std::vector<short> pass = sndfileStereo(file);
    ASSERT_FALSE(pass.empty());
    const long long frames = static_cast<long long>(pass.size() / 2);
    const struct
    {
        const char* name;
        long long seekTo;  // -1: no seek, read on from where it is
        int loopsLeft;
    } cases[] = {
        {"on from mid-pass, two more loops", -1, 2},
        {"sought to its start, one more loop", 0, 1},
        {"sought mid-pass, no more loops", frames / 3, 0},
        {"sought to its last frame, three more loops", frames - 1, 3},
        {"sought to its known end, one more loop", frames, 1},
        {"sought past its end, no more loops", frames + 5000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDStreamDecoder music;
        std::string error;
        ASSERT_TRUE(music.open(file, &error)) << error;
        music.setLoopsLeft(-1);
        const long long asked = 3 * CDStreamDecoder::kHeldPassFrames + 1000;
        std::vector<short> out(2 * asked);
        ASSERT_EQ(music.read(out.data(), asked), asked);
        ASSERT_EQ(music.knownFrames(), frames);
        if (c.seekTo >= 0)
            music.seek(c.seekTo);
        const long long from = music.position();
        EXPECT_EQ(from, c.seekTo >= 0 ? std::min(c.seekTo, frames) : asked % frames);
        music.setLoopsLeft(c.loopsLeft);
        std::vector<short> expected(pass.begin() + 2 * from, pass.end());
        for (int i = 0; i < c.loopsLeft; ++i)
            expected.insert(expected.end(), pass.begin(), pass.end());
        std::vector<short> heard;
        std::vector<short> chunk(2 * 1000);
        for (long long got; (got = music.read(chunk.data(), 1000)) > 0;)
            heard.insert(heard.end(), chunk.begin(), chunk.begin() + 2 * got);
        EXPECT_TRUE(music.atEnd());
        EXPECT_EQ(heard.size(), expected.size());
        EXPECT_TRUE(heard == expected) << "each loop plays what libsndfile decodes";
    }
}

TEST_F(AudioTest, ShortMusicWrittenOverAsItTurnsToMemoryReadsOnOnlyAsWhatItOpenedAs)
{
    // A short pass that goes back only by opening the file again, written over in place after
    // its first pass, before any loop plays from memory: as for any music written over, a
    // file of the same layout is what the next loop plays, and another ends the music with
    // one line. (Once a pass has read the same as the one before, the loops play from memory
    // and the file is not read again, as one whose seek works is read through what opened it.)
    const struct
    {
        const char* name;
        bool sameLayout;
    } cases[] = {
        {"another tone as it opened", true},
        {"nothing Opus reads", false},
    };
    const long long asked = 4096;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = chainedOpus(path("music.opus"), 400);
        const std::string replacement = chainedOpus(path("replacement.opus"), 400, 1000);
        ASSERT_FALSE(file.empty());
        ASSERT_FALSE(replacement.empty());
        const std::vector<short> replaced = sndfileStereo(replacement);
        ASSERT_FALSE(replaced.empty());
        CDStreamDecoder music;
        std::string error;
        ASSERT_TRUE(music.open(file, &error)) << error;
        // One pass; ended, it goes back at the next read.
        music.setLoopsLeft(0);
        std::vector<short> out(2 * asked);
        while (music.read(out.data(), asked) > 0) {
        }
        ASSERT_TRUE(music.atEnd());
        ASSERT_TRUE(lantern_test::writeSoundBytes(
            file, c.sameLayout ? lantern_test::readSoundBytes(replacement)
                               : lantern_test::Bytes(lantern_test::readSoundBytes(file).size(), 0)));
        music.setLoopsLeft(-1);
        ::testing::internal::CaptureStdout();
        std::fill(out.begin(), out.end(), 12345);
        const long long got = music.read(out.data(), asked);
        const std::string log = ::testing::internal::GetCapturedStdout();
        if (c.sameLayout) {
            EXPECT_EQ(log, "");
            ASSERT_EQ(got, asked);
            const size_t compared = std::min(out.size(), replaced.size());
            EXPECT_TRUE(std::equal(out.begin(), out.begin() + compared, replaced.begin()))
                << "the loop after the file was written over plays what it now holds";
            continue;
        }
        EXPECT_EQ(got, 0);
        EXPECT_TRUE(music.atEnd());
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find(file + " changed as it was read and ends here: "), std::string::npos) << log;
    }
}

namespace {

// Whether libsndfile decodes the data as floats, which the music reads scaled and saturated.
bool carriesFloats(int format)
{
    const int floatData[] = {SF_FORMAT_FLOAT,        SF_FORMAT_DOUBLE,        SF_FORMAT_VORBIS,
                             SF_FORMAT_OPUS,         SF_FORMAT_MPEG_LAYER_I,  SF_FORMAT_MPEG_LAYER_II,
                             SF_FORMAT_MPEG_LAYER_III};
    return std::find(std::begin(floatData), std::end(floatData), format & SF_FORMAT_SUBMASK) != std::end(floatData);
}

// One pass as libsndfile reads it from where the file is, no further than its header's
// count: sf_readf_short for integer data, float scaled, saturated and rounded to the nearest.
void sndfilePass(SNDFILE* sound, const SF_INFO& info, std::vector<short>* all)
{
    const sf_count_t chunkFrames = 1024;
    std::vector<short> shorts(static_cast<size_t>(chunkFrames) * info.channels);
    std::vector<float> floats(shorts.size());
    for (sf_count_t read = 0;;) {
        sf_count_t want = chunkFrames;
        if (info.frames != SF_COUNT_MAX)
            want = std::min(want, info.frames - read);
        if (want <= 0)
            return;
        sf_count_t got = 0;
        if (carriesFloats(info.format)) {
            got = sf_readf_float(sound, floats.data(), want);
            for (sf_count_t i = 0; i < got * info.channels; ++i)
                shorts[i] = static_cast<short>(
                    std::lrint(std::max(-32768.0f, std::min(32767.0f, floats[i] * 32768.0f))));
        } else {
            got = sf_readf_short(sound, shorts.data(), want);
        }
        if (got <= 0)
            return;
        all->insert(all->end(), shorts.begin(), shorts.begin() + got * info.channels);
        read += got;
    }
}

// The samples of that many passes as libsndfile gives them going back to the start by a
// seek, or by opening the file again where it can not seek.
std::vector<short> sndfilePasses(const std::string& file, int passes)
{
    std::vector<short> all;
    SF_INFO info = {};
    SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
    for (int pass = 0; sound && pass < passes; ++pass) {
        sndfilePass(sound, info, &all);
        if (sf_seek(sound, 0, SEEK_SET) < 0) {
            sf_close(sound);
            info = {};
            sound = sf_open(file.c_str(), SFM_READ, &info);
        }
    }
    if (sound)
        sf_close(sound);
    return all;
}

lantern_test::Bytes twice(const lantern_test::Bytes& bytes)
{
    return lantern_test::followedBy(bytes, bytes);
}

// The Ogg stream followed by itself under another serial: a chain of two streams.
lantern_test::Bytes chainedUnderAnotherSerial(const lantern_test::Bytes& bytes)
{
    lantern_test::Bytes second = bytes;
    for (size_t offset : lantern_test::oggPageOffsets(second)) {
        second[offset + 14] ^= 0x5A;
        lantern_test::resealOggPage(second, offset);
    }
    return lantern_test::followedBy(bytes, second);
}

}

TEST_F(AudioTest, EachLoopOfShortMusicPlaysWhatLibsndfileGivesThatPass)
{
    // Whatever turns the loops to memory, every pass is what libsndfile gives of the file at
    // that pass, read in chunks shorter and longer than the pass, mono and stereo, at passes
    // just under, at and past the frames held, and in files made of a stream followed by
    // itself (as one, or chained under another serial) or of unwritten length.
    using lantern_test::Bytes;
    const int vorbis = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    const int opus = SF_FORMAT_OGG | SF_FORMAT_OPUS;
    const int mp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    const int wav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const int flac = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    const auto asIs = [](const Bytes& bytes) { return bytes; };
    const struct
    {
        const char* name;
        int format;
        int channels;
        int sampleRate;
        long frames;
        Bytes (*change)(const Bytes&);
        bool unended;
    } cases[] = {
        {"a mono WAV of 16,383 frames", wav, 1, 8000, 16383, asIs, false},
        {"a stereo WAV of 16,384 frames", wav, 2, 8000, 16384, asIs, false},
        {"a stereo WAV of 16,385 frames", wav, 2, 8000, 16385, asIs, false},
        {"a mono FLAC of 16,384 frames", flac, 1, 48000, 16384, asIs, false},
        {"a FLAC of 300 frames and unwritten length", flac, 2, 44100, 300, asIs, true},
        {"a Vorbis of one frame", vorbis, 2, 44100, 1, asIs, false},
        {"a mono Vorbis of 16,384 frames", vorbis, 1, 8000, 16384, asIs, false},
        {"a Vorbis of 3,000 frames followed by itself", vorbis, 2, 44100, 3000, twice, false},
        {"a Vorbis of 3,000 frames chained to itself under another serial", vorbis, 2, 44100, 3000,
         chainedUnderAnotherSerial, false},
        {"a Vorbis chained to itself under another serial, its last page lost", vorbis, 2, 44100, 3000,
         chainedUnderAnotherSerial, true},
        {"a mono Opus of 700 frames", opus, 1, 8000, 700, asIs, false},
        {"an Opus of 700 frames followed by itself", opus, 2, 8000, 700, twice, false},
        {"an Opus of 700 frames chained to itself under another serial", opus, 2, 8000, 700,
         chainedUnderAnotherSerial, false},
        {"an Opus whose last page is lost", opus, 2, 48000, 16000, asIs, true},
        {"a mono Opus whose last page is lost", opus, 1, 8000, 16000, asIs, true},
        {"an Opus chained to itself under another serial, its last page lost", opus, 2, 48000, 4000,
         chainedUnderAnotherSerial, true},
        {"an MP3 of one frame", mp3, 2, 44100, 1, asIs, false},
        {"a mono MP3 of 3,000 frames", mp3, 1, 8000, 3000, asIs, false},
        {"an MP3 of 3,000 frames followed by itself", mp3, 2, 44100, 3000, twice, false},
        {"an MP3 of 16,000 frames", mp3, 2, 48000, 16000, asIs, false},
    };
    const int passes = 7;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path("music");
        ASSERT_TRUE(lantern_test::writeTone(
            file, {c.format, c.channels, c.sampleRate, static_cast<double>(c.frames) / c.sampleRate, 440, 0.5}));
        ASSERT_TRUE(lantern_test::writeSoundBytes(file, c.change(lantern_test::readSoundBytes(file))));
        if (c.unended) {
            ASSERT_TRUE((c.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC ? lantern_test::setFlacTotalFrames(file, 0)
                                                                           : lantern_test::breakLastOggPage(file));
        }
        const std::vector<short> expected = sndfilePasses(file, passes);
        ASSERT_FALSE(expected.empty());
        for (long long chunk : {1LL, 1000LL, kChunk, 3 * CDStreamDecoder::kHeldPassFrames}) {
            SCOPED_TRACE(chunk);
            CDStreamDecoder music;
            std::string error;
            ASSERT_TRUE(music.open(file, &error)) << error;
            music.setLoopsLeft(passes - 1);
            std::vector<short> heard;
            std::vector<short> out(static_cast<size_t>(chunk) * c.channels);
            for (long long got; (got = music.read(out.data(), chunk)) > 0;)
                heard.insert(heard.end(), out.begin(), out.begin() + got * c.channels);
            EXPECT_TRUE(music.atEnd());
            EXPECT_EQ(heard.size(), expected.size());
            EXPECT_TRUE(heard == expected) << "each pass plays what libsndfile gives of it";
        }
    }
}

namespace {

// Music of a length its header gives, played by libsndfile alone through the same reads and
// seeks: at its end it seeks back to its start (opens it again where it can not); a seek to
// its known end reads nothing more of that pass. Each pass is thus what the file gives it.
class SndfileMusic
{
public:
    explicit SndfileMusic(const std::string& file) : m_file(file) { open(); }
    ~SndfileMusic() { close(); }
    SndfileMusic(const SndfileMusic&) = delete;
    SndfileMusic& operator=(const SndfileMusic&) = delete;

    int channels() const { return m_info.channels; }
    long long frames() const { return m_info.frames; }
    void setLoopsLeft(int loops) { m_loopsLeft = loops; }
    void seek(long long frame)
    {
        m_position = frame;
        m_endNext = frame >= m_info.frames || sf_seek(m_sound, frame, SEEK_SET) != frame;
    }
    long long read(short* out, long long frames)
    {
        long long got = 0;
        while (got < frames) {
            SF_INFO rest = m_info;
            rest.frames = m_endNext ? 0 : std::min(frames - got, m_info.frames - m_position);
            std::vector<short> pass;
            sndfilePass(m_sound, rest, &pass);
            const long long n = static_cast<long long>(pass.size()) / m_info.channels;
            std::copy(pass.begin(), pass.end(), out + got * m_info.channels);
            got += n;
            m_position += n;
            if (n > 0)
                continue;
            if (m_loopsLeft == 0 || m_position == 0)
                break;
            if (m_loopsLeft > 0)
                --m_loopsLeft;
            m_position = 0;
            m_endNext = false;
            if (sf_seek(m_sound, 0, SEEK_SET) != 0) {
                close();
                open();
            }
        }
        return got;
    }

private:
    void open() { m_sound = sf_open(m_file.c_str(), SFM_READ, &m_info); }
    void close()
    {
        if (m_sound)
            sf_close(m_sound);
        m_sound = nullptr;
    }

    std::string m_file;
    SF_INFO m_info = {};
    SNDFILE* m_sound = nullptr;
    long long m_position = 0;
    int m_loopsLeft = 0;
    bool m_endNext = false;
};

// Everything read from the music, a chunk at a time, until it ends.
template <class Music>
std::vector<short> readToEnd(Music& music, int channels)
{
    std::vector<short> heard;
    std::vector<short> chunk(static_cast<size_t>(kChunk) * channels);
    for (long long got; (got = music.read(chunk.data(), kChunk)) > 0;)
        heard.insert(heard.end(), chunk.begin(), chunk.begin() + got * channels);
    return heard;
}

}

TEST_F(AudioTest, APassLongerThanTheFramesHeldIsReadFromTheFileAtEveryLoop)
{
    // Two passes read the same, then the file is written over in place with one whose first
    // 16,384 frames are the same and whose later frames differ: the next loop plays the new
    // frames, whether the pass is one frame or a whole read past the frames held.
    for (long long extra : {1LL, kChunk}) {
        SCOPED_TRACE(extra);
        const long long frames = CDStreamDecoder::kHeldPassFrames + extra;
        const std::string file = path("music.wav");
        const std::string other = path("other.wav");
        std::vector<short> samples(static_cast<size_t>(frames) * 2, 1000);
        std::vector<short> changed = samples;
        std::fill(changed.begin() + 2 * CDStreamDecoder::kHeldPassFrames, changed.end(), -2000);
        for (const auto& written : {std::make_pair(file, &samples), std::make_pair(other, &changed)}) {
            SF_INFO info = {};
            info.channels = 2;
            info.samplerate = 44100;
            info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
            SNDFILE* sound = sf_open(written.first.c_str(), SFM_WRITE, &info);
            ASSERT_NE(sound, nullptr);
            EXPECT_EQ(sf_writef_short(sound, written.second->data(), frames), frames);
            sf_close(sound);
        }
        CDStreamDecoder music;
        std::string error;
        ASSERT_TRUE(music.open(file, &error)) << error;
        music.setLoopsLeft(-1);
        std::vector<short> out(static_cast<size_t>(2 * frames) * 2);
        ASSERT_EQ(music.read(out.data(), 2 * frames), 2 * frames);
        EXPECT_TRUE(std::equal(samples.begin(), samples.end(), out.begin() + 2 * frames));
        ASSERT_TRUE(lantern_test::writeSoundBytes(file, lantern_test::readSoundBytes(other)));
        ASSERT_EQ(music.read(out.data(), frames), frames);
        EXPECT_TRUE(std::equal(changed.begin(), changed.end(), out.begin())) << "the loop plays what the file now holds";
    }
}
