#ifndef LANTERN_AUDIO_CDSOUNDSOURCE_H
#define LANTERN_AUDIO_CDSOUNDSOURCE_H

// A handle on one OpenAL source of the effects engine, taken by soundSourceForSound. The
// engine keeps the source locked for the handle, so round-robin plays never take it over,
// and unlocks it when the handle goes. A handle that outlives its engine does nothing.

#include <AL/al.h>

#include "LanternAudio/CDAudioInterruptProtocol.h"
#include "cocoa/CCObject.h"

namespace LanternAudio {

class CDSoundEngine;

class CDSoundSource : public lantern::CCObject, public CDAudioInterruptProtocol
{
public:
    CDSoundSource(ALuint sourceId, int sourceIndex, CDSoundEngine* engine);
    ~CDSoundSource() override;
    CDSoundSource(const CDSoundSource&) = delete;
    CDSoundSource& operator=(const CDSoundSource&) = delete;

    float pitch();
    void setPitch(float pitch);
    float gain();
    // While muted the gain is only stored, for the unmute.
    void setGain(float gain);
    // The source's x position.
    float pan();
    void setPan(float pan);
    bool looping();
    void setLooping(bool looping);

    bool play();
    bool stop();
    bool pause();
    bool rewind();
    bool isPlaying();

    int soundId() const { return _soundId; }
    // Attaches another buffer through the engine, stopping the source first when it plays.
    void setSoundId(int soundId);
    float durationInSeconds();

    bool mute() const override { return mute_; }
    void setMute(bool mute) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;

    ALuint sourceId() const { return _sourceId; }
    int sourceIndex() const { return _sourceIndex; }
    CDSoundEngine* engine() const { return _engine; }
    ALenum lastError() const { return lastError_; }

    // Called by the engine: the id the handle's buffer has, and the engine going away.
    void setAttachedSoundId(int soundId) { _soundId = soundId; }
    void engineWillClose() { _engine = nullptr; }

private:
    // Reads the OpenAL error into lastError; true when there was none.
    bool recordError();
    // Calls an OpenAL control on the source; whether OpenAL reported no error.
    bool control(void (*call)(ALuint source));

    ALuint _sourceId;
    int _sourceIndex;
    CDSoundEngine* _engine;
    int _soundId = -1;
    bool enabled_ = true;
    bool mute_ = false;
    float _preMuteGain = 1.0f;
    ALenum lastError_ = AL_NO_ERROR;
};

}

#endif
