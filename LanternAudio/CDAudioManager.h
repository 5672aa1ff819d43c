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

// What the manager does with its channels when the application resigns active.
enum tAudioManagerResignBehavior
{
    kAMRB_DoNothing = 0,
    // Stops the channels that play and plays them on from where they were on return.
    kAMRB_PauseAndResume = 1,
    kAMRB_Stop = 2,
};

enum tAudioSourceChannel
{
    kASC_Left = 0,
    kASC_Right = 1,
};

class CDAsynchInitialiser;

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
    // Configures the mode and opens the audio device on a thread of its own; the manager is
    // finished on the main thread when the thread is done, or at once by sharedManager.
    static void initAsynchronously(int mode);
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

    // Told once when the music ends; nothing in the game sets them. The listener object is
    // not retained: it clears itself before it goes.
    void setBackgroundMusicCompletionListener(std::function<void()> listener) { m_completionListener = listener; }
    void setBackgroundMusicCompletionListener(lantern::CCObject* listener, lantern::SEL_CallFunc selector);

    // Resign handling, off until asked for. With autoHandle the manager observes the
    // application's "UIApplicationWillResignActiveNotification",
    // "UIApplicationDidBecomeActiveNotification" and "UIApplicationWillTerminateNotification".
    void setResignBehavior(int resignBehavior, bool autoHandle);
    int resignBehavior() const { return _resignBehavior; }
    void applicationWillResignActive();
    void applicationWillResignActive(lantern::CCObject* notification);
    void applicationDidBecomeActive();
    void applicationDidBecomeActive(lantern::CCObject* notification);
    void applicationWillTerminate();
    void applicationWillTerminate(lantern::CCObject* notification);
    bool resigned() const { return _resigned; }

    void cdAudioSourceDidFinishPlaying(CDLongAudioSource* audioSource) override;
    void beginInterruption() override;
    void endInterruption() override;
    // Observer of "kCDN_BadAlContext".
    void badAlContextHandler(lantern::CCObject* object);

    int mode() const { return _mode; }
    bool interrupted() const { return _interrupted; }
    bool audioSessionActive() const { return _audioSessionActive; }

private:
    // engine: one already opened by the asynchronous initialiser, or null to open one here.
    CDAudioManager(int mode, CDSoundEngine* engine);
    void audioSessionInterrupted();
    void audioSessionResumed();

    CDSoundEngine* soundEngine_ = nullptr;
    CDLongAudioSource* backgroundMusic_ = nullptr;
    std::vector<CDLongAudioSource*> audioSourceChannels;
    std::string _audioSessionCategory;
    int _mode = kAMM_FxPlusMusicIfNoOtherAudio;
    std::function<void()> m_completionListener;
    lantern::CCObject* backgroundMusicCompletionListener = nullptr;
    lantern::SEL_CallFunc backgroundMusicCompletionSelector = nullptr;
    bool willPlayBackgroundMusic_ = false;
    bool _mute = false;
    bool _resigned = false;
    bool _interrupted = false;
    bool _audioSessionActive = false;
    bool enabled_ = true;
    bool _isObservingAppEvents = false;
    int _resignBehavior = kAMRB_DoNothing;
};

}

#endif
