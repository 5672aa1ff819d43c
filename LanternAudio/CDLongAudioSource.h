#ifndef LANTERN_AUDIO_CDLONGAUDIOSOURCE_H
#define LANTERN_AUDIO_CDLONGAUDIOSOURCE_H

// A long-audio channel of the audio manager: one file at a time on a streaming player.
// A file that does not open leaves the channel loaded with no player: every call is then a
// no-op and the channel never reports playing.

#include <string>

#include "LanternAudio/CDAudioInterruptProtocol.h"
#include "LanternAudio/CDAudioPlayer.h"
#include "cocoa/CCObject.h"

namespace LanternAudio {

class CDLongAudioSource;

class CDLongAudioSourceDelegate
{
public:
    virtual ~CDLongAudioSourceDelegate() = default;
    virtual void cdAudioSourceDidFinishPlaying(CDLongAudioSource* audioSource) {}
    virtual void cdAudioSourceFileDidChange(CDLongAudioSource* audioSource) {}
};

class CDLongAudioSource : public lantern::CCObject, public CDAudioPlayerDelegate, public CDAudioInterruptProtocol
{
public:
    // device: the sound engine's, where the players open their source (may be null).
    explicit CDLongAudioSource(ALCdevice* device) : m_device(device) {}
    ~CDLongAudioSource() override;

    void load(const std::string& filePath);
    void play();
    void stop();
    void pause();
    void resume();
    void rewind();
    bool isPlaying() const;
    // Drops the player and the file, so nothing outlives the device.
    void unload();

    float volume() const { return m_volume; }
    void setVolume(float volume);
    bool mute() const override { return mute_; }
    void setMute(bool mute) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;
    int numberOfLoops() const { return numberOfLoops_; }
    void setNumberOfLoops(int loops);

    bool paused() const { return paused_; }
    // Whether the channel played when the application resigned active, and where.
    bool systemPaused() const { return systemPaused_; }
    void setSystemPaused(bool systemPaused) { systemPaused_ = systemPaused; }
    double systemPauseLocation() const { return systemPauseLocation_; }
    void setSystemPauseLocation(double seconds) { systemPauseLocation_ = seconds; }
    bool backgroundMusic() const { return backgroundMusic_; }
    void setBackgroundMusic(bool backgroundMusic) { backgroundMusic_ = backgroundMusic; }
    CDLongAudioSourceDelegate* delegate() const { return m_delegate; }
    void setDelegate(CDLongAudioSourceDelegate* delegate) { m_delegate = delegate; }
    CDAudioPlayer* audioSourcePlayer() const { return m_player; }
    const std::string& audioSourceFilePath() const { return m_filePath; }
    // 0 nothing loaded, 1 loaded.
    int state() const { return m_state; }

    // The player's end and the session's interruptions.
    void audioPlayerDidFinishPlaying(CDAudioPlayer* player) override;
    void audioPlayerBeginInterruption();
    // willPlay: for the background-music channel, whether the manager allows music now.
    void audioPlayerEndInterruption(bool willPlay);

private:
    void releasePlayer();

    ALCdevice* m_device;
    CDAudioPlayer* m_player = nullptr;
    std::string m_filePath;
    int numberOfLoops_ = 0;
    float m_volume = 1.0f;
    CDLongAudioSourceDelegate* m_delegate = nullptr;
    bool mute_ = false;
    bool enabled_ = true;
    bool paused_ = false;
    bool systemPaused_ = false;
    double systemPauseLocation_ = 0;
    bool backgroundMusic_ = false;
    int m_state = 0;
};

}

#endif
