// The decoders: a WAV file keeps 8 or 16 bits and refuses what OpenAL cannot take with the
// matching message; every other file becomes 16-bit at its own rate; a file claiming more
// than the limit is refused before anything is allocated.

#include <sndfile.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "AudioFixtures.h"
#include "AudioTestFixture.h"
#include "OggVorbisFixtures.h"
#include "LanternAudio/CDOpenALSupport.h"
#include "LanternAudio/CDStreamDecoder.h"
#include "support/NonRegularFiles.h"

using namespace LanternAudio;
using lantern_test::AudioTest;
using lantern_test::Tone;

namespace {

struct Decoded
{
    std::unique_ptr<char[]> data;
    ALsizei size = -1;
    ALenum format = 0;
    ALsizei rate = 0;
    std::string log;
};

Decoded decode(const std::string& file)
{
    Decoded d;
    ::testing::internal::CaptureStdout();
    d.data.reset(CDGetOpenALAudioData(file, &d.size, &d.format, &d.rate));
    d.log = ::testing::internal::GetCapturedStdout();
    return d;
}

const char* const kMoreThanStereo = "MyGetOpenALAudioData - Unsupported Format, channel count is greater than stereo\n";
const char* const kNotLittleEndianPcm = "MyGetOpenALAudioData - Unsupported Format, must be little-endian PCM\n";
const char* const kNot8Or16 = "MyGetOpenALAudioData - Unsupported Format, must be 8 or 16 bit PCM\n";

}

TEST_F(AudioTest, DecodersGiveTheFormatRateAndSizeOrRefuseWithTheirMessage)
{
    struct Case
    {
        const char* name;
        Tone tone;
        ALenum format;  // 0: refused
        ALsizei rate;
        ALsizei bytesPerFrame;
        const char* message;
    };
    const Case cases[] = {
        {"m8.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 22050}, AL_FORMAT_MONO8, 22050, 1, ""},
        {"m16.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100}, AL_FORMAT_MONO16, 44100, 2, ""},
        {"s8.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, 11025}, AL_FORMAT_STEREO8, 11025, 2, ""},
        {"s16.WAV", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000}, AL_FORMAT_STEREO16, 48000, 4, ""},
        {"noext", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000}, AL_FORMAT_MONO16, 8000, 2, ""},
        {"three.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3}, 0, 0, 0, kMoreThanStereo},
        {"b24.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1}, 0, 0, 0, kNot8Or16},
        {"float.wav", {SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1}, 0, 0, 0, kNot8Or16},
        {"rifx.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, 1}, 0, 0, 0, kNotLittleEndianPcm},
        {"ulaw.wav", {SF_FORMAT_WAV | SF_FORMAT_ULAW, 1}, 0, 0, 0, kNotLittleEndianPcm},
        {"m.ogg", {SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 32000}, AL_FORMAT_MONO16, 32000, 2, ""},
        {"s.flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, 44100}, AL_FORMAT_STEREO16, 44100, 4, ""},
        {"m8.aiff", {SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, 1, 16000}, AL_FORMAT_MONO16, 16000, 2, ""},
        {"three.flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 3}, 0, 0, 0, kMoreThanStereo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = tone(c.name, c.tone);
        Decoded d = decode(file);
        if (c.format == 0) {
            EXPECT_EQ(d.data, nullptr);
            EXPECT_NE(d.log.find(c.message), std::string::npos) << d.log;
            continue;
        }
        ASSERT_NE(d.data, nullptr) << d.log;
        EXPECT_EQ(d.format, c.format);
        EXPECT_EQ(d.rate, c.rate);
        const ALsizei frames = static_cast<ALsizei>(c.tone.seconds * c.tone.sampleRate);
        EXPECT_EQ(d.size, frames * c.bytesPerFrame);
    }
}

TEST_F(AudioTest, EightBitWaveKeepsItsUnsignedSamples)
{
    const std::string file = tone("u8.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000, 0.01, 1000, 0.5});
    Decoded d = decode(file);
    ASSERT_NE(d.data, nullptr);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(d.data.get());
    EXPECT_EQ(bytes[0], 128);  // sin(0): the unsigned middle
    EXPECT_NEAR(bytes[2], 128 + 64, 1);  // a quarter period at 1 kHz over 8 kHz: half of full scale
}

TEST_F(AudioTest, MissingOrUnreadableFilesAreRefused)
{
    const std::pair<std::string, const char*> cases[] = {
        {path("absent.wav"), "AudioFileOpenURL FAILED"},
        {path("absent.ogg"), "ExtAudioFileOpenURL FAILED"},
        {path(""), "AudioFileOpenURL FAILED"},
    };
    for (const auto& c : cases) {
        Decoded d = decode(c.first);
        EXPECT_EQ(d.data, nullptr) << c.first;
        EXPECT_NE(d.log.find(c.second), std::string::npos) << d.log;
    }
    FILE* junk = fopen(path("junk.wav").c_str(), "wb");
    ASSERT_NE(junk, nullptr);
    fputs("RIFF\x10\0\0\0WAVEnot a wave at all", junk);
    fclose(junk);
    EXPECT_EQ(decode(path("junk.wav")).data, nullptr);
}

TEST_F(AudioTest, EffectLongerThanTheLimitIsRefusedBeforeDecoding)
{
    // One frame past 32 MiB once decoded: a small FLAC file, and a WAV one kept at its 16 bits.
    struct Case
    {
        const char* name;
        int format;
        int channels;
        int bytesPerFrame;
    };
    const Case cases[] = {
        {"long.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 2},
        {"long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ALsizei frames = kMaxDecodedBytes / c.bytesPerFrame + 1;
        const std::string file = tone(c.name, {c.format, c.channels, 44100, static_cast<double>(frames) / 44100, 0, 0});
        Decoded d = decode(file);
        EXPECT_EQ(d.data, nullptr);
        EXPECT_NE(d.log.find("holds more than 33554432 bytes of audio, refused"), std::string::npos) << d.log;
        remove(file.c_str());
    }
}

TEST_F(AudioTest, AFileClaimingMoreFramesThanItHoldsCostsWhatItHolds)
{
    // 800 frames of a tone claiming eight million: 16 MiB of silence was once made up for it.
    const std::string flac = path("claims.flac");
    ASSERT_TRUE(lantern_test::writeClaimingFlac(flac, 800, 8u * 1024 * 1024));
    // A WAV header whose data chunk claims 32 MiB, and ends there.
    const std::string wav = path("claims.wav");
    FILE* file = fopen(wav.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const unsigned char header[] = {'R', 'I', 'F', 'F', 0x64, 6, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                    16, 0, 0, 0, 1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0,
                                    2, 0, 16, 0, 'd', 'a', 't', 'a', 0, 0, 0, 2};
    ASSERT_EQ(fwrite(header, 1, sizeof(header), file), sizeof(header));
    fclose(file);
    const struct
    {
        std::string file;
        ALsizei size;
    } cases[] = {{flac, 800 * 2}, {wav, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        Decoded d = decode(c.file);
        ASSERT_NE(d.data, nullptr) << d.log;
        EXPECT_EQ(d.format, AL_FORMAT_MONO16);
        EXPECT_EQ(d.size, c.size);
    }
}

TEST_F(AudioTest, AStreamWhoseLengthIsNotWrittenIsSizedByReadingIt)
{
    // libsndfile gives SF_COUNT_MAX frames for each: a FLAC stream whose total is 0, as
    // streaming encoders write it, and Ogg streams whose last page is lost. The effect holds
    // what the file holds, and the music lasts as long.
    const std::string flac = path("unwritten.flac");
    ASSERT_TRUE(lantern_test::writeClaimingFlac(flac, 4000, 0));
    // Music of several pages, the last one lost.
    const std::string vorbis = path("unended.ogg");
    ASSERT_TRUE(lantern_test::writeFloats(vorbis, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 8000,
                                          lantern_test::pluckedStrings(1, 8000, 3.0, 0.9f)));
    ASSERT_TRUE(lantern_test::breakLastOggPage(vorbis));
    const std::string opus = tone("unended.opus", {SF_FORMAT_OGG | SF_FORMAT_OPUS, 2, 48000, 1.0});
    ASSERT_TRUE(lantern_test::breakLastOggPage(opus));
    const struct
    {
        std::string file;
        ALenum format;
        ALsizei bytesPerFrame;
    } cases[] = {
        {flac, AL_FORMAT_MONO16, 2},
        {vorbis, AL_FORMAT_MONO16, 2},
        {opus, AL_FORMAT_STEREO16, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        long long claimed = 0;
        const long long frames = lantern_test::framesReadBySndfile(c.file, &claimed);
        ASSERT_EQ(claimed, SF_COUNT_MAX);
        ASSERT_GT(frames, 0);
        Decoded d = decode(c.file);
        ASSERT_NE(d.data, nullptr) << d.log;
        EXPECT_EQ(d.format, c.format);
        EXPECT_EQ(d.size, frames * c.bytesPerFrame);
        // The music streams to the same end, which is then its length.
        CDStreamDecoder music;
        std::string error;
        ASSERT_TRUE(music.open(c.file, &error)) << error;
        std::vector<short> chunk(4096 * static_cast<size_t>(music.channels()));
        long long streamed = 0;
        for (long long got; (got = music.read(chunk.data(), 4096)) > 0;)
            streamed += got;
        EXPECT_EQ(streamed, frames);
        EXPECT_TRUE(music.lengthKnown());
        EXPECT_EQ(music.knownFrames(), frames);
    }
}

TEST_F(AudioTest, AnEffectWhoseLengthIsNotWrittenIsReadNoFurtherThanTheLimit)
{
    // One frame past 32 MiB once decoded, its length not written: refused as an effect once
    // the limit is read, never read on to its end. Music streams it (CDStreamDecoderTest).
    const ALsizei frames = kMaxDecodedBytes / 2 + 1;
    const std::string file = tone("long.flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 44100,
                                                 static_cast<double>(frames) / 44100, 0, 0});
    ASSERT_TRUE(lantern_test::setFlacTotalFrames(file, 0));
    Decoded d = decode(file);
    EXPECT_EQ(d.data, nullptr);
    EXPECT_NE(d.log.find("holds more than 33554432 bytes of audio, refused"), std::string::npos) << d.log;
    remove(file.c_str());
}

// A script names the sound: what is not a regular file is refused at once, never waited on.
TEST_F(AudioTest, DecodersRefuseWhatIsNotARegularFileAtOnce)
{
    lantern_test::NonRegularFiles files(m_folder);
    const struct
    {
        const char* reader;
        std::function<bool(const std::string&)> read;
    } readers[] = {
        {"effect",
         [](const std::string& file) {
             ALsizei size = -1;
             ALenum format = 0;
             ALsizei rate = 0;
             std::unique_ptr<char[]> data(CDGetOpenALAudioData(file, &size, &format, &rate));
             return data != nullptr;
         }},
        {"music",
         [](const std::string& file) {
             CDStreamDecoder decoder;
             std::string error;
             return decoder.open(file, &error);
         }},
    };
    for (const auto& reader : readers)
    {
        for (const lantern_test::NonRegularFiles::Target& target : files.targets())
        {
            const std::string what = std::string(reader.reader) + " of " + target.what;
            EXPECT_FALSE(files.readReturns(what, [&] { return reader.read(target.path); })) << what;
        }
    }
}
