#ifndef LANTERN_AUDIO_SIMPLEAUDIOENGINEPLATFORM_H
#define LANTERN_AUDIO_SIMPLEAUDIOENGINEPLATFORM_H

// The wiring behind the audio facade: background music through the audio manager, effects
// through its sound engine, file-to-buffer bookkeeping through a buffer manager. Created on
// the facade's first forwarded call, ended with it.

#include <AL/al.h>

#include <memory>
#include <string>

#include "LanternAudio/CDBufferManager.h"

namespace LanternAudio {

class CDAudioManager;
class CDSoundEngine;
class CDSoundSource;

class SimpleAudioEnginePlatform
{
public:
    static SimpleAudioEnginePlatform* sharedEngine();
    static void end();

    void preloadBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying();
    bool willPlayBackgroundMusic();
    float backgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);
    float effectsVolume();
    void setEffectsVolume(float volume);

    ALuint playEffect(const std::string& filePath, bool loop);
    ALuint playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain);
    void stopEffect(ALuint soundId);
    void pauseEffect(ALuint soundId);
    void resumeEffect(ALuint soundId);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void preloadEffect(const std::string& filePath);
    void unloadEffect(const std::string& filePath);
    // A handle on a source of group 0 holding the file's buffer (loaded now if need be),
    // autoreleased; null when the file does not load or no source is free.
    CDSoundSource* soundSourceForFile(const std::string& filePath);

    bool mute() const { return mute_; }
    void setMute(bool mute);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

private:
    SimpleAudioEnginePlatform();

    CDAudioManager* am;
    CDSoundEngine* soundEngine;
    std::unique_ptr<CDBufferManager> bufferManager;
    bool mute_ = false;
    bool enabled_ = true;
};

}

#endif
