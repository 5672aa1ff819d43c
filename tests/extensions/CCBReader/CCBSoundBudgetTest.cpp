// The effects a layout's timelines play share one decoded budget, with the layouts read for it:
// real effects play and are charged what they decode to; sixteen effects each just under an
// effect's cap cost one of them and a line.

#include <sndfile.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LayoutTestSupport.h"
#include "CCBReader/CCBAnimationManager.h"
#include "LanternAudio/CDSoundBudget.h"
#include "LanternAudio/SimpleAudioEngine.h"
#include "OggVorbisFixtures.h"
#include "SoundTagFixtures.h"
#include "base_nodes/CCNode.h"
#include "support/LayoutFixtures.h"
#include "support/LogLines.h"
#include "support/ScopedEnvironment.h"

using namespace lantern;
using namespace lantern::extension;
using lantern_test::LayoutTest;

namespace {

const float kFrame = 1.0f / 30;

CCBAnimationManager* managerOf(CCNode* root)
{
    return dynamic_cast<CCBAnimationManager*>(root->getUserObject());
}

size_t linesWith(const std::vector<std::string>& lines, const std::string& text)
{
    size_t count = 0;
    for (const std::string& line : lines)
    {
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

class SoundBudgetTest : public LayoutTest
{
protected:
    // Reads the layout file, puts it on stage and runs frames until its keyframes have
    // played; the lines logged meanwhile.
    std::vector<std::string> play(const std::string& layout, int frames, CCNode** root)
    {
        std::vector<std::string> lines;
        *root = readFile(layout.c_str(), &lines);
        if (!*root)
        {
            return lines;
        }
        (*root)->onEnter();
        lantern_test::LogLines log;
        for (int i = 0; i < frames; ++i)
        {
            lantern_test::tick(kFrame);
        }
        const std::vector<std::string> played = log.lines();
        lines.insert(lines.end(), played.begin(), played.end());
        return lines;
    }

    void TearDown() override
    {
        LanternAudio::SimpleAudioEngine::end();
        LayoutTest::TearDown();
    }

    lantern_test::ScopedEnvironment m_driver{"ALSOFT_DRIVERS", "null"};
};

}

TEST_F(SoundBudgetTest, ALayoutPlayingThreeRealEffectsPlaysThemAllAndIsChargedWhatTheyDecodeTo)
{
    const struct
    {
        const char* file;
        int format;
        int channels;
    } effects[] = {
        {"res/pluck.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2},
        {"res/pluck.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1},
        {"res/pluck.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1},
    };
    std::vector<std::string> files;
    unsigned long long decoded = 0;
    for (const auto& effect : effects)
    {
        const std::string path = writeBundleFile(effect.file, "");
        const std::vector<float> samples = lantern_test::pluckedStrings(effect.channels, 22050, 0.4, 0.8f);
        ASSERT_TRUE(lantern_test::writeFloats(path, effect.format, effect.channels, 22050, samples));
        files.push_back(effect.file);
        decoded += samples.size() * sizeof(short);
    }
    writeLayout("res/effects.ccbi", lantern_test::effectsDocument(files, 0.1f));
    CCNode* root = nullptr;
    const std::vector<std::string> lines = play("res/effects.ccbi", 12, &root);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(linesWith(lines, "CDBufferManager buffer loaded"), 3u);
    EXPECT_EQ(linesWith(lines, "refused"), 0u);
    EXPECT_EQ(managerOf(root)->getSoundBudget()->taken(), decoded);
    root->onExit();
}

TEST_F(SoundBudgetTest, ALayoutOfManyEffectsStopsAtItsBudgetWithOneLine)
{
    // Sixteen effects of 4.6 KB, each decoding to just under 32 MiB: once 653 MB and 19 s.
    const lantern_test::Bytes opus = lantern_test::emptyOpusPackets(1456);
    std::vector<std::string> files;
    for (int i = 0; i < 16; ++i)
    {
        files.push_back("res/e" + std::to_string(i) + ".opus");
        writeBundleFile(files.back(), std::string(opus.begin(), opus.end()));
    }
    writeLayout("res/effects.ccbi", lantern_test::effectsDocument(files, 0));
    CCNode* root = nullptr;
    const std::vector<std::string> lines = play("res/effects.ccbi", 3, &root);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(linesWith(lines, "CDBufferManager buffer loaded"), 1u);
    EXPECT_EQ(linesWith(lines, "effects.ccbi decode to more than 33554432 bytes: the rest are refused"), 1u);
    // The effect past the budget was opened; the rest never reached the engine.
    EXPECT_EQ(linesWith(lines, "Loading openAL buffer"), 2u);
    EXPECT_EQ(managerOf(root)->getSoundBudget()->taken(), 1456ull * 5760 * 2 * sizeof(short));
    root->onExit();
}

TEST_F(SoundBudgetTest, AHostileSoundKeyframeIsRefusedWithOneLineAndTheNextPlays)
{
    // One codebook of 8,388,607 entries in 157 bytes of Vorbis behind 17 ID3v2 tags, named
    // .wav (libsndfile reads by content): a keyframe playing it ended the client.
    const lantern_test::Bytes hostile = lantern_test::behindTags(17, lantern_test::stackOverflowingVorbis());
    writeBundleFile("res/hostile.wav", std::string(hostile.begin(), hostile.end()));
    const std::string honest = writeBundleFile("res/honest.wav", "");
    ASSERT_TRUE(lantern_test::writeFloats(honest, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050,
                                          lantern_test::pluckedStrings(1, 22050, 0.2, 0.8f)));
    writeLayout("res/effects.ccbi", lantern_test::effectsDocument({"res/hostile.wav", "res/honest.wav"}, 0.1f));
    CCNode* root = nullptr;
    const std::vector<std::string> lines = play("res/effects.ccbi", 12, &root);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(linesWith(lines, "hostile.wav refused: an Ogg stream behind an ID3 tag"), 1u);
    EXPECT_EQ(linesWith(lines, "CDBufferManager buffer loaded"), 1u);
    root->onExit();
}

TEST_F(SoundBudgetTest, TheLayoutsReadForALayoutShareItsBudget)
{
    writeLayout("res/sub.ccbi", lantern_test::effectsDocument({"res/a.wav"}, 0));
    writeLayout("res/outer.ccbi", lantern_test::placeholdersDocument("res/sub.ccbi", 2));
    std::vector<std::string> lines;
    CCNode* root = readFile("res/outer.ccbi", &lines);
    ASSERT_NE(root, nullptr);
    const auto& budget = managerOf(root)->getSoundBudget();
    ASSERT_NE(budget, nullptr);
    // Each placeholder's place holds its sub-document's root.
    ASSERT_EQ(root->getChildrenCount(), 2u);
    CCObject* child = nullptr;
    CCARRAY_FOREACH(root->getChildren(), child)
    {
        CCNode* subRoot = static_cast<CCNode*>(child);
        ASSERT_NE(managerOf(subRoot), nullptr);
        EXPECT_EQ(managerOf(subRoot)->getSoundBudget(), budget);
    }
}
