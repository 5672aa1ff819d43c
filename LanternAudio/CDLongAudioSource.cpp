/*
 * Wraps one streaming player for a long-audio channel and keeps its volume, mute, loop count and
 * enabled flag, which load applies to each new player. Playback calls go to the player when there
 * is one and keep the paused flag. The delegate hears when the player finishes and when the file
 * changes. m_state records whether load has run since construction or unload.
 */
#include "LanternAudio/CDLongAudioSource.h"

#include "LanternAudio/CDUtilities.h"
#include "platform/CCCommon.h"

using lantern::CCLog;

namespace LanternAudio {

CDLongAudioSource::~CDLongAudioSource()
{
    CCLog("LanternAudio::CDLongAudioSource - deallocating %s", m_filePath.c_str());
    releasePlayer();
}

void CDLongAudioSource::releasePlayer()
{
    if (!m_player)
    {
        return;
    }
    // The delegate is cleared before pausing and releasing, so the player cannot call back into
    // this object while it is torn down.
    m_player->setDelegate(nullptr);
    m_player->pause();
    m_player->release();
    m_player = nullptr;
}

void CDLongAudioSource::unload()
{
    releasePlayer();
    m_filePath.clear();
    m_state = 0;
}

void CDLongAudioSource::load(const std::string& filePath)
{
    // Loading the current file again keeps the player, only rewinds it, and sends no file-change
    // notice; any other path replaces the player.
    if (m_state == 1 && filePath == m_filePath)
    {
        // The same file again: back to its start, player kept.
        pause();
        rewind();
    }
    else
    {
        CCLog("LanternAudio::CDLongAudioSource - Loading new audio source %s", filePath.c_str());
        releasePlayer();
        m_filePath = filePath;
        std::string error;
        m_player = CDAudioPlayer::createWithFile(CDUtilities::fullPathFromRelativePath(filePath), m_device, &error);
        if (!m_player)
        {
            CCLog("LanternAudio::CDLongAudioSource - Error initialising audio player: %s", error.c_str());
        }
        else
        {
            m_player->prepareToPlay();
            m_player->setDelegate(this);
        }
        // The delegate hears of the change even when the player failed to open.
        if (m_delegate)
        {
            m_delegate->cdAudioSourceFileDidChange(this);
        }
    }
    if (m_player)
    {
        // Settings made before load reach the new player here. A muted channel starts at 0 but
        // keeps m_volume for unmuting.
        m_player->setVolume(mute_ ? 0.0f : m_volume);
        m_player->setNumberOfLoops(numberOfLoops_);
    }
    m_state = 1;
}

void CDLongAudioSource::play()
{
    if (!enabled_)
    {
        CCLog("LanternAudio::CDLongAudioSource long audio source didn't play because it is disabled");
        return;
    }
    systemPaused_ = false;
    paused_ = false;
    if (m_player)
    {
        m_player->play();
    }
}

void CDLongAudioSource::stop()
{
    paused_ = false;
    if (m_player)
    {
        m_player->stop();
    }
}

void CDLongAudioSource::pause()
{
    paused_ = true;
    if (m_player)
    {
        m_player->pause();
    }
}

void CDLongAudioSource::resume()
{
    paused_ = false;
    if (m_player)
    {
        m_player->play();
    }
}

void CDLongAudioSource::rewind()
{
    paused_ = false;
    if (m_player)
    {
        m_player->setCurrentTime(0);
    }
}

bool CDLongAudioSource::isPlaying() const
{
    return m_state != 0 && m_player && m_player->isPlaying();
}

void CDLongAudioSource::setVolume(float volume)
{
    m_volume = volume;
    if (m_player && !mute_)
    {
        m_player->setVolume(volume);
    }
}

void CDLongAudioSource::setMute(bool mute)
{
    if (mute == mute_)
    {
        return;
    }
    // m_volume is kept, so unmuting restores it.
    if (m_player)
    {
        m_player->setVolume(mute ? 0.0f : m_volume);
    }
    mute_ = mute;
}

void CDLongAudioSource::setEnabled(bool enabled)
{
    if (enabled == enabled_)
    {
        return;
    }
    enabled_ = enabled;
    // Disabling pauses and rewinds, and play() then refuses until the channel is enabled again.
    if (!enabled_)
    {
        pause();
        rewind();
    }
}

void CDLongAudioSource::setNumberOfLoops(int loops)
{
    if (m_player)
    {
        m_player->setNumberOfLoops(loops);
    }
    numberOfLoops_ = loops;
}

void CDLongAudioSource::audioPlayerDidFinishPlaying(CDAudioPlayer* player)
{
    CCLog("LanternAudio::CDLongAudioSource - audio player finished");
    if (m_delegate)
    {
        m_delegate->cdAudioSourceDidFinishPlaying(this);
    }
}

void CDLongAudioSource::audioPlayerBeginInterruption()
{
    CCLog("LanternAudio::CDLongAudioSource - audio player interrupted");
}

void CDLongAudioSource::audioPlayerEndInterruption(bool willPlay)
{
    CCLog("LanternAudio::CDLongAudioSource - audio player resumed");
    // The background-music channel resumes only when willPlay allows it; other channels always
    // resume.
    if (m_player && (!backgroundMusic_ || willPlay))
    {
        m_player->play();
    }
}

}
