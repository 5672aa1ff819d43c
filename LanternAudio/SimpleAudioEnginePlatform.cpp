/*
 * Holds the wiring behind the facade. Background music goes to the shared audio manager. Effects
 * go to that manager's sound engine, using buffer ids that a buffer manager keeps per file path.
 * The singleton pointer is created and detached under a class-wide mutex. Mute and enabled are
 * cached here, and the manager is told only when one of them changes.
 */
#include "LanternAudio/SimpleAudioEnginePlatform.h"

#include <mutex>

#include "LanternAudio/CDAudioManager.h"
#include "LanternAudio/CDSoundEngine.h"
#include "platform/CCCommon.h"

namespace LanternAudio {

namespace {

// Guards s_sharedEngine only; the forwarding methods take no lock.
std::mutex s_classLock;
SimpleAudioEnginePlatform* s_sharedEngine = nullptr;

}

SimpleAudioEnginePlatform* SimpleAudioEnginePlatform::sharedEngine()
{
    // The lock keeps two threads arriving together from building two engines.
    std::lock_guard<std::mutex> lock(s_classLock);
    if (!s_sharedEngine)
    {
        s_sharedEngine = new SimpleAudioEnginePlatform();
    }
    return s_sharedEngine;
}

void SimpleAudioEnginePlatform::end()
{
    SimpleAudioEnginePlatform* engine = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_classLock);
        // The pointer is detached under the lock and the teardown done outside it. A sharedEngine
        // call that overlaps the teardown therefore builds a new engine instead of returning this
        // one.
        engine = s_sharedEngine;
        s_sharedEngine = nullptr;
    }
    if (engine)
    {
        // am and soundEngine are not owned here. They are cleared before the manager ends, so the
        // object holds no pointers into it.
        engine->am = nullptr;
        engine->soundEngine = nullptr;
    }
    // Runs even when no platform object was ever created, ending the manager regardless.
    CDAudioManager::end();
    if (engine)
    {
        // The buffer manager is released explicitly, after the audio manager has ended and before
        // the object is deleted.
        engine->bufferManager.reset();
        delete engine;
    }
}

// The members are declared am, soundEngine, bufferManager in that order, and each initializer
// reads the one before it. Reordering the declarations would read am or soundEngine before they
// are set.
SimpleAudioEnginePlatform::SimpleAudioEnginePlatform()
    : am(CDAudioManager::sharedManager()), soundEngine(am->soundEngine()),
      bufferManager(new CDBufferManager(soundEngine))
{
}

void SimpleAudioEnginePlatform::preloadBackgroundMusic(const std::string& filePath)
{
    am->preloadBackgroundMusic(filePath);
}

void SimpleAudioEnginePlatform::playBackgroundMusic(const std::string& filePath, bool loop)
{
    am->playBackgroundMusic(filePath, loop);
}

void SimpleAudioEnginePlatform::stopBackgroundMusic()
{
    am->stopBackgroundMusic();
}

void SimpleAudioEnginePlatform::pauseBackgroundMusic()
{
    am->pauseBackgroundMusic();
}

void SimpleAudioEnginePlatform::resumeBackgroundMusic()
{
    am->resumeBackgroundMusic();
}

void SimpleAudioEnginePlatform::rewindBackgroundMusic()
{
    am->rewindBackgroundMusic();
}

bool SimpleAudioEnginePlatform::isBackgroundMusicPlaying()
{
    return am->isBackgroundMusicPlaying();
}

bool SimpleAudioEnginePlatform::willPlayBackgroundMusic()
{
    return am->willPlayBackgroundMusic();
}

float SimpleAudioEnginePlatform::backgroundMusicVolume()
{
    return am->backgroundMusic()->volume();
}

void SimpleAudioEnginePlatform::setBackgroundMusicVolume(float volume)
{
    am->backgroundMusic()->setVolume(volume);
}

float SimpleAudioEnginePlatform::effectsVolume()
{
    return soundEngine->masterGain();
}

void SimpleAudioEnginePlatform::setEffectsVolume(float volume)
{
    soundEngine->setMasterGain(volume);
}

ALuint SimpleAudioEnginePlatform::playEffect(const std::string& filePath, bool loop)
{
    // Defaults: pitch 1, pan 0, gain 1.
    return playEffect(filePath, loop, 1.0f, 0.0f, 1.0f);
}

ALuint SimpleAudioEnginePlatform::playEffect(const std::string& filePath, bool loop, float pitch, float pan,
                                             float gain)
{
    // -1 means the file could not be turned into a buffer.
    const int soundId = bufferManager->bufferForFile(filePath, true);
    if (soundId == -1)
    {
        // On failure the sound engine is not touched, and the caller gets kCDEffectNotPlayed as
        // the id.
        return kCDEffectNotPlayed;
    }
    // The 0 is the source group, the same group that soundSourceForFile asks for.
    return soundEngine->playSound(soundId, 0, pitch, pan, gain, loop);
}

void SimpleAudioEnginePlatform::stopEffect(ALuint soundId)
{
    soundEngine->stopSound(soundId);
}

void SimpleAudioEnginePlatform::pauseEffect(ALuint soundId)
{
    soundEngine->pauseSound(soundId);
}

void SimpleAudioEnginePlatform::resumeEffect(ALuint soundId)
{
    soundEngine->resumeSound(soundId);
}

void SimpleAudioEnginePlatform::pauseAllEffects()
{
    soundEngine->pauseAllSounds();
}

void SimpleAudioEnginePlatform::resumeAllEffects()
{
    soundEngine->resumeAllSounds();
}

void SimpleAudioEnginePlatform::stopAllEffects()
{
    soundEngine->stopAllSounds();
}

void SimpleAudioEnginePlatform::preloadEffect(const std::string& filePath)
{
    // Same lookup as playEffect, so a later play finds the buffer ready. A failure is only logged.
    if (bufferManager->bufferForFile(filePath, true) == -1)
    {
        lantern::CCLog("LanternAudio::SimpleAudioEngine sound failed to preload %s", filePath.c_str());
    }
}

void SimpleAudioEnginePlatform::unloadEffect(const std::string& filePath)
{
    // Logged before the release, whether or not the file was ever loaded.
    lantern::CCLog("LanternAudio::SimpleAudioEngine unloadedEffect %s", filePath.c_str());
    bufferManager->releaseBufferForFile(filePath);
}

CDSoundSource* SimpleAudioEnginePlatform::soundSourceForFile(const std::string& filePath)
{
    const int soundId = bufferManager->bufferForFile(filePath, true);
    if (soundId == -1)
    {
        lantern::CCLog("LanternAudio::SimpleAudioEngine sound failed to preload %s", filePath.c_str());
        return nullptr;
    }
    // May return null when no source is free; only success is logged.
    CDSoundSource* source = soundEngine->soundSourceForSound(soundId, 0);
    if (source)
    {
        lantern::CCLog("LanternAudio::SimpleAudioEngine sound source created for %s", filePath.c_str());
    }
    return source;
}

void SimpleAudioEnginePlatform::setMute(bool mute)
{
    // A repeat of the current value returns early, so the manager hears only changes. mute_ starts
    // false, so a first setMute(false) does nothing.
    if (mute == mute_)
    {
        return;
    }
    mute_ = mute;
    am->setMute(mute);
}

void SimpleAudioEnginePlatform::setEnabled(bool enabled)
{
    // enabled_ starts true, so a first setEnabled(true) does nothing.
    if (enabled == enabled_)
    {
        return;
    }
    enabled_ = enabled;
    am->setEnabled(enabled);
}

}
