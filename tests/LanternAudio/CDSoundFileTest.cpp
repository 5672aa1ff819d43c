// How the audio engine opens and reads a sound file: samples past full scale saturate on
// every decode path, as a saturating reference decoder gives them, where libsndfile's own
// conversion wrapped them round to the other sign; an Ogg Vorbis file whose codebooks
// libvorbis can not set up is refused with one line on every path a sound takes, and the
// client goes on.

#include <sndfile.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AudioTestFixture.h"
#include "LanternAudio/CDAudioManager.h"
#include "LanternAudio/CDOpenALSupport.h"
#include "LanternAudio/CDSoundEngine.h"
#include "LanternAudio/CDStreamDecoder.h"
#include "LanternAudio/SimpleAudioEngine.h"
#include "OggVorbisFixtures.h"
#include "SoundTagFixtures.h"

using namespace LanternAudio;
using lantern_test::AudioTest;
using lantern_test::Bytes;
using lantern_test::NoticeCounter;
using lantern_test::departures;
using lantern_test::effectSamples;

namespace {

std::vector<short> musicSamples(const std::string& file)
{
    CDStreamDecoder decoder;
    std::string error;
    if (!decoder.open(file, &error))
        return {};
    std::vector<short> all;
    std::vector<short> chunk(1000 * decoder.channels());
    for (long long got; (got = decoder.read(chunk.data(), 1000)) > 0;)
        all.insert(all.end(), chunk.begin(), chunk.begin() + got * decoder.channels());
    return all;
}

// libsndfile's floats of the file taken to 16 bits with saturation.
std::vector<short> saturatedFloats(const std::string& file)
{
    SF_INFO info = {};
    SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
    if (!sound)
        return {};
    std::vector<float> floats(static_cast<size_t>(info.frames) * info.channels);
    floats.resize(static_cast<size_t>(sf_readf_float(sound, floats.data(), info.frames)) * info.channels);
    sf_close(sound);
    std::vector<short> samples;
    for (float f : floats)
        samples.push_back(static_cast<short>(std::lrint(std::fmax(-32768.0, std::fmin(32767.0, f * 32768.0)))));
    return samples;
}

}

TEST_F(AudioTest, SamplesPastFullScaleSaturateOnEveryDecodePath)
{
    int channels = 0;
    const auto vorbisReference = [&channels](const std::string& file) {
        return lantern_test::vorbisfileSamples(file, &channels);
    };
    const struct
    {
        const char* name;
        int format;
        int channels;
        int rate;
        float peak;
        std::function<std::vector<short>(const std::string&)> reference;
    } files[] = {
        // Floats at 1.2 of full scale; and at full scale, past which the lossy coding overshoots.
        {"over.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100, 1.2f, vorbisReference},
        {"full.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 22050, 1.0f, vorbisReference},
        {"full.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 1, 48000, 1.0f, saturatedFloats},
        {"full.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100, 1.0f, saturatedFloats},
        {"over.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT, 1, 44100, 1.2f, saturatedFloats},
        {"over.au", SF_FORMAT_AU | SF_FORMAT_DOUBLE, 2, 44100, 1.2f, saturatedFloats},
        {"full.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 44100, 1.0f, saturatedFloats},
        // The effects' WAV loader refuses float data; the music plays it.
        {"over.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100, 1.2f, saturatedFloats},
    };
    const struct
    {
        const char* name;
        std::vector<short> (*decode)(const std::string&);
    } paths[] = {{"effect", effectSamples}, {"music", musicSamples}};
    for (const auto& f : files) {
        const std::string file = path(f.name);
        const std::vector<float> music = lantern_test::pluckedStrings(f.channels, f.rate, 0.5, f.peak);
        ASSERT_TRUE(lantern_test::writeFloats(file, f.format, f.channels, f.rate, music)) << f.name;
        const std::vector<short> reference = f.reference(file);
        ASSERT_GT(reference.size(), 0u) << f.name;
        for (const auto& p : paths) {
            SCOPED_TRACE(std::string(f.name) + " as " + p.name);
            if (std::string(f.name) == "over.wav" && std::string(p.name) == "effect")
                continue;
            const std::vector<short> decoded = p.decode(file);
            EXPECT_EQ(decoded.size(), reference.size());
            EXPECT_EQ(departures(decoded, reference), "");
        }
    }
}

TEST_F(AudioTest, HeadersThatWouldCostTheDecodersDearAreRefusedWithOneLineOnEverySoundPath)
{
    const std::string overflowing = "a Vorbis codebook of 8388607 entries, more than 65536";
    const std::string claiming = "a FLAC metadata block of 16282632 bytes past the end of the file";
    const std::string tagged = "an Ogg stream behind an ID3 tag";
    const lantern_test::Bytes overflowingBytes = lantern_test::stackOverflowingVorbis();
    const lantern_test::Bytes gigabyteBytes = lantern_test::gigabyteVorbis();
    const std::string flac = tone("claims.flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000, 0.1});
    ASSERT_TRUE(lantern_test::claimFlacMetadata(flac, 16282632));
    // FLAC in Ogg: stream information, then a metadata block claiming 16 MiB.
    lantern_test::Bytes oggFlac = {0x7F, 'F', 'L', 'A', 'C', 1, 0, 0};
    const lantern_test::Bytes flacBytes = lantern_test::readSoundBytes(flac);
    oggFlac.insert(oggFlac.end(), flacBytes.begin(), flacBytes.begin() + 50);
    const lantern_test::Bytes oggFlacHeader = lantern_test::oggPageHeaderOver(oggFlac);
    oggFlac.insert(oggFlac.begin(), oggFlacHeader.begin(), oggFlacHeader.end());
    std::string reason;
    SimpleAudioEngine* audio = SimpleAudioEngine::sharedEngine();
    const struct
    {
        const char* name;
        std::function<void(const std::string&)> take;
        size_t lines = 1;
    } paths[] = {
        {"the effect decoder", [](const std::string& file) { EXPECT_TRUE(effectSamples(file).empty()); }},
        // The music's decoder hands the reason to its player, which logs it.
        {"the music decoder",
         [&reason](const std::string& file) {
             CDStreamDecoder decoder;
             std::string error;
             EXPECT_FALSE(decoder.open(file, &error));
             EXPECT_EQ(error, reason);
         },
         0},
        {"an effect preloaded", [audio](const std::string& file) { audio->preloadEffect(file.c_str()); }},
        {"an effect played",
         [audio](const std::string& file) { EXPECT_EQ(audio->playEffect(file.c_str()), kCDEffectNotPlayed); }},
        {"a sound source", [audio](const std::string& file) { EXPECT_EQ(audio->soundSourceForFile(file.c_str()), nullptr); }},
        {"music preloaded", [audio](const std::string& file) { audio->preloadBackgroundMusic(file.c_str()); }},
        {"music played",
         [audio](const std::string& file) {
             audio->playBackgroundMusic(file.c_str(), true);
             EXPECT_FALSE(audio->isBackgroundMusicPlaying());
         }},
        {"the asynchronous loader",
         [this](const std::string& file) {
             NoticeCounter complete("kCDN_AsynchLoadComplete");
             CDAudioManager::sharedManager()->soundEngine()->loadBuffersAsynchronously({{40, file}});
             EXPECT_TRUE(framesUntil([&] { return complete.count > 0; }));
         }},
    };
    const struct
    {
        const char* name;
        lantern_test::Bytes bytes;
        std::string reason;
    } files[] = {
        {"overflow.ogg", lantern_test::stackOverflowingVorbis(), overflowing},
        {"gigabyte.ogg", lantern_test::gigabyteVorbis(), overflowing},
        {"overflow.wav", lantern_test::stackOverflowingVorbis(), overflowing},
        {"claims.flac", lantern_test::readSoundBytes(flac), claiming},
        // libsndfile skips the tag by its size, where a walk from the start meets a cut page or
        // takes one page over the real ones.
        {"cut-tag.ogg", lantern_test::behindId3Tag(lantern_test::cutOggPageHeader(), overflowingBytes), tagged},
        {"page-tag.ogg", lantern_test::behindId3Tag(lantern_test::oggPageHeaderOver(overflowingBytes), overflowingBytes),
         tagged},
        {"page-tag-gigabyte.ogg",
         lantern_test::behindId3Tag(lantern_test::oggPageHeaderOver(gigabyteBytes), gigabyteBytes), tagged},
        {"claims.oga", oggFlac, "an Ogg FLAC stream"},
        // The tag walk stopped at 16 and let the rest on, where libsndfile skips any number.
        {"overflow-17-tags.wav", lantern_test::behindTags(17, overflowingBytes), tagged},
        {"gigabyte-17-tags.ogg", lantern_test::behindTags(17, gigabyteBytes), tagged},
        {"claims-17-tags.flac", lantern_test::behindTags(17, lantern_test::readSoundBytes(flac)), claiming},
    };
    for (const auto& f : files) {
        reason = f.reason;
        for (const auto& p : paths) {
            SCOPED_TRACE(std::string(f.name) + " through " + p.name);
            // A copy each: a music channel does not load the file it already holds again.
            const std::string file = path(std::string(p.name).substr(0, 6) + std::to_string(&p - paths) + f.name);
            ASSERT_TRUE(lantern_test::writeSoundBytes(file, f.bytes));
            ::testing::internal::CaptureStdout();
            p.take(file);
            const std::string log = ::testing::internal::GetCapturedStdout();
            size_t lines = 0;
            for (size_t at = log.find(reason); at != std::string::npos; at = log.find(reason, at + 1))
                ++lines;
            EXPECT_EQ(lines, p.lines) << log;
        }
    }
    // And the client goes on: an honest effect still plays.
    EXPECT_NE(audio->playEffect(tone("beep.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 0.1}).c_str()),
              kCDEffectNotPlayed);
}

TEST_F(AudioTest, TagsAndPaddingRoundASoundLeaveItAsItIs)
{
    // A FLAC effect carrying an ID3v1 tag at its end, as the id3v2 tagger writes by default,
    // was refused ("ExtAudioFileRead FAILED"): the loader read a frame past the header's
    // count and libFLAC, meeting the tag, reported its sync lost. Music played such files.
    const Bytes v1 = lantern_test::id3v1Tag();
    const Bytes ape = lantern_test::apeTag();
    const Bytes cover = lantern_test::coverArtTag(40000);
    // A v2.4 tag closed by its footer was taken for the whole file ("Format not recognised").
    const Bytes footed = lantern_test::id3v2Tag(4, Bytes(64, 0), true);
    const struct
    {
        const char* name;
        Bytes before;
        Bytes after;
    } decorations[] = {
        {"an ID3v1 tag after", {}, v1},
        {"an APEv2 tag after", {}, ape},
        {"an APEv2 tag and an ID3v1 tag after", {}, lantern_test::followedBy(ape, v1)},
        {"zero padding after", {}, Bytes(1000, 0)},
        {"a cover picture before and an ID3v1 tag after", cover, v1},
        {"200 tags before", lantern_test::behindTags(200, {}), {}},
        {"an ID3v2.2 tag before", lantern_test::id3v22Tag(), {}},
        {"an unsynchronised ID3v2.3 tag with an extended header before", lantern_test::extendedUnsynchronisedTag(), {}},
        {"an ID3v2.4 tag closed by a footer before", footed, {}},
        {"an APEv1 tag, a Lyrics3 block and an ID3v1 tag after", {},
         lantern_test::followedBy(lantern_test::followedBy(lantern_test::apeV1Tag(), lantern_test::lyrics3Block()), v1)},
        {"ID3v2.4 with a footer, v2.2 and v2.3 tags before, APEv2 and ID3v1 tags after",
         lantern_test::followedBy(lantern_test::followedBy(footed, lantern_test::id3v22Tag()), cover),
         lantern_test::followedBy(ape, v1)},
    };
    const struct
    {
        const char* name;
        const char* extension;
        int format;
        int rate;
        bool unwritten;   // the FLAC stream's length is not written
        bool tagsBefore;  // an Ogg stream behind a tag is refused
        bool metadata;    // comments, a 300 KB picture and padding inside the FLAC stream
    } formats[] = {
        {"WAV", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, false, true, false},
        {"AIFF", "aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 22050, false, true, false},
        {"FLAC", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050, false, true, false},
        {"FLAC of unwritten length", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050, true, true, false},
        {"FLAC tagged inside", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050, false, true, true},
        {"FLAC of unwritten length tagged inside", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050, true, true, true},
        {"Ogg Vorbis", "ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, false, false, false},
        {"Opus", "opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, false, false, false},
        {"MP3", "mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 22050, false, true, false},
    };
    for (const auto& f : formats) {
        const std::string plain = tone(std::string("plain.") + f.extension, {f.format, 2, f.rate, 0.25, 440, 0.5});
        ASSERT_TRUE(!f.unwritten || lantern_test::setFlacTotalFrames(plain, 0)) << f.name;
        ASSERT_TRUE(!f.metadata || lantern_test::writeSoundBytes(plain, lantern_test::withFlacMetadata(
                                                                           lantern_test::readSoundBytes(plain), 300000)))
            << f.name;
        const Bytes bytes = lantern_test::readSoundBytes(plain);
        const std::vector<short> effect = effectSamples(plain);
        const std::vector<short> music = musicSamples(plain);
        ASSERT_EQ(effect.size(), 2u * static_cast<size_t>(0.25 * f.rate)) << f.name;
        ASSERT_EQ(music, effect) << f.name;
        for (const auto& d : decorations) {
            if (!f.tagsBefore && !d.before.empty())
                continue;
            SCOPED_TRACE(std::string(f.name) + " with " + d.name);
            const std::string file = path(std::string("decorated.") + f.extension);
            ASSERT_TRUE(lantern_test::writeSoundBytes(file, lantern_test::followedBy(lantern_test::followedBy(d.before, bytes), d.after)));
            EXPECT_EQ(effectSamples(file), effect);
            EXPECT_EQ(musicSamples(file), music);
        }
    }
}

TEST_F(AudioTest, ZeroBytesAfterAShortOpusLoseNoFramesAsEffectOrMusic)
{
    // Behind the zeros libsndfile finds no last page, so the length is not written, and its
    // first read of a stream held in one page of sound ends 6.5 to 16.5 ms short of the page's
    // end (files of 0.1 to 0.5 s alike); read again from the start after a seek, it decodes the
    // page whole. Such music once played every frame on every loop; it now takes
    // the first read's end for its length and cuts every loop as short. The effect was
    // refused ("ExtAudioFileRead FAILED, Error = 3") and is now as short.
    const struct
    {
        int rate;
        double seconds;
    } sounds[] = {{24000, 0.1}, {24000, 0.25}, {24000, 0.3}, {8000, 0.5}};
    for (const auto& s : sounds) {
        SCOPED_TRACE(std::to_string(s.seconds) + " s at " + std::to_string(s.rate) + " Hz");
        const std::string plain = tone("plain.opus", {SF_FORMAT_OGG | SF_FORMAT_OPUS, 2, s.rate, s.seconds, 440, 0.5});
        const std::vector<short> whole = effectSamples(plain);
        ASSERT_EQ(whole.size(), 2u * static_cast<size_t>(s.seconds * s.rate));
        const std::string padded = path("padded.opus");
        ASSERT_TRUE(lantern_test::writeSoundBytes(padded, lantern_test::followedBy(lantern_test::readSoundBytes(plain),
                                                                                   Bytes(1000, 0))));
        EXPECT_EQ(effectSamples(padded).size(), whole.size());
        CDStreamDecoder music;
        std::string error;
        ASSERT_TRUE(music.open(padded, &error)) << error;
        music.setLoopsLeft(2);
        std::vector<short> looped;
        std::vector<short> chunk(2 * 1000);
        for (long long got; (got = music.read(chunk.data(), 1000)) > 0;)
            looped.insert(looped.end(), chunk.begin(), chunk.begin() + got * 2);
        std::vector<short> thrice;
        for (int i = 0; i < 3; ++i)
            thrice.insert(thrice.end(), whole.begin(), whole.end());
        EXPECT_EQ(looped.size(), thrice.size());
        EXPECT_EQ(departures(looped, thrice), "");
    }
}

TEST_F(AudioTest, SoundsOfOneFrameToTenMillisecondsKeepEveryFrameBetweenTags)
{
    // The shortest effects a game ships, as effect and as music: an ID3v1 tag after them, or
    // a cover before and an APEv2 tag after (but for Ogg, refused behind a tag).
    const struct
    {
        const char* extension;
        int format;
        int rate;
        bool tagsBefore;
    } formats[] = {
        {"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, true},
        {"aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 22050, true},
        {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050, true},
        {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, false},
        {"opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, false},
        {"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 22050, true},
    };
    const Bytes cover = lantern_test::coverArtTag(1000);
    for (const auto& f : formats) {
        for (const int frames : {1, 2, f.rate / 100}) {
            const std::string plain =
                tone(std::string("plain.") + f.extension, {f.format, 1, f.rate, double(frames) / f.rate, 440, 0.5});
            const std::vector<short> effect = effectSamples(plain);
            ASSERT_EQ(effect.size(), static_cast<size_t>(frames)) << f.extension;
            for (const bool before : {false, true}) {
                if (before && !f.tagsBefore)
                    continue;
                SCOPED_TRACE(std::string(f.extension) + ", " + std::to_string(frames) + " frames" +
                             (before ? ", a cover before and an APEv2 tag after" : ", an ID3v1 tag after"));
                const Bytes bytes = lantern_test::readSoundBytes(plain);
                const std::string file = path(std::string("tagged.") + f.extension);
                ASSERT_TRUE(lantern_test::writeSoundBytes(
                    file, before ? lantern_test::followedBy(lantern_test::followedBy(cover, bytes), lantern_test::apeTag())
                                 : lantern_test::followedBy(bytes, lantern_test::id3v1Tag())));
                EXPECT_EQ(effectSamples(file), effect);
                EXPECT_EQ(musicSamples(file), effect);
            }
        }
    }
}

TEST_F(AudioTest, WavChunksMisleadingNamesAndUnicodeFoldersLeaveASoundAsItIs)
{
    // libsndfile reads by content: a WAV or an AIFF named .mp3 plays; a WAV's LIST/INFO chunk
    // and an id3 chunk after its data are skipped; a tagged FLAC in a folder of spaces under a
    // name of CJK, accents and an emoji plays.
    const lantern_test::Tone sound{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050, 0.25, 440, 0.5};
    const std::string wav = tone("plain.wav", sound);
    const std::vector<short> reference = effectSamples(wav);
    ASSERT_EQ(reference.size(), 2u * 5512);
    lantern_test::Tone aiffSound = sound;
    aiffSound.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
    lantern_test::Tone flacSound = sound;
    flacSound.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;

    const std::string withInfo = path("info.wav");
    SF_INFO info = {};
    info.format = sound.format;
    info.channels = sound.channels;
    info.samplerate = sound.sampleRate;
    SNDFILE* writer = sf_open(withInfo.c_str(), SFM_WRITE, &info);
    ASSERT_NE(writer, nullptr);
    sf_set_string(writer, SF_STR_TITLE, "Harbour at dusk");
    sf_set_string(writer, SF_STR_ARTIST, "The Lantern Band");
    ASSERT_EQ(sf_writef_short(writer, reference.data(), 5512), 5512);
    sf_close(writer);
    // An id3 chunk of odd size, padded, after the data; the RIFF size counts it.
    Bytes riff = lantern_test::readSoundBytes(withInfo);
    const Bytes tag = lantern_test::coverArtTag(3001);
    const unsigned char id3[4] = {'i', 'd', '3', ' '};
    riff.insert(riff.end(), id3, id3 + 4);
    for (int shift = 0; shift < 32; shift += 8)
        riff.push_back(static_cast<unsigned char>(tag.size() >> shift));
    riff.insert(riff.end(), tag.begin(), tag.end());
    riff.resize(riff.size() + (tag.size() & 1), 0);
    for (int i = 0; i < 4; ++i)
        riff[4 + i] = static_cast<unsigned char>((riff.size() - 8) >> (8 * i));
    const std::string withId3 = path("id3 chunk.wav");
    ASSERT_TRUE(lantern_test::writeSoundBytes(withId3, riff));

    const std::string wavAsMp3 = path("wav.mp3");
    ASSERT_TRUE(lantern_test::writeSoundBytes(wavAsMp3, lantern_test::readSoundBytes(wav)));
    const std::string aiffAsMp3 = path("aiff.mp3");
    ASSERT_TRUE(lantern_test::writeSoundBytes(aiffAsMp3, lantern_test::readSoundBytes(tone("plain.aiff", aiffSound))));
    const std::string folder = path("music for the harbour");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string unicode = folder + "/\xE6\xB8\xAF \xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\xB5.flac";
    ASSERT_TRUE(lantern_test::writeSoundBytes(
        unicode, lantern_test::followedBy(lantern_test::followedBy(lantern_test::coverArtTag(500),
                                                                   lantern_test::readSoundBytes(tone("plain.flac", flacSound))),
                                          lantern_test::id3v1Tag())));
    for (const std::string& file : {withInfo, withId3, wavAsMp3, aiffAsMp3, unicode}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(effectSamples(file), reference);
        EXPECT_EQ(musicSamples(file), reference);
    }
}

TEST_F(AudioTest, AnOggStreamEndsWithItsLastPageWhateverPaddingFollowsIt)
{
    // libsndfile finds an Ogg stream's length only in a last page that ends the file: behind
    // a byte of padding it knew none, its first read of a stream of one page ended up to
    // 19 ms short and a read after a seek back ran up to 5 ms past the end. The opener ends
    // the stream with its last page, looking past padding of up to 64 KiB.
    const struct
    {
        const char* name;
        lantern_test::Tone tone;
    } streams[] = {
        {"Opus of one page", {SF_FORMAT_OGG | SF_FORMAT_OPUS, 2, 24000, 0.1, 440, 0.5}},
        {"Opus of one page at 48 kHz", {SF_FORMAT_OGG | SF_FORMAT_OPUS, 1, 48000, 0.3, 440, 0.5}},
        {"Vorbis of several pages", {SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 22050, 2.0, 440, 0.5}},
    };
    const struct
    {
        const char* name;
        Bytes after;
    } paddings[] = {
        {"a zero byte", Bytes(1, 0)},
        {"1,000 zero bytes", Bytes(1000, 0)},
        {"3,000 bytes of junk", Bytes(3000, 0x55)},
        {"zero bytes and an ID3v1 tag", lantern_test::followedBy(Bytes(1000, 0), lantern_test::id3v1Tag())},
        {"64 KiB of zero bytes, the most looked past", Bytes(64 * 1024, 0)},
    };
    for (const auto& s : streams) {
        const std::string plain = tone("plain.ogg", s.tone);
        const std::vector<short> whole = effectSamples(plain);
        ASSERT_EQ(whole.size(), static_cast<size_t>(s.tone.channels * s.tone.seconds * s.tone.sampleRate)) << s.name;
        std::vector<short> thrice;
        for (int i = 0; i < 3; ++i)
            thrice.insert(thrice.end(), whole.begin(), whole.end());
        for (const auto& p : paddings) {
            SCOPED_TRACE(std::string(s.name) + " followed by " + p.name);
            const std::string padded = path("padded.ogg");
            ASSERT_TRUE(lantern_test::writeSoundBytes(padded, lantern_test::followedBy(lantern_test::readSoundBytes(plain), p.after)));
            CDSoundFile sound;
            std::string reason;
            ASSERT_EQ(sound.open(padded, &reason), CDSoundFile::kOpened) << reason;
            EXPECT_EQ(sound.knownFrames() * s.tone.channels, static_cast<sf_count_t>(whole.size()));
            const std::vector<short> effect = effectSamples(padded);
            EXPECT_EQ(effect.size(), whole.size());
            EXPECT_EQ(departures(effect, whole), "");
            CDStreamDecoder music;
            ASSERT_TRUE(music.open(padded, &reason)) << reason;
            music.setLoopsLeft(2);
            std::vector<short> looped;
            std::vector<short> chunk(2 * 1000);
            for (long long got; (got = music.read(chunk.data(), 1000)) > 0;)
                looped.insert(looped.end(), chunk.begin(), chunk.begin() + got * s.tone.channels);
            EXPECT_EQ(looped.size(), thrice.size());
            EXPECT_EQ(departures(looped, thrice), "");
        }
    }
}
