// Where a sound file's stream lies between its tags, and what the opener does with it: the
// header checks read the stream past every ID3v2 tag at the start, however many there are
// and whatever their versions, and libsndfile is handed that stream alone, so a tag the walk
// did not pass can never reach a decoder; a tag that runs past the end leaves nothing to
// decode; an Ogg stream behind a tag stays refused, as libsndfile refused it.

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AudioFixtures.h"
#include "AudioTestFixture.h"
#include "LanternAudio/CDSoundFile.h"
#include "LanternAudio/CDSoundTags.h"
#include "OggVorbisFixtures.h"
#include "SoundTagFixtures.h"

using namespace LanternAudio;
using lantern_test::AudioTest;
using lantern_test::Bytes;
using lantern_test::behindTags;
using lantern_test::followedBy;

namespace {

// A tag of the version whose size bytes are the ones given, and that many bytes after its header.
Bytes tagOfSize(int version, const std::array<unsigned char, 4>& size, size_t body)
{
    Bytes tag(10 + body, 0);
    const unsigned char header[6] = {'I', 'D', '3', static_cast<unsigned char>(version), 0, 0};
    std::copy(header, header + 6, tag.begin());
    std::copy(size.begin(), size.end(), tag.begin() + 6);
    return tag;
}

}

TEST(CDSoundTags, TheStreamLiesBetweenTheTags)
{
    const Bytes stream(300, 'x');
    const Bytes tag = lantern_test::id3v2Tag(3, Bytes(16, 0));
    const Bytes footed = lantern_test::id3v2Tag(4, Bytes(16, 0), true);
    const Bytes v1 = lantern_test::id3v1Tag();
    const Bytes ape = lantern_test::apeTag();
    Bytes apeOverrunning = ape;
    apeOverrunning[apeOverrunning.size() - 17] = 0x7F;  // its footer's size: 2 GB
    // A leading tag holding what would read as an ID3v1 tag at the end of the file.
    Bytes markerInTag = tagOfSize(3, {0, 0, 1, 0x48}, 200);
    std::copy(v1.begin(), v1.begin() + 3, markerInTag.end() - 128);
    const struct
    {
        const char* name;
        Bytes file;
        uint64_t start;
        uint64_t end;  // from the end of the file
    } cases[] = {
        {"no tags", stream, 0, 0},
        {"one tag", followedBy(tag, stream), tag.size(), 0},
        {"17 tags of both versions", behindTags(17, stream), behindTags(17, {}).size(), 0},
        {"5,000 tags", behindTags(5000, stream), behindTags(5000, {}).size(), 0},
        {"a tag closed by a footer", followedBy(footed, stream), footed.size(), 0},
        {"a cover picture of 64 KB", followedBy(lantern_test::coverArtTag(64000), stream),
         lantern_test::coverArtTag(64000).size(), 0},
        // Sizes are seven bits a byte: the high bits a hostile tag sets are no part of them.
        {"a size with its high bits set", followedBy(tagOfSize(3, {0x80, 0x80, 0x80, 0x84}, 4), stream), 14, 0},
        {"a tag of another version", followedBy(tagOfSize(9, {0, 0, 0, 4}, 4), stream), 14, 0},
        {"a tag running past the end", tagOfSize(3, {0, 0, 2, 0}, 200), 210, 0},
        {"a tag filling the file", tagOfSize(3, {0, 0, 1, 0x76}, 246), 256, 0},
        {"a tag header cut short", followedBy(tag, Bytes{'I', 'D', '3', 3, 0}), tag.size() + 5, 0},
        {"an ID3v1 tag after", followedBy(stream, v1), 0, v1.size()},
        {"an APEv2 tag after", followedBy(stream, ape), 0, ape.size()},
        {"an APEv2 tag, then an ID3v1 tag", followedBy(followedBy(stream, ape), v1), 0, ape.size() + v1.size()},
        {"tags before and after", followedBy(followedBy(behindTags(3, stream), ape), v1), behindTags(3, {}).size(),
         ape.size() + v1.size()},
        {"an APEv2 tag claiming more than the stream", followedBy(stream, apeOverrunning), 0, 0},
        {"an ID3v1 marker inside the leading tag", markerInTag, markerInTag.size(), 0},
        {"nothing but tags", followedBy(tag, v1), tag.size(), v1.size()},
        {"empty", Bytes(), 0, 0},
        {"one byte", Bytes{'I'}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CDSoundTags::Range range =
            CDSoundTags::streamOf(CDOggPageReader::readerOf(c.file.data(), c.file.size()), c.file.size());
        const uint64_t start = std::min<uint64_t>(c.start, c.file.size());
        EXPECT_EQ(range.start, start);
        EXPECT_EQ(range.end, std::max<uint64_t>(c.file.size() - c.end, start));
    }
}

namespace {

const std::string kOpened = "opened";
const std::string kUnreadable = "unreadable";

// How the opener takes the file: opened, unreadable or the reason it was refused; the frames
// of an opened one, read to its end.
std::string opening(const std::string& file, long long* frames)
{
    CDSoundFile sound;
    std::string reason;
    const CDSoundFile::OpenResult result = sound.open(file, &reason);
    if (result != CDSoundFile::kOpened)
        return result == CDSoundFile::kRefused ? reason : kUnreadable;
    std::vector<short> chunk(4096 * static_cast<size_t>(sound.info().channels));
    *frames = 0;
    for (sf_count_t got; (got = sound.readFrames(chunk.data(), 4096)) > 0;)
        *frames += got;
    return kOpened;
}

}

TEST_F(AudioTest, TheOpenerChecksTheStreamPastEveryTagAndHandsLibsndfileThatAlone)
{
    const auto soundOf = [this](const char* name, int format) {
        return lantern_test::readSoundBytes(tone(name, {format, 1, 8000, 0.05}));
    };
    const Bytes wav = soundOf("plain.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const Bytes flac = soundOf("plain.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    const Bytes mp3 = soundOf("plain.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
    const Bytes vorbis = soundOf("plain.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    const Bytes opus = lantern_test::emptyOpusPackets(4);
    const Bytes overflowing = lantern_test::stackOverflowingVorbis();
    const Bytes gigabyte = lantern_test::gigabyteVorbis();
    const std::string claimingFile = tone("claims.flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000, 0.05});
    ASSERT_TRUE(lantern_test::claimFlacMetadata(claimingFile, 16282632));
    const Bytes claiming = lantern_test::readSoundBytes(claimingFile);
    const std::string tagged = "an Ogg stream behind an ID3 tag";
    const std::string claims = "a FLAC metadata block of 16282632 bytes past the end of the file";
    const auto allVersion4 = [](int count, const Bytes& file) {
        Bytes out;
        for (int i = 0; i < count; ++i)
            out = followedBy(out, lantern_test::id3v2Tag(4, Bytes(16, 0)));
        return followedBy(out, file);
    };
    // 128 bytes read eight bits a byte, none read seven: the stream starts in the zeros.
    const Bytes eightBitSize = followedBy(tagOfSize(3, {0, 0, 0, 0x80}, 128), overflowing);
    const struct
    {
        const char* name;
        Bytes file;
        std::string verdict;
        long long frames;
    } cases[] = {
        {"WAV behind a tag", behindTags(1, wav), kOpened, 400},
        {"WAV behind 17 tags", behindTags(17, wav), kOpened, 400},
        {"WAV behind 1,000 tags", behindTags(1000, wav), kOpened, 400},
        {"FLAC behind a cover picture", followedBy(lantern_test::coverArtTag(40000), flac), kOpened, 400},
        {"MP3 behind a cover picture", followedBy(lantern_test::coverArtTag(40000), mp3), kOpened, 400},
        // The 157-byte Vorbis of one book of 8,388,607 entries ended the client behind 17.
        {"Vorbis of a huge book behind 17 tags", behindTags(17, overflowing), tagged, 0},
        {"Vorbis of a huge book behind 17 v2.4 tags", allVersion4(17, overflowing), tagged, 0},
        {"Vorbis of a huge book behind 1,000 tags", behindTags(1000, overflowing), tagged, 0},
        {"Vorbis of 255 huge books behind 17 tags", behindTags(17, gigabyte), tagged, 0},
        {"a page cut short in a tag", lantern_test::behindId3Tag(lantern_test::cutOggPageHeader(), overflowing),
         tagged, 0},
        {"a page over the real ones in a tag",
         lantern_test::behindId3Tag(lantern_test::oggPageHeaderOver(gigabyte), gigabyte), tagged, 0},
        {"honest Vorbis behind a tag", behindTags(1, vorbis), tagged, 0},
        {"Opus behind a tag", behindTags(1, opus), tagged, 0},
        {"FLAC claiming 16 MiB behind a tag", behindTags(1, claiming), claims, 0},
        {"FLAC claiming 16 MiB behind 17 tags", behindTags(17, claiming), claims, 0},
        {"FLAC claiming 16 MiB behind a tag closed by a footer",
         followedBy(lantern_test::id3v2Tag(4, Bytes(8, 0), true), claiming), claims, 0},
        // What follows the tags is no sound: nothing reaches a decoder.
        {"a tag whose size is no seven-bit number", eightBitSize, kUnreadable, 0},
        {"junk between the tag and the stream", behindTags(1, followedBy(Bytes(5, 0), overflowing)), kUnreadable, 0},
        {"a tag claiming more than the file holds", followedBy(tagOfSize(3, {0x7F, 0x7F, 0x7F, 0x7F}, 0), overflowing),
         kUnreadable, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path("tagged.sound");
        ASSERT_TRUE(lantern_test::writeSoundBytes(file, c.file));
        long long frames = 0;
        EXPECT_EQ(opening(file, &frames), c.verdict);
        EXPECT_EQ(frames, c.frames);
    }
}
