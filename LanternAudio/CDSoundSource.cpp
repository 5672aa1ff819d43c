/*
 * Wraps one OpenAL source id, and every OpenAL call is made only while the engine pointer is set.
 * Each call is followed by alGetError, whose value is kept as lastError. Muting stores the current
 * gain and sets the source's gain to 0; while muted, setGain only updates the stored value, and
 * unmuting writes it back through setGain. Play, stop, pause and rewind return whether OpenAL
 * reported no error.
 */
#include "LanternAudio/CDSoundSource.h"

#include <AL/alc.h>

#include "LanternAudio/CDSoundEngine.h"
#include "platform/CCCommon.h"
#include "support/CCNotificationCenter.h"

using lantern::CCLog;

namespace LanternAudio {

CDSoundSource::CDSoundSource(ALuint sourceId, int sourceIndex, CDSoundEngine* engine)
    : _sourceId(sourceId), _sourceIndex(sourceIndex), _engine(engine)
{
}

CDSoundSource::~CDSoundSource()
{
    CCLog("LanternAudio::CDSoundSource deallocated %i", _sourceIndex);
    // The engine is told only while it is still set; engineWillClose clears it, so a handle that
    // outlives its engine calls nothing on it.
    if (_engine)
    {
        _engine->soundSourcePreRelease(this);
    }
}

bool CDSoundSource::recordError()
{
    lastError_ = alGetError();
    return lastError_ == AL_NO_ERROR;
}

float CDSoundSource::pitch()
{
    ALfloat value = 1.0f;
    if (_engine)
    {
        alGetSourcef(_sourceId, AL_PITCH, &value);
        recordError();
    }
    return value;
}

void CDSoundSource::setPitch(float pitch)
{
    if (!_engine)
    {
        return;
    }
    alSourcef(_sourceId, AL_PITCH, pitch);
    recordError();
}

float CDSoundSource::gain()
{
    // While muted, the source's OpenAL gain is 0, so the stored pre-mute gain is reported instead.
    if (mute_)
    {
        return _preMuteGain;
    }
    ALfloat value = 1.0f;
    if (_engine)
    {
        alGetSourcef(_sourceId, AL_GAIN, &value);
        recordError();
    }
    return value;
}

void CDSoundSource::setGain(float gain)
{
    if (mute_)
    {
        _preMuteGain = gain;
        return;
    }
    if (!_engine)
    {
        return;
    }
    alSourcef(_sourceId, AL_GAIN, gain);
    recordError();
}

float CDSoundSource::pan()
{
    ALfloat position[3] = {0, 0, 0};
    if (_engine)
    {
        alGetSourcefv(_sourceId, AL_POSITION, position);
        recordError();
    }
    // Pan is the x coordinate alone: setPan sets y and z to 0.
    return position[0];
}

void CDSoundSource::setPan(float pan)
{
    if (!_engine)
    {
        return;
    }
    alSource3f(_sourceId, AL_POSITION, pan, 0.0f, 0.0f);
    recordError();
}

bool CDSoundSource::looping()
{
    ALint value = AL_FALSE;
    if (_engine)
    {
        alGetSourcei(_sourceId, AL_LOOPING, &value);
        recordError();
    }
    return value == AL_TRUE;
}

void CDSoundSource::setLooping(bool looping)
{
    if (!_engine)
    {
        return;
    }
    alSourcei(_sourceId, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    recordError();
}

bool CDSoundSource::play()
{
    if (!enabled_ || !_engine)
    {
        return false;
    }
    // This clears any earlier error, so the check after alSourcePlay reports only this call.
    alGetError();
    alSourcePlay(_sourceId);
    if (recordError())
    {
        return true;
    }
    // A failed play with no current ALC context posts kCDN_BadAlContext; a failure with a context
    // only returns false.
    if (!alcGetCurrentContext())
    {
        CCLog("LanternAudio::CDSoundSource - posting bad OpenAL context message");
        lantern::CCNotificationCenter::sharedNotificationCenter()->postNotification("kCDN_BadAlContext");
    }
    return false;
}

bool CDSoundSource::stop()
{
    return control(alSourceStop);
}

bool CDSoundSource::pause()
{
    return control(alSourcePause);
}

bool CDSoundSource::rewind()
{
    return control(alSourceRewind);
}

// This is shared by stop, pause and rewind, and it clears stale errors first for the same reason
// as play.
bool CDSoundSource::control(void (*call)(ALuint source))
{
    if (!_engine)
    {
        return false;
    }
    alGetError();
    call(_sourceId);
    return recordError();
}

bool CDSoundSource::isPlaying()
{
    if (!_engine)
    {
        return false;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(_sourceId, AL_SOURCE_STATE, &state);
    recordError();
    return state == AL_PLAYING;
}

void CDSoundSource::setSoundId(int soundId)
{
    if (_engine)
    {
        _engine->soundSourceAttachToBuffer(this, soundId);
    }
}

float CDSoundSource::durationInSeconds()
{
    return _engine ? _engine->bufferDurationInSeconds(_soundId) : -1.0f;
}

void CDSoundSource::setMute(bool mute)
{
    if (mute == mute_)
    {
        return;
    }
    if (mute)
    {
        // The gain is read before mute_ is set, so gain() still asks OpenAL rather than returning
        // the stored value.
        _preMuteGain = gain();
        mute_ = true;
        if (_engine)
        {
            alSourcef(_sourceId, AL_GAIN, 0.0f);
            recordError();
        }
        return;
    }
    // mute_ is cleared first so setGain writes the stored gain to OpenAL instead of storing it
    // again.
    mute_ = false;
    setGain(_preMuteGain);
}

void CDSoundSource::setEnabled(bool enabled)
{
    // Disabling stops the source, while enabling does not restart it; play refuses while the
    // source is disabled.
    enabled_ = enabled;
    if (!enabled_)
    {
        stop();
    }
}

}
