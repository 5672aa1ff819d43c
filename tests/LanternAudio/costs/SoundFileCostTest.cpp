// What a small hostile Ogg Vorbis file costs the sound decoders: refused from its header,
// it never reaches libvorbis's set-up of its codebooks, whose blocks grow with the entries a
// book declares; books at the header check's bounds cost libvorbis a few MiB. An effect that
// decodes to much more than it weighs asks for its samples' bytes once.

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LanternAudio/CDOpenALSupport.h"
#include "LanternAudio/CDStreamDecoder.h"
#include "OggVorbisFixtures.h"
#include "support/allocations/LargestAllocation.h"

using namespace LanternAudio;
using lantern_test::Codebook;

namespace {

const size_t kMiB = 1024 * 1024;

// The largest block either decoder asked for while taking the file.
size_t largestBlock(const std::string& file)
{
    lantern_test::resetLargestAllocation();
    ALsizei size = 0;
    ALenum format = 0;
    ALsizei rate = 0;
    delete[] CDGetOpenALAudioData(file, &size, &format, &rate);
    CDStreamDecoder music;
    std::string error;
    music.open(file, &error);
    return lantern_test::largestAllocation();
}

}

TEST(SoundFileCost, VorbisHeadersCostWhatTheBoundsAllow)
{
    char folder[] = "/tmp/lantern-sound-cost-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const struct
    {
        const char* name;
        lantern_test::Bytes bytes;
        size_t most;
    } cases[] = {
        // The reader's own window of two Ogg pages is the largest block of a refusal.
        {"one book of 8388607 entries", lantern_test::stackOverflowingVorbis(), 1 * kMiB},
        {"255 such books cut after them", lantern_test::gigabyteVorbis(), 1 * kMiB},
        {"four books at the bounds", lantern_test::vorbisHeaders(std::vector<Codebook>(4, Codebook{65536}), true), 4 * kMiB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string(folder) + "/sound.ogg";
        ASSERT_TRUE(lantern_test::writeSoundBytes(file, c.bytes));
        EXPECT_LT(largestBlock(file), c.most);
        unlink(file.c_str());
    }
    rmdir(folder);
}

TEST(SoundFileCost, AnEffectIsDecodedIntoOneBlockOfItsSamples)
{
    // 4.5 KB that decode to 33 MB: a block grown chunk by chunk and copied out again once
    // asked for three times the samples, and touching each page anew cost ten times the decode.
    char folder[] = "/tmp/lantern-sound-cost-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const struct
    {
        const char* name;
        lantern_test::Bytes bytes;
        size_t decoded;
    } cases[] = {
        {"2,040 one-byte Vorbis packets", lantern_test::silentVorbisPackets(2040), 2039u * 4096 * 2 * 2},
        {"1,456 empty Opus packets", lantern_test::emptyOpusPackets(1456), 1456u * 5760 * 2 * 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string(folder) + "/sound.ogg";
        ASSERT_TRUE(lantern_test::writeSoundBytes(file, c.bytes));
        lantern_test::resetLargestAllocation();
        ALsizei size = 0;
        ALenum format = 0;
        ALsizei rate = 0;
        std::unique_ptr<char[]> data(CDGetOpenALAudioData(file, &size, &format, &rate));
        const size_t asked = lantern_test::allocatedBytes();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(static_cast<size_t>(size), c.decoded);
        EXPECT_LT(asked, c.decoded + c.decoded / 8);
        unlink(file.c_str());
    }
    rmdir(folder);
}
