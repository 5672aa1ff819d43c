// The FLAC header check: metadata blocks that claim more than the stream holds are refused
// (behind ID3 tags too: CDSoundTagsTest); an Ogg stream whose first packet is FLAC, which
// libsndfile hands to libFLAC as a bare stream, is refused unread; a real file, one without
// metadata past its stream information, and other files pass.

#include <sndfile.h>

#include <string>

#include <gtest/gtest.h>

#include "AudioFixtures.h"
#include "AudioTestFixture.h"
#include "LanternAudio/CDFlacHeaderCheck.h"
#include "OggVorbisFixtures.h"

using namespace LanternAudio;
using lantern_test::AudioTest;
using lantern_test::Bytes;

namespace {

std::string verdict(const Bytes& bytes)
{
    std::string reason;
    return CDFlacHeaderCheck::accepts(CDOggPageReader::readerOf(bytes.data(), bytes.size()), bytes.size(), &reason)
               ? ""
               : reason;
}

// One Ogg page holding the packet.
Bytes oggPageOf(const Bytes& packet)
{
    Bytes page = lantern_test::oggPageHeaderOver(packet);
    page.insert(page.end(), packet.begin(), packet.end());
    return page;
}

Bytes joined(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

}

TEST_F(AudioTest, FlacMetadataPastTheEndOfTheStreamIsRefused)
{
    const std::string real = tone("real.flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000, 0.2});
    const Bytes good = lantern_test::readSoundBytes(real);
    const std::string claiming = tone("claims.flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000, 0.2});
    ASSERT_TRUE(lantern_test::claimFlacMetadata(claiming, 16282632));
    const Bytes bad = lantern_test::readSoundBytes(claiming);
    const std::string refused = "a FLAC metadata block of 16282632 bytes past the end of the file";
    const struct
    {
        const char* name;
        Bytes file;
        std::string verdict;
    } cases[] = {
        {"a real file", good, ""},
        {"a block past the end", bad, refused},
        {"cut after its stream information", Bytes(good.begin(), good.begin() + 42), ""},
        {"no FLAC file", Bytes{'R', 'I', 'F', 'F'}, ""},
        {"empty", Bytes{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(verdict(c.file), c.verdict);
    }
}

TEST_F(AudioTest, AnOggStreamWhoseFirstPacketIsFlacIsRefusedUnread)
{
    // libFLAC, handed the whole file, finds the marker inside the page and reads what follows
    // as metadata blocks: here a block claiming 16 MiB, which it allocated. libsndfile then
    // refuses the file, an honest Ogg FLAC file too.
    const std::string real = tone("real.flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000, 0.2});
    const Bytes flac = lantern_test::readSoundBytes(real);
    const Bytes streamInfo(flac.begin(), flac.begin() + 42);
    const Bytes claim = joined(streamInfo, Bytes{0x82, 0xF8, 0x73, 0x08, 'a', 'p', 'p', 'l'});
    const Bytes mapped = joined(Bytes{0x7F, 'F', 'L', 'A', 'C', 1, 0, 0}, claim);
    const Bytes vorbis = lantern_test::vorbisHeaders({lantern_test::Codebook{256}}, true);
    const std::string refused = "an Ogg FLAC stream";
    const struct
    {
        const char* name;
        Bytes file;
        std::string verdict;
    } cases[] = {
        {"a bare FLAC stream as the first packet", oggPageOf(claim), refused},
        {"the Ogg FLAC mapping's first packet", oggPageOf(mapped), refused},
        {"an honest stream information alone", oggPageOf(joined(Bytes{0x7F, 'F', 'L', 'A', 'C', 1, 0, 0}, streamInfo)),
         refused},
        {"first, before a Vorbis stream", joined(oggPageOf(mapped), vorbis), refused},
        // libsndfile reads the stream its first packet names: the FLAC one never reaches libFLAC.
        {"after a Vorbis stream", joined(vorbis, oggPageOf(mapped)), ""},
        {"an Ogg Vorbis stream", vorbis, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(verdict(c.file), c.verdict);
    }
}
