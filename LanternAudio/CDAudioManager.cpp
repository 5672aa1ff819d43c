/*
 * Keeps one process-wide audio manager, built on the first sharedManager call, under s_classLock,
 * with the configured mode. After initAsynchronously, it is built with the engine the initialiser
 * opened. end takes out the manager and any pending initialiser under the lock and releases them
 * outside it. Each manager sets the session category from its mode and owns the sound engine and
 * one long-audio channel per index from kASC_Left to kASC_Right; the left channel plays background
 * music. Resign and activate notifications and session interruptions switch the category, pause or
 * stop channels, and switch the session and OpenAL context off, then back on with timed retries.
 */
#include "LanternAudio/CDAudioManager.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "LanternAudio/CDAsynchInitialiser.h"
#include "platform/CCCommon.h"
#include "support/CCNotificationCenter.h"

using lantern::CCLog;
using lantern::SEL_CallFunc;
using lantern::SEL_CallFuncO;

namespace LanternAudio {

// The pause before each reactivation retry in audioSessionResumed, passed to s_reactivationSleep.
const double CDAudioManager::kReactivationSleepSeconds = 0.5;

namespace {

// Guards the manager pointer, the initialiser and the configured mode. sharedManager and end
// release objects and post notifications only after they drop it.
std::mutex s_classLock;
CDAudioManager* s_sharedManager = nullptr;
int s_configuredMode = kAMM_FxPlusMusicIfNoOtherAudio;
bool s_configured = false;
int s_managerState = kAMStateUninitialised;
// Opening the device for the manager to come, while an asynchronous start runs.
CDAsynchInitialiser* s_initialiser = nullptr;

void sleepSeconds(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Replaceable through setReactivationSleep. An empty function puts sleepSeconds back, so this is
// never empty.
std::function<void(double)> s_reactivationSleep = sleepSeconds;

CDAudioSession* session()
{
    return CDAudioSession::sharedSession();
}

lantern::CCNotificationCenter* notificationCenter()
{
    return lantern::CCNotificationCenter::sharedNotificationCenter();
}

}

CDAudioManager* CDAudioManager::sharedManager()
{
    bool created = false;
    CDAsynchInitialiser* initialiser = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_classLock);
        if (!s_sharedManager)
        {
            // A mode counts only once configure or initAsynchronously has marked it; otherwise the
            // default is used.
            if (!s_configured)
            {
                s_configuredMode = kAMM_FxPlusMusicIfNoOtherAudio;
            }
            s_managerState = kAMStateInitialising;
            // Taken and cleared under the lock, so only one caller gets the initialiser.
            // takeSoundEngine joins its thread, so a call made while the device is still opening
            // waits for it. Without an initialiser, the constructor opens its own engine.
            initialiser = s_initialiser;
            s_initialiser = nullptr;
            CDSoundEngine* engine = initialiser ? initialiser->takeSoundEngine() : nullptr;
            s_sharedManager = new CDAudioManager(s_configuredMode, engine);
            s_managerState = kAMStateInitialised;
            created = true;
        }
    }
    if (initialiser)
    {
        // Released outside the lock. Its engine is already taken and its polling stopped, so its
        // own cancel has nothing left to close.
        initialiser->release();
    }
    // Posted outside the lock: an observer may ask for the manager.
    if (created)
    {
        // Posted only by the call that built the manager.
        notificationCenter()->postNotification("kCDN_AudioManagerInitialised");
    }
    return s_sharedManager;
}

int CDAudioManager::sharedManagerState()
{
    return s_managerState;
}

void CDAudioManager::configure(int mode)
{
    std::lock_guard<std::mutex> lock(s_classLock);
    s_configuredMode = mode;
    s_configured = true;
}

void CDAudioManager::initAsynchronously(int mode)
{
    std::lock_guard<std::mutex> lock(s_classLock);
    s_configuredMode = mode;
    s_configured = true;
    // If a manager or an initialiser already exists, the call only records the mode; sharedManager
    // uses it the next time it builds a manager.
    if (s_sharedManager || s_initialiser)
    {
        return;
    }
    // The state reads initialising from here until sharedManager builds the manager.
    s_managerState = kAMStateInitialising;
    s_initialiser = new CDAsynchInitialiser();
    s_initialiser->start();
}

void CDAudioManager::end()
{
    CDAudioManager* manager = nullptr;
    CDAsynchInitialiser* initialiser = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_classLock);
        // Both pointers are cleared under the lock, so a sharedManager call after this builds a
        // fresh manager.
        manager = s_sharedManager;
        s_sharedManager = nullptr;
        initialiser = s_initialiser;
        s_initialiser = nullptr;
        s_managerState = kAMStateUninitialised;
    }
    if (manager)
    {
        manager->release();
    }
    // The scheduler still holds it: it must stop polling, or it would finish a new manager.
    if (initialiser)
    {
        // cancel joins the thread and closes any engine that is still unclaimed, before the
        // release.
        initialiser->cancel();
        initialiser->release();
    }
}

void CDAudioManager::setReactivationSleep(std::function<void(double)> sleep)
{
    s_reactivationSleep = sleep ? sleep : sleepSeconds;
}

CDAudioManager::CDAudioManager(int mode, CDSoundEngine* engine)
{
    // The session delegate and category, through setMode, are set before the engine and channels
    // open.
    session()->setDelegate(this);
    setMode(mode);
    // An engine handed in from the initialiser is used as it is; otherwise one is opened here, on
    // the calling thread.
    soundEngine_ = engine ? engine : new CDSoundEngine();
    for (int channel = kASC_Left; channel <= kASC_Right; ++channel)
    {
        // Each channel is built on the engine's device, so the engine has to be open first.
        audioSourceChannels.push_back(new CDLongAudioSource(soundEngine_->openALDevice()));
    }
    // The left channel carries background music and reports its end to this manager through
    // cdAudioSourceDidFinishPlaying.
    backgroundMusic_ = audioSourceChannels[kASC_Left];
    backgroundMusic_->setBackgroundMusic(true);
    backgroundMusic_->setDelegate(this);
    notificationCenter()->addObserver(this, callfuncO_selector(CDAudioManager::badAlContextHandler),
                                      "kCDN_BadAlContext", nullptr);
}

CDAudioManager::~CDAudioManager()
{
    CCLog("LanternAudio::CDAudioManager - deallocating");
    stopBackgroundMusic();
    // The channels' players sit on the engine's device: they go before it closes.
    for (CDLongAudioSource* channel : audioSourceChannels)
    {
        channel->unload();
    }
    delete soundEngine_;
    soundEngine_ = nullptr;
    notificationCenter()->removeAllObservers(this);
    audioSessionSetActive(false);
    // Cleared only while it still points here, so a delegate set by another object stays in place.
    if (session()->delegate() == this)
    {
        session()->setDelegate(nullptr);
    }
    for (CDLongAudioSource* channel : audioSourceChannels)
    {
        // Channels are released only after every one has been unloaded and the engine closed.
        channel->release();
    }
    audioSourceChannels.clear();
    backgroundMusic_ = nullptr;
}

void CDAudioManager::setMode(int mode)
{
    _mode = mode;
    // Explicit modes fix the category. The default branch is reached by
    // kAMM_FxPlusMusicIfNoOtherAudio and by any unknown value. It picks shared ambient audio
    // without music when other audio is playing, and solo ambient with music otherwise.
    switch (mode)
    {
    case kAMM_FxOnly:
        CCLog("LanternAudio::CDAudioManager - Audio will be shared");
        _audioSessionCategory = CDAudioSession::kCategoryAmbient;
        willPlayBackgroundMusic_ = false;
        break;
    case kAMM_FxPlusMusic:
        CCLog("LanternAudio::CDAudioManager -  Audio will be exclusive");
        _audioSessionCategory = CDAudioSession::kCategorySoloAmbient;
        willPlayBackgroundMusic_ = true;
        break;
    case kAMM_MediaPlayback:
        CCLog("LanternAudio::CDAudioManager -  Media playback mode, audio will be exclusive");
        _audioSessionCategory = CDAudioSession::kCategoryPlayback;
        willPlayBackgroundMusic_ = true;
        break;
    case kAMM_PlayAndRecord:
        CCLog("LanternAudio::CDAudioManager -  Play and record mode, audio will be exclusive");
        _audioSessionCategory = CDAudioSession::kCategoryPlayAndRecord;
        willPlayBackgroundMusic_ = true;
        break;
    default:
        if (isOtherAudioPlaying())
        {
            CCLog("LanternAudio::CDAudioManager - Other audio is playing audio will be shared");
            _audioSessionCategory = CDAudioSession::kCategoryAmbient;
            willPlayBackgroundMusic_ = false;
        }
        else
        {
            CCLog("LanternAudio::CDAudioManager - Other audio is not playing audio will be exclusive");
            _audioSessionCategory = CDAudioSession::kCategorySoloAmbient;
            willPlayBackgroundMusic_ = true;
        }
        break;
    }
    // Applied whatever happens: a failure is only logged, and the mode fields keep their new
    // values.
    audioSessionSetCategory(_audioSessionCategory);
}

bool CDAudioManager::audioSessionSetCategory(const std::string& category)
{
    std::string error;
    if (!session()->setCategory(category, &error))
    {
        CCLog("LanternAudio::CDAudioManager - Audio session set category %s failed with error %s", category.c_str(),
              error.c_str());
        return false;
    }
    CCLog("LanternAudio::CDAudioManager - Audio session set category %s succeeded", category.c_str());
    return true;
}

bool CDAudioManager::audioSessionSetActive(bool active)
{
    std::string error;
    if (!session()->setActive(active, &error))
    {
        CCLog("LanternAudio::CDAudioManager - Audio session set active %i failed with error %s", active, error.c_str());
        return false;
    }
    // _audioSessionActive changes only when the session accepted the request.
    _audioSessionActive = active;
    CCLog("LanternAudio::CDAudioManager - Audio session set active %i succeeded", active);
    return true;
}

bool CDAudioManager::isOtherAudioPlaying() const
{
    return session()->isOtherAudioPlaying();
}

bool CDAudioManager::isDeviceMuted() const
{
    // An empty audio route is read as a muted device.
    return session()->audioRoute().empty();
}

CDLongAudioSource* CDAudioManager::audioSourceForChannel(int channel)
{
    // A negative or past-the-end channel gives null, which audioSourceLoad ignores.
    if (channel < 0 || channel >= static_cast<int>(audioSourceChannels.size()))
    {
        return nullptr;
    }
    return audioSourceChannels[channel];
}

void CDAudioManager::audioSourceLoad(const std::string& filePath, int channel)
{
    CDLongAudioSource* source = audioSourceForChannel(channel);
    if (source)
    {
        source->load(filePath);
    }
}

void CDAudioManager::preloadBackgroundMusic(const std::string& filePath)
{
    backgroundMusic_->load(filePath);
}

void CDAudioManager::playBackgroundMusic(const std::string& filePath, bool loop)
{
    // The file is loaded and the loop count set even when playback is refused, so the music is
    // ready. A count of -1 loops without end; 0 plays once.
    backgroundMusic_->load(filePath);
    backgroundMusic_->setNumberOfLoops(loop ? -1 : 0);
    if (!willPlayBackgroundMusic_ || _mute)
    {
        CCLog("LanternAudio::CDAudioManager - play bgm aborted because audio is not exclusive or sound is muted");
        return;
    }
    backgroundMusic_->play();
}

void CDAudioManager::stopBackgroundMusic()
{
    backgroundMusic_->stop();
}

void CDAudioManager::pauseBackgroundMusic()
{
    backgroundMusic_->pause();
}

void CDAudioManager::resumeBackgroundMusic()
{
    if (!willPlayBackgroundMusic_ || _mute)
    {
        CCLog("LanternAudio::CDAudioManager - resume bgm aborted because audio is not exclusive or sound is muted");
        return;
    }
    // Only a paused player is resumed; a stopped or playing one is left as it is.
    if (backgroundMusic_->paused())
    {
        backgroundMusic_->resume();
    }
}

void CDAudioManager::rewindBackgroundMusic()
{
    backgroundMusic_->rewind();
}

bool CDAudioManager::isBackgroundMusicPlaying() const
{
    return backgroundMusic_->isPlaying();
}

void CDAudioManager::setMute(bool mute)
{
    // The same value returns at once, so the engine and channels are not told again.
    if (mute == _mute)
    {
        return;
    }
    _mute = mute;
    soundEngine_->setMute(mute);
    for (CDLongAudioSource* channel : audioSourceChannels)
    {
        channel->setMute(mute);
    }
}

void CDAudioManager::setEnabled(bool enabled)
{
    if (enabled == enabled_)
    {
        return;
    }
    enabled_ = enabled;
    soundEngine_->setEnabled(enabled);
    for (CDLongAudioSource* channel : audioSourceChannels)
    {
        channel->setEnabled(enabled);
    }
}

void CDAudioManager::cdAudioSourceDidFinishPlaying(CDLongAudioSource* audioSource)
{
    CCLog("LanternAudio::CDAudioManager - audio manager got told background music finished");
    // The function listener is called first, then the object and selector pair, each only when it
    // is set.
    if (m_completionListener)
    {
        m_completionListener();
    }
    if (backgroundMusicCompletionListener && backgroundMusicCompletionSelector)
    {
        (backgroundMusicCompletionListener->*backgroundMusicCompletionSelector)();
    }
}

void CDAudioManager::setBackgroundMusicCompletionListener(lantern::CCObject* listener, SEL_CallFunc selector)
{
    backgroundMusicCompletionListener = listener;
    backgroundMusicCompletionSelector = selector;
}

void CDAudioManager::setResignBehavior(int resignBehavior, bool autoHandle)
{
    _resignBehavior = resignBehavior;
    // The behaviour is stored on every call. The three observers are added at most once, on the
    // first call with autoHandle.
    if (!autoHandle || _isObservingAppEvents)
    {
        return;
    }
    lantern::CCNotificationCenter* center = notificationCenter();
    center->addObserver(this, callfuncO_selector(CDAudioManager::applicationWillResignActive),
                        "UIApplicationWillResignActiveNotification", nullptr);
    center->addObserver(this, callfuncO_selector(CDAudioManager::applicationDidBecomeActive),
                        "UIApplicationDidBecomeActiveNotification", nullptr);
    center->addObserver(this, callfuncO_selector(CDAudioManager::applicationWillTerminate),
                        "UIApplicationWillTerminateNotification", nullptr);
    _isObservingAppEvents = true;
}

void CDAudioManager::applicationWillResignActive()
{
    // _resigned lets applicationDidBecomeActive ignore an activation that no resign came before.
    _resigned = true;
    audioSessionSetCategory(CDAudioSession::kCategoryAmbient);
    // With kAMRB_PauseAndResume, each channel records whether it was playing and where, so only
    // those channels resume later. Both this behaviour and kAMRB_Stop then stop every channel; any
    // other behaviour only changes the category.
    if (_resignBehavior == kAMRB_PauseAndResume)
    {
        for (CDLongAudioSource* channel : audioSourceChannels)
        {
            CDAudioPlayer* player = channel->audioSourcePlayer();
            channel->setSystemPaused(channel->isPlaying());
            // A channel with no player records position 0.
            channel->setSystemPauseLocation(player ? player->currentTime() : 0);
        }
    }
    if (_resignBehavior == kAMRB_PauseAndResume || _resignBehavior == kAMRB_Stop)
    {
        for (CDLongAudioSource* channel : audioSourceChannels)
        {
            channel->stop();
        }
    }
    CCLog("LanternAudio::CDAudioManager - handled resign active");
}

void CDAudioManager::applicationWillResignActive(lantern::CCObject*)
{
    applicationWillResignActive();
}

void CDAudioManager::applicationDidBecomeActive()
{
    if (!_resigned)
    {
        return;
    }
    _resigned = false;
    // Another application may have taken the audio meanwhile.
    setMode(_mode);
    // If setMode leaves background music off, resuming is skipped and the channels keep their
    // system-paused mark.
    if (_resignBehavior == kAMRB_PauseAndResume && willPlayBackgroundMusic_)
    {
        // A stopped player keeps its position: resuming goes on from there.
        for (CDLongAudioSource* channel : audioSourceChannels)
        {
            if (channel->systemPaused())
            {
                channel->resume();
                channel->setSystemPaused(false);
            }
        }
    }
    CCLog("LanternAudio::CDAudioManager - audio manager handled become active");
}

void CDAudioManager::applicationDidBecomeActive(lantern::CCObject*)
{
    applicationDidBecomeActive();
}

void CDAudioManager::applicationWillTerminate()
{
    CCLog("LanternAudio::CDAudioManager - audio manager handling terminate");
    // Only background music is stopped; other channels are left as they are.
    stopBackgroundMusic();
}

void CDAudioManager::applicationWillTerminate(lantern::CCObject*)
{
    applicationWillTerminate();
}

void CDAudioManager::beginInterruption()
{
    CCLog("LanternAudio::CDAudioManager - begin interruption");
    audioSessionInterrupted();
}

void CDAudioManager::endInterruption()
{
    CCLog("LanternAudio::CDAudioManager - end interruption");
    audioSessionResumed();
}

void CDAudioManager::badAlContextHandler(lantern::CCObject* object)
{
    // Acts only while interrupted and with no current context. It then runs the same resume as
    // endInterruption.
    if (_interrupted && !alcGetCurrentContext())
    {
        CCLog("LanternAudio::CDAudioManager - bad OpenAL context detected, attempting to resume audio session");
        audioSessionResumed();
    }
}

void CDAudioManager::audioSessionInterrupted()
{
    // A repeated interruption returns here, so the session is switched off and the context cleared
    // only once.
    if (_interrupted)
    {
        return;
    }
    CCLog("LanternAudio::CDAudioManager - Audio session interrupted");
    _interrupted = true;
    audioSessionSetActive(false);
    // Clearing is skipped when no context is current. A failure to clear is only logged, and
    // _interrupted stays set.
    if (alcGetCurrentContext())
    {
        CCLog("LanternAudio::CDAudioManager - Setting OpenAL context to NULL");
        if (!alcMakeContextCurrent(nullptr))
        {
            CCLog("LanternAudio::CDAudioManager - Error making context current %x\n", alcGetError(nullptr));
        }
    }
}

void CDAudioManager::audioSessionResumed()
{
    if (!_interrupted)
    {
        // _interrupted is cleared before reactivation, so later resume calls do not retry a
        // reactivation that failed.
        return;
    }
    CCLog("LanternAudio::CDAudioManager - Audio session resumed");
    _interrupted = false;
    // One immediate attempt, then up to kReactivationAttempts more, each after
    // s_reactivationSleep(kReactivationSleepSeconds), stopping at the first success. With the real
    // sleep, each failed retry adds about 0.5 s of blocking on the calling thread.
    if (!audioSessionSetActive(true))
    {
        CCLog("LanternAudio::CDAudioManager - Failure reactivating audio session, will try wait-try cycle");
        for (int attempt = 1; attempt <= kReactivationAttempts; ++attempt)
        {
            s_reactivationSleep(kReactivationSleepSeconds);
            const bool success = audioSessionSetActive(true);
            CCLog("LanternAudio::CDAudioManager - Reactivation attempt %i status = %i", attempt, success);
            if (success)
            {
                break;
            }
        }
    }
    // The context is restored even when every reactivation failed, but only when no context is
    // current and the engine has one.
    if (!alcGetCurrentContext() && soundEngine_->openALContext())
    {
        CCLog("LanternAudio::CDAudioManager - Restoring OpenAL context");
        if (!alcMakeContextCurrent(soundEngine_->openALContext()))
        {
            CCLog("LanternAudio::CDAudioManager - Error making context current%x\n", alcGetError(nullptr));
        }
    }
}

}
