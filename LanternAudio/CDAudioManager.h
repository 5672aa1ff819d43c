#ifndef LANTERN_AUDIO_CDAUDIOMANAGER_H
#define LANTERN_AUDIO_CDAUDIOMANAGER_H

// The process-wide owner of audio: picks the session category from a mode, owns the effects
// engine and two long-audio channels (channel 0 is the background music), and brings audio
// back after a session interruption or a lost OpenAL context.

#include <functional>
#include <string>
#include <vector>

#include "LanternAudio/CDAudioSession.h"
#include "LanternAudio/CDLongAudioSource.h"
#include "LanternAudio/CDSoundEngine.h"
#include "cocoa/CCObject.h"

namespace LanternAudio {

enum tAudioManagerMode
{
    kAMM_FxOnly = 0,
    kAMM_FxPlusMusic = 1,
    kAMM_FxPlusMusicIfNoOtherAudio = 2,
    kAMM_MediaPlayback = 3,
    kAMM_PlayAndRecord = 4,
};

enum tAudioManagerState
{
    kAMStateUninitialised = 0,
    kAMStateInitialising = 1,
    kAMStateInitialised = 2,
};

enum tAudioSourceChannel
{
    kASC_Left = 0,
    kASC_Right = 1,
};

class CDAudioManager : public lantern::CCObject,
                       public CDAudioSessionDelegate,
                       public CDLongAudioSourceDelegate
{
public:
    static const int kReactivationAttempts = 10;
    static const double kReactivationSleepSeconds;

    static CDAudioManager* sharedManager();
    static int sharedManagerState();
    static void configure(int mode);
    static void end();
    // The wait between reactivation attempts; tests replace the sleep.
    static void setReactivationSleep(std::function<void(double seconds)> sleep);

    ~CDAudioManager() override;

    void setMode(int mode);
    bool audioSessionSetCategory(const std::string& category);
    bool audioSessionSetActive(bool active);
    bool isOtherAudioPlaying() const;
    bool isDeviceMuted() const;

    CDLongAudioSource* audioSourceForChannel(int channel);
    void audioSourceLoad(const std::string& filePath, int channel);

    void preloadBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    bool willPlayBackgroundMusic() const { return willPlayBackgroundMusic_; }

    CDSoundEngine* soundEngine() const { return soundEngine_; }
    CDLongAudioSource* backgroundMusic() const { return backgroundMusic_; }

    bool mute() const { return _mute; }
    void setMute(bool mute);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // Told once when the music ends; nothing in the game sets it.
    void setBackgroundMusicCompletionListener(std::function<void()> listener) { m_completionListener = listener; }

    void cdAudioSourceDidFinishPlaying(CDLongAudioSource* audioSource) override;
    void beginInterruption() override;
    void endInterruption() override;
    // Observer of "kCDN_BadAlContext".
    void badAlContextHandler(lantern::CCObject* object);

    int mode() const { return _mode; }
    bool interrupted() const { return _interrupted; }
    bool audioSessionActive() const { return _audioSessionActive; }

private:
    explicit CDAudioManager(int mode);
    void audioSessionInterrupted();
    void audioSessionResumed();

    CDSoundEngine* soundEngine_ = nullptr;
    CDLongAudioSource* backgroundMusic_ = nullptr;
    std::vector<CDLongAudioSource*> audioSourceChannels;
    std::string _audioSessionCategory;
    int _mode = kAMM_FxPlusMusicIfNoOtherAudio;
    std::function<void()> m_completionListener;
    bool willPlayBackgroundMusic_ = false;
    bool _mute = false;
    bool _interrupted = false;
    bool _audioSessionActive = false;
    bool enabled_ = true;
};

}

#endif
