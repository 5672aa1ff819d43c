// A document's sound budget: the effects played inside its scope are charged what they decode
// to when they are decoded, the first one past the limit is refused with one line and the rest
// unread without another; an effect already loaded costs nothing; outside any scope an effect
// is held to its own cap alone.

#include <sndfile.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AudioFixtures.h"
#include "AudioTestFixture.h"
#include "LanternAudio/CDSoundBudget.h"
#include "LanternAudio/CDSoundEngine.h"
#include "LanternAudio/SimpleAudioEngine.h"
#include "OggVorbisFixtures.h"

using namespace LanternAudio;
using lantern_test::AudioTest;
using lantern_test::Tone;
using lantern_test::linesWith;

namespace {

const char* const kSpent = "decode to more than 33554432 bytes: the rest are refused";

unsigned int play(const std::string& file)
{
    return SimpleAudioEngine::sharedEngine()->playEffect(file.c_str());
}

}

TEST_F(AudioTest, TheEffectsOfADocumentShareItsDecodedBudget)
{
    // Sixteen distinct effects of 4.6 KB, each decoding to just under an effect's cap: once
    // 653 MB and 19 s for one layout.
    const lantern_test::Bytes opus = lantern_test::emptyOpusPackets(1456);
    std::vector<std::string> files;
    for (int i = 0; i < 16; ++i) {
        files.push_back(path("e" + std::to_string(i) + ".opus"));
        ASSERT_TRUE(lantern_test::writeSoundBytes(files.back(), opus));
    }
    const unsigned long long decoded = 1456ull * 5760 * 2 * sizeof(short);
    CDSoundBudget budget("the layout");
    std::vector<unsigned int> ids;
    ::testing::internal::CaptureStdout();
    {
        CDSoundBudget::Scope scope(&budget);
        for (const std::string& file : files)
            ids.push_back(play(file));
        // Loaded before the budget was spent: it plays again for nothing.
        ids.push_back(play(files[0]));
    }
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(ids[0], kCDEffectNotPlayed);
    EXPECT_NE(ids[16], kCDEffectNotPlayed);
    for (size_t i = 1; i < files.size(); ++i)
        EXPECT_EQ(ids[i], kCDEffectNotPlayed) << files[i];
    EXPECT_EQ(budget.taken(), decoded);
    EXPECT_TRUE(budget.isSpent());
    EXPECT_EQ(linesWith(log, "the sound effects of the layout " + std::string(kSpent)), 1u) << log;
    // The one past the limit was opened; the rest never reached the engine.
    EXPECT_EQ(linesWith(log, "Loading openAL buffer"), 2u) << log;
    // A script's own play of one of them, outside the document, is held to its cap alone.
    ::testing::internal::CaptureStdout();
    EXPECT_NE(play(files[5]), kCDEffectNotPlayed);
    EXPECT_EQ(linesWith(::testing::internal::GetCapturedStdout(), kSpent), 0u);
}

TEST_F(AudioTest, HonestEffectsAreChargedWhatTheyDecodeTo)
{
    // Three short effects of a layout: a WAV kept at 8 bits, a Vorbis and a FLAC file.
    const struct
    {
        const char* name;
        Tone tone;
        unsigned long long bytes;
    } effects[] = {
        {"click.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 22050, 0.1}, 2205 * 2},
        {"chime.ogg", {SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 0.5}, 22050 * 4},
        {"thud.flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 44100, 0.25}, 11025 * 2},
    };
    CDSoundBudget budget("the layout");
    unsigned long long total = 0;
    for (const auto& effect : effects) {
        SCOPED_TRACE(effect.name);
        const std::string file = tone(effect.name, effect.tone);
        CDSoundBudget::Scope scope(&budget);
        EXPECT_NE(play(file), kCDEffectNotPlayed);
        total += effect.bytes;
        EXPECT_EQ(budget.taken(), total);
        // Played again, it is not decoded again.
        EXPECT_NE(play(file), kCDEffectNotPlayed);
        EXPECT_EQ(budget.taken(), total);
    }
    EXPECT_FALSE(budget.isSpent());
}

TEST_F(AudioTest, AnEffectOfUnwrittenLengthPastItsCapThatSpendsTheBudgetIsRefusedWithOneLine)
{
    // An Opus effect whose last page is lost, decoding past an effect's cap: the chunk that
    // passes the cap also spends the document's budget, whose line said it all before the
    // cap's followed. Outside any document, the cap's line alone.
    const std::string file = path("unended.opus");
    ASSERT_TRUE(lantern_test::writeSoundBytes(file, lantern_test::emptyOpusPackets(1800)));
    ASSERT_TRUE(lantern_test::breakLastOggPage(file));
    const std::string capLine = "holds more than 33554432 bytes of audio, refused";
    CDSoundBudget budget("the layout");
    ::testing::internal::CaptureStdout();
    {
        CDSoundBudget::Scope scope(&budget);
        EXPECT_EQ(play(file), kCDEffectNotPlayed);
    }
    std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(budget.isSpent());
    EXPECT_EQ(linesWith(log, kSpent), 1u) << log;
    EXPECT_EQ(linesWith(log, capLine), 0u) << log;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(play(file), kCDEffectNotPlayed);
    log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(linesWith(log, kSpent), 0u) << log;
    EXPECT_EQ(linesWith(log, capLine), 1u) << log;
}
