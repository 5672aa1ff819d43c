// Faders stepped over fixed frames: the interpolation curves, each fader's property along
// the fade, the end value and the stop at completion, and targets of the wrong class.

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "LanternAudio/CDAudioInterruptTargetGroup.h"
#include "LanternAudio/CDFloatInterpolator.h"
#include "LanternAudio/CDLongAudioSource.h"
#include "LanternAudio/CDLongAudioSourceFader.h"
#include "LanternAudio/CDSoundEngineFader.h"
#include "LanternAudio/CDSoundSource.h"
#include "LanternAudio/CDSoundSourceFader.h"
#include "LanternAudio/CDSoundSourcePanner.h"
#include "LanternAudio/CDSoundSourcePitchBender.h"
#include "SoundEngineTestFixture.h"
#include "cocoa/CCPoolManager.h"

using namespace LanternAudio;
using lantern_test::SoundEngineTest;
using lantern_test::Tone;

namespace {

// Drives the faders by hand with fixed time steps rather than a clock, and reads back what each
// one wrote to its target. The fixture loads one beep into buffer 0 and keeps a looping source
// playing as the shared target. Each test builds a modifier, calls modify with chosen times,
// checks the target's property and whether it still plays, then ends with release. The curve test
// checks the interpolator alone. kFrames is the number of steps in a fade, so frame kFrames is t =
// 1.
const int kFrames = 10;

// Fixed-step frames of a fade: t = frame / kFrames.
float frameTime(int frame)
{
    // Example: frame 3 gives 0.3, and frame kFrames + 1 gives 1.1, a time past the end.
    return static_cast<float>(frame) / kFrames;
}

class FaderTest : public SoundEngineTest
{
protected:
    void SetUp() override
    {
        SoundEngineTest::SetUp();
        // The beep must get buffer id 0, because the next line asks for sound 0 in group 0.
        ASSERT_EQ(buffers->bufferForFile(beep, true), 0);
        source = engine->soundSourceForSound(0, 0);
        ASSERT_NE(source, nullptr);
        // Looping keeps the beep playing for the whole fade, so a source that stops can only have
        // been stopped by the modifier, not by reaching the end of the beep.
        source->setLooping(true);
        ASSERT_TRUE(source->play());
    }

    // Handed out by the engine; the tests fade it and query it but never release it.
    CDSoundSource* source = nullptr;
};

}

TEST(FloatInterpolator, CurvesRunFromStartToEnd)
{
    // The expected values fit 3t² − 2t³ for the S-curve and (2^(10t) − 1)/1023 for the
    // exponential. For example, t = 0.5 gives 31/1023, well below the linear midpoint of 3.
    struct Case
    {
        tCDInterpolationType type;
        float t;
        float value;
    };
    // From 2 to 4.
    const Case cases[] = {
        {kIT_Linear, 0.0f, 2.0f},
        {kIT_Linear, 0.25f, 2.5f},
        {kIT_Linear, 0.5f, 3.0f},
        {kIT_SCurve, 0.25f, 2.0f + 2.0f * 0.15625f},
        {kIT_SCurve, 0.5f, 3.0f},
        {kIT_SCurve, 0.75f, 2.0f + 2.0f * 0.84375f},
        {kIT_Exponential, 0.0f, 2.0f},
        {kIT_Exponential, 0.5f, 2.0f + 2.0f * 31.0f / 1023.0f},
        {kIT_Exponential, 0.9f, 2.0f + 2.0f * 511.0f / 1023.0f},
        // At or past the end, before the start, and a time that is no number.
        {kIT_Linear, 1.0f, 4.0f},
        {kIT_SCurve, 3.0f, 4.0f},
        {kIT_Exponential, 1.0f, 4.0f},
        {kIT_Linear, -0.5f, 2.0f},
        {kIT_Exponential, NAN, 4.0f},
    };
    for (const Case& c : cases) {
        const CDFloatInterpolator interpolator(c.type, 2.0f, 4.0f);
        // For times past 1 or below 0 the result is held at the end or the start. A NaN time is
        // expected to give the end value.
        EXPECT_NEAR(interpolator.interpolate(c.t), c.value, 1e-4f) << c.type << " at " << c.t;
    }
}

TEST_F(FaderTest, SourceFadersFollowTheLineFrameByFrameAndStopAtTheEnd)
{
    // make returns a new modifier, so each case gets its own. read fetches the property that this
    // modifier changes.
    struct Case
    {
        const char* name;
        std::function<CDPropertyModifier*()> make;
        std::function<float()> read;
        float start;
        float end;
    };
    const Case cases[] = {
        {"gain", [&] { return new CDSoundSourceFader(source, kIT_Linear, 1.0f, 0.0f); },
         [&] { return source->gain(); }, 1.0f, 0.0f},
        {"pan", [&] { return new CDSoundSourcePanner(source, kIT_Linear, -1.0f, 1.0f); },
         [&] { return source->pan(); }, -1.0f, 1.0f},
        {"pitch", [&] { return new CDSoundSourcePitchBender(source, kIT_Linear, 0.5f, 2.0f); },
         [&] { return source->pitch(); }, 0.5f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's stop at completion left the source stopped, so each case has to
        // start it again.
        ASSERT_TRUE(source->play());
        CDPropertyModifier* modifier = c.make();
        // With stop on, the source must keep playing through every frame before the end and stop
        // only when a time past 1 is given.
        modifier->setStopTargetWhenComplete(true);
        for (int frame = 0; frame < kFrames; ++frame) {
            modifier->modify(frameTime(frame));
            // Example: pitch from 0.5 to 2.0 at frame 4 expects 0.5 + 1.5 × 0.4 = 1.1.
            EXPECT_NEAR(c.read(), c.start + (c.end - c.start) * frameTime(frame), 1e-5f) << frame;
            EXPECT_TRUE(source->isPlaying()) << frame;
        }
        modifier->modify(frameTime(kFrames + 1));  // a frame that overshoots
        EXPECT_FLOAT_EQ(c.read(), c.end);
        EXPECT_FALSE(source->isPlaying());
        // The modifiers are reference counted, so they are released, not deleted.
        modifier->release();
    }
}

TEST_F(FaderTest, WithoutStopTheTargetPlaysOn)
{
    // Stop is never switched on here. The loop includes frame kFrames, t = 1, so the gain reaches
    // 0.8 exactly.
    CDSoundSourceFader* fader = new CDSoundSourceFader(source, kIT_SCurve, 0.0f, 0.8f);
    for (int frame = 0; frame <= kFrames; ++frame)
        fader->modify(frameTime(frame));
    EXPECT_FLOAT_EQ(source->gain(), 0.8f);
    EXPECT_TRUE(source->isPlaying());
    fader->release();
}

TEST_F(FaderTest, FaderKeepsItsSourceAlive)
{
    source->retain();
    CDSoundSourceFader* fader = new CDSoundSourceFader(source, kIT_Linear, 1.0f, 0.0f);
    source->release();
    // After the balanced retain and release and the pool pop, the fader's own hold is what must
    // keep the source alive for the modify below.
    lantern::CCPoolManager::sharedPoolManager()->pop();
    fader->modify(0.5f);
    // A linear fade from 1 to 0 at t = 0.5 gives 0.5.
    EXPECT_FLOAT_EQ(fader->target()->gain(), 0.5f);
    fader->release();
}

TEST_F(FaderTest, EngineFaderFadesTheMasterGainAndStopsEveryEffect)
{
    const ALuint effect = engine->playSound(0, 0, 1, 0, 1, true);
    CDSoundEngineFader* fader = new CDSoundEngineFader(engine.get(), kIT_Exponential, 1.0f, 0.0f);
    fader->setStopTargetWhenComplete(true);
    // Starts above any gain the fade can produce, so frame 0 (gain 1) passes the strict check.
    // Every later frame must then fall below the one before it.
    float last = 2.0f;
    for (int frame = 0; frame < kFrames; ++frame) {
        fader->modify(frameTime(frame));
        EXPECT_LT(engine->masterGain(), last) << frame;
        last = engine->masterGain();
    }
    fader->modify(1.0f);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.0f);
    ALint state = 0;
    alGetSourcei(effect, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
    EXPECT_FALSE(source->isPlaying());
    fader->release();
}

TEST_F(FaderTest, LongAudioFaderFadesTheChannelVolumeAndStopsIt)
{
    CDLongAudioSource* channel = new CDLongAudioSource(engine->openALDevice());
    channel->load(tone("music.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 2.0, 440, 0.3}));
    channel->setNumberOfLoops(-1);
    channel->play();
    ASSERT_TRUE(channel->isPlaying());
    CDLongAudioSourceFader* fader = new CDLongAudioSourceFader(channel, kIT_Linear, 1.0f, 0.2f);
    fader->setStopTargetWhenComplete(true);
    channel->release();  // the fader holds it
    for (int frame = 0; frame < kFrames; ++frame) {
        fader->modify(frameTime(frame));
        // Linear from 1 to 0.2: frame 5 expects 1 − 0.8 × 0.5 = 0.6.
        EXPECT_NEAR(channel->volume(), 1.0f - 0.8f * frameTime(frame), 1e-5f);
    }
    fader->modify(1.0f);
    EXPECT_FLOAT_EQ(channel->volume(), 0.2f);
    EXPECT_FALSE(channel->isPlaying());
    fader->release();
}

TEST_F(FaderTest, TargetOfTheWrongClassIsRefusedAndLeftAlone)
{
    CDLongAudioSource* channel = new CDLongAudioSource(engine->openALDevice());
    struct Case
    {
        const char* name;
        std::function<CDPropertyModifier*()> make;
        const char* message;
    };
    const Case cases[] = {
        {"channel for a source", [&] { return new CDSoundSourceFader(channel, kIT_Linear, 0, 1); },
         "LanternAudio::CDPropertyModifier target is not of type CDSoundSource"},
        {"source for a channel", [&] { return new CDLongAudioSourceFader(source, kIT_Linear, 0, 1); },
         "LanternAudio::CDPropertyModifier target is not of type CDLongAudioSource"},
        {"nothing", [&] { return new CDSoundSourcePanner(nullptr, kIT_Linear, 0, 1); },
         "LanternAudio::CDPropertyModifier target is not of type CDSoundSource"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The refusal is only reported on stdout, so output is captured around each case.
        testing::internal::CaptureStdout();
        CDPropertyModifier* modifier = c.make();
        modifier->setStopTargetWhenComplete(true);
        // Both times are sent with stop on. If a mismatched target were accepted, it would be
        // changed and stopped.
        modifier->modify(0.5f);
        modifier->modify(1.0f);
        modifier->release();
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        // The deallocation line shows that release freed the refused modifier.
        EXPECT_NE(log.find("LanternAudio::CDPropertyModifier deallocated"), std::string::npos) << log;
    }
    EXPECT_FLOAT_EQ(channel->volume(), 1.0f);
    // Pan still at 0 and the source still playing show that no refused modifier wrote to the
    // source or stopped it.
    EXPECT_FLOAT_EQ(source->pan(), 0.0f);
    EXPECT_TRUE(source->isPlaying());
    channel->release();
}

TEST_F(FaderTest, InterruptTargetGroupMutesAndSwitchesOffEachTarget)
{
    CDLongAudioSource* channel = new CDLongAudioSource(engine->openALDevice());
    CDAudioInterruptTargetGroup* group = new CDAudioInterruptTargetGroup();
    group->addAudioInterruptTarget(engine.get());
    group->addAudioInterruptTarget(channel);
    group->addAudioInterruptTarget(source);
    group->setMute(true);
    EXPECT_TRUE(engine->mute());
    EXPECT_TRUE(channel->mute());
    EXPECT_TRUE(source->mute());
    // Disabling the group also stops the fixture's playing source, not just the engine and the
    // channel.
    group->setEnabled(false);
    EXPECT_FALSE(engine->enabled());
    EXPECT_FALSE(channel->enabled());
    EXPECT_FALSE(source->isPlaying());
    group->setMute(false);
    group->setEnabled(true);
    EXPECT_FALSE(engine->mute());
    EXPECT_TRUE(source->enabled());
    group->release();
    channel->release();
}
