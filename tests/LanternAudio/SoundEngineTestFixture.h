/*
 * Gives each case a working CDSoundEngine, a CDBufferManager built on it and a one-second 44.1 kHz
 * mono beep file. SetUp builds them after AudioTest's own set-up, and TearDown destroys them in
 * reverse order before AudioTest's tear-down; device() hands the base the engine's OpenAL device.
 */
#ifndef LANTERN_TEST_SOUNDENGINETESTFIXTURE_H
#define LANTERN_TEST_SOUNDENGINETESTFIXTURE_H

// A case with a working effects engine, its buffer manager and a one-second 1 kHz effect.

#include <sndfile.h>

#include <memory>

#include <gtest/gtest.h>

#include "AudioTestFixture.h"
#include "LanternAudio/CDBufferManager.h"
#include "LanternAudio/CDSoundEngine.h"

namespace lantern_test {

class SoundEngineTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        engine.reset(new LanternAudio::CDSoundEngine());
        // An ASSERT in SetUp ends the case here, so no test body runs on an engine that failed to
        // start.
        ASSERT_TRUE(engine->functioning());
        buffers.reset(new LanternAudio::CDBufferManager(engine.get()));
        beep = tone("beep.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 1.0});
    }
    void TearDown() override
    {
        // The buffer manager was built on the engine's pointer, so it goes first, while the engine
        // still exists.
        buffers.reset();
        engine.reset();
        AudioTest::TearDown();
    }
    // Returns null outside SetUp and TearDown, when no engine exists.
    ALCdevice* device() override { return engine ? engine->openALDevice() : nullptr; }

    std::string beep;
    std::unique_ptr<LanternAudio::CDSoundEngine> engine;
    std::unique_ptr<LanternAudio::CDBufferManager> buffers;
};

}

#endif
