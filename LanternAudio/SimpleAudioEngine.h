#ifndef LANTERN_AUDIO_SIMPLEAUDIOENGINE_H
#define LANTERN_AUDIO_SIMPLEAUDIOENGINE_H

// The only way into the audio engine: background music and sound effects by file name.
// Paths go through the file lookup first; every call forwards to the platform wiring, which
// comes up on the first forwarded call. Main thread only.

namespace LanternAudio {

class CDSoundSource;

class SimpleAudioEngine
{
public:
    static SimpleAudioEngine* sharedEngine();
    // Ends the facade and the audio engine under it, closing the device.
    static void end();

    long getClassTypeInfo();

    void preloadBackgroundMusic(const char* pszFilePath);
    void playBackgroundMusic(const char* pszFilePath, bool bLoop = false);
    // The flag is accepted and changes nothing.
    void stopBackgroundMusic(bool bReleaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool willPlayBackgroundMusic();
    bool isBackgroundMusicPlaying();

    // The setters clamp to [0, 1]; not a number gives 1.
    float getBackgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume();
    void setEffectsVolume(float volume);

    // The source that plays the effect, or kCDEffectNotPlayed / kCDNoSourceAvailable.
    unsigned int playEffect(const char* pszFilePath, bool bLoop = false);
    void pauseEffect(unsigned int nSoundId);
    void pauseAllEffects();
    void resumeEffect(unsigned int nSoundId);
    void resumeAllEffects();
    void stopEffect(unsigned int nSoundId);
    void stopAllEffects();
    void preloadEffect(const char* pszFilePath);
    void unloadEffect(const char* pszFilePath);
    // A handle on one source holding the effect, for pitch, pan and gain of its own;
    // autoreleased. Null when the file does not load or no source is free.
    CDSoundSource* soundSourceForFile(const char* pszFilePath);

private:
    SimpleAudioEngine() = default;
    ~SimpleAudioEngine() = default;
};

}

#endif
