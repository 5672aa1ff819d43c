// Loading buffers off the main thread: every request is tried, the progress ends at 1, the
// completion comes once on the main thread, the main thread may play and load meanwhile,
// and an engine torn down while loading waits for the loader and posts nothing.

#include <gtest/gtest.h>

#include "SoundEngineTestFixture.h"

using namespace LanternAudio;
using lantern_test::NoticeCounter;
using lantern_test::SoundEngineTest;
using lantern_test::Tone;

namespace {

class AsynchLoadTest : public SoundEngineTest
{
protected:
    // Builds one request per id, each with a freshly written 0.05 s tone: odd ids get an Ogg
    // Vorbis file and even ids a 16-bit WAV, and the 300 + id term keeps every tone different. Id
    // 70, for instance, becomes effect70.wav.
    std::vector<CDBufferLoadRequest> requests(const std::vector<int>& ids)
    {
        std::vector<CDBufferLoadRequest> list;
        for (int id : ids) {
            const std::string name = "effect" + std::to_string(id) + (id % 2 ? ".ogg" : ".wav");
            const int format = id % 2 ? SF_FORMAT_OGG | SF_FORMAT_VORBIS : SF_FORMAT_WAV | SF_FORMAT_PCM_16;
            list.push_back({id, tone(name, {format, 1, 44100, 0.05, 300.0 + id})});
        }
        return list;
    }
};

}

TEST_F(AsynchLoadTest, LoadsEveryRequestAndCompletesOnceOnTheMainThread)
{
    NoticeCounter complete("kCDN_AsynchLoadComplete");
    std::vector<CDBufferLoadRequest> list = requests({0, 1, 70});
    // A request whose file does not exist: the loader must still try it, leave id 2 invalid, and
    // reach completion all the same.
    list.push_back({2, path("absent.wav")});
    engine->loadBuffersAsynchronously(list);
    ASSERT_TRUE(framesUntil([&] { return complete.count > 0; }));
    // Extra frames after the completion give a second notice the chance to show up in the count.
    for (int i = 0; i < 5; ++i)
        tick(1.0f / 60);

    EXPECT_EQ(complete.count, 1);
    EXPECT_EQ(complete.offMainThread, 0);
    EXPECT_FLOAT_EQ(engine->asynchLoadProgress(), 1.0f);
    EXPECT_TRUE(engine->validateBufferId(0));
    EXPECT_TRUE(engine->validateBufferId(1));
    EXPECT_TRUE(engine->validateBufferId(70));
    EXPECT_FALSE(engine->validateBufferId(2));
    EXPECT_EQ(engine->bufferTotal(), 80);
    EXPECT_NE(engine->playSound(70, 0, 1, 0, 1, false), kCDEffectNotPlayed);
}

TEST_F(AsynchLoadTest, EmptyListCompletesAtOnce)
{
    NoticeCounter complete("kCDN_AsynchLoadComplete");
    // Progress is set to a middle value first, so the check below proves the empty load wrote 1
    // rather than finding it left over.
    engine->setAsynchLoadProgress(0.5f);
    engine->loadBuffersAsynchronously({});
    ASSERT_TRUE(framesUntil([&] { return complete.count > 0; }));
    EXPECT_FLOAT_EQ(engine->asynchLoadProgress(), 1.0f);
}

TEST_F(AsynchLoadTest, MainThreadPlaysAndLoadsWhileTheLoaderFillsBuffers)
{
    NoticeCounter complete("kCDN_AsynchLoadComplete");
    // Ids past the table make the loader grow it while the main thread reads it.
    engine->loadBuffersAsynchronously(requests({1, 2, 3, 100, 150, 200}));
    // Id 0 is outside the requested ids, so this synchronous load on the main thread and the
    // loader's work never aim at the same slot.
    const int beepId = buffers->bufferForFile(beep, true);
    ASSERT_EQ(beepId, 0);
    float lastProgress = 0;
    // Each frame plays, validates and reads a duration while the loader may be writing the table,
    // and the progress seen must never step back.
    ASSERT_TRUE(framesUntil([&] {
        EXPECT_NE(engine->playSound(beepId, 0, 1, 0, 0.1f, false), kCDEffectNotPlayed);
        engine->validateBufferId(150);
        engine->bufferDurationInSeconds(3);
        const float progress = engine->asynchLoadProgress();
        EXPECT_GE(progress, lastProgress);
        lastProgress = progress;
        return complete.count > 0;
    }));
    for (int id : {1, 2, 3, 100, 150, 200})
        EXPECT_TRUE(engine->validateBufferId(id)) << id;
    EXPECT_EQ(engine->bufferTotal(), 208);
}

TEST_F(AsynchLoadTest, EngineTornDownWhileLoadingWaitsAndPostsNothing)
{
    NoticeCounter complete("kCDN_AsynchLoadComplete");
    engine->loadBuffersAsynchronously(requests({1, 2, 3, 4, 5, 6, 7, 8}));
    engine->loadBuffersAsynchronously(requests({9, 10}));
    // Both resets happen while the two loads may still be running; the ticks after them would
    // deliver any completion that had been queued, and none may be.
    buffers.reset();
    engine.reset();
    for (int i = 0; i < 5; ++i)
        tick(1.0f / 60);
    EXPECT_EQ(complete.count, 0);
}
