#ifndef LANTERN_AUDIO_CDAUDIOINTERRUPTPROTOCOL_H
#define LANTERN_AUDIO_CDAUDIOINTERRUPTPROTOCOL_H

// What can be muted and switched off as one: the effects engine, a long-audio channel, a
// sound source, or a group of them.

namespace LanternAudio {

class CDAudioInterruptProtocol
{
public:
    virtual ~CDAudioInterruptProtocol() = default;
    virtual bool mute() const = 0;
    virtual void setMute(bool mute) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
};

}

#endif
