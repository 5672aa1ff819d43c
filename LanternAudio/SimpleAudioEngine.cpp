/*
 * Stands in front of the audio platform object for game code and scripts. Each call turns the file
 * name into a full path with the file lookup, clamps volumes into [0, 1] and forwards to the
 * platform singleton. The facade keeps no audio state of its own. Its single instance lives in
 * s_pEngine: sharedEngine builds it on demand, and end deletes it, clears it and then ends the
 * platform layer.
 */
#include "LanternAudio/SimpleAudioEngine.h"

#include <cmath>
#include <string>
#include <typeinfo>

#include "LanternAudio/SimpleAudioEnginePlatform.h"
#include "platform/CCFileUtils.h"
#include "script_support/CCScriptEngineManager.h"
#include "support/ccUtils.h"

namespace LanternAudio {

namespace {

// Set by sharedEngine and cleared by end, so a sharedEngine call after end builds a fresh
// instance.
SimpleAudioEngine* s_pEngine = nullptr;

SimpleAudioEnginePlatform* platform()
{
    // Looked up on every call rather than cached, so after end() the next forwarded call builds a
    // new platform object instead of reaching a deleted one.
    return SimpleAudioEnginePlatform::sharedEngine();
}

// A path the lookup cannot resolve goes on as given; the loaders log it.
std::string resolve(const char* path)
{
    // A null path becomes an empty string and is forwarded like any other path.
    if (!path)
    {
        return std::string();
    }
    return lantern::CCFileUtils::sharedFileUtils()->fullPathForFilename(path);
}

float clampVolume(float volume)
{
    // NaN compares false against both bounds, so it is tested first. Examples: 1.5 gives 1, -0.2
    // gives 0, 0.4 stays 0.4, NaN gives 1.
    if (std::isnan(volume) || volume > 1.0f)
    {
        return 1.0f;
    }
    return volume < 0.0f ? 0.0f : volume;
}

}

SimpleAudioEngine* SimpleAudioEngine::sharedEngine()
{
    if (!s_pEngine)
    {
        s_pEngine = new SimpleAudioEngine();
    }
    return s_pEngine;
}

void SimpleAudioEngine::end()
{
    // What scripts hold of the instance reads as null from here on.
    lantern::CCScriptEngineManager::removeScriptObjectByAddress(s_pEngine);
    // The script binding is removed before the delete, so no script can reach the freed instance
    // through it.
    delete s_pEngine;
    s_pEngine = nullptr;
    // The platform is ended after the facade and whether or not a facade existed.
    SimpleAudioEnginePlatform::end();
}

long SimpleAudioEngine::getClassTypeInfo()
{
    // The id comes from the RTTI name of the class, so every call returns the same value.
    return lantern::ccTypeInfoId(typeid(SimpleAudioEngine).name());
}

void SimpleAudioEngine::preloadBackgroundMusic(const char* pszFilePath)
{
    platform()->preloadBackgroundMusic(resolve(pszFilePath));
}

void SimpleAudioEngine::playBackgroundMusic(const char* pszFilePath, bool bLoop)
{
    platform()->playBackgroundMusic(resolve(pszFilePath), bLoop);
}

void SimpleAudioEngine::stopBackgroundMusic(bool bReleaseData)
{
    platform()->stopBackgroundMusic();
}

void SimpleAudioEngine::pauseBackgroundMusic()
{
    platform()->pauseBackgroundMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic()
{
    platform()->resumeBackgroundMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic()
{
    platform()->rewindBackgroundMusic();
}

bool SimpleAudioEngine::willPlayBackgroundMusic()
{
    return platform()->willPlayBackgroundMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying()
{
    return platform()->isBackgroundMusicPlaying();
}

float SimpleAudioEngine::getBackgroundMusicVolume()
{
    return platform()->backgroundMusicVolume();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    platform()->setBackgroundMusicVolume(clampVolume(volume));
}

float SimpleAudioEngine::getEffectsVolume()
{
    // Effects volume is the sound engine's master gain, so it scales every playing effect.
    return platform()->effectsVolume();
}

void SimpleAudioEngine::setEffectsVolume(float volume)
{
    platform()->setEffectsVolume(clampVolume(volume));
}

unsigned int SimpleAudioEngine::playEffect(const char* pszFilePath, bool bLoop)
{
    // The returned id is the value that pauseEffect, resumeEffect and stopEffect take.
    return platform()->playEffect(resolve(pszFilePath), bLoop);
}

void SimpleAudioEngine::pauseEffect(unsigned int nSoundId)
{
    platform()->pauseEffect(nSoundId);
}

void SimpleAudioEngine::pauseAllEffects()
{
    platform()->pauseAllEffects();
}

void SimpleAudioEngine::resumeEffect(unsigned int nSoundId)
{
    platform()->resumeEffect(nSoundId);
}

void SimpleAudioEngine::resumeAllEffects()
{
    platform()->resumeAllEffects();
}

void SimpleAudioEngine::stopEffect(unsigned int nSoundId)
{
    platform()->stopEffect(nSoundId);
}

void SimpleAudioEngine::stopAllEffects()
{
    platform()->stopAllEffects();
}

void SimpleAudioEngine::preloadEffect(const char* pszFilePath)
{
    platform()->preloadEffect(resolve(pszFilePath));
}

void SimpleAudioEngine::unloadEffect(const char* pszFilePath)
{
    // The path goes through the same resolve as preloadEffect and playEffect, so the buffer
    // manager is asked about the same key it stored.
    platform()->unloadEffect(resolve(pszFilePath));
}

CDSoundSource* SimpleAudioEngine::soundSourceForFile(const char* pszFilePath)
{
    return platform()->soundSourceForFile(resolve(pszFilePath));
}

}
