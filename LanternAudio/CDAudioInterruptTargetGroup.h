#ifndef LANTERN_AUDIO_CDAUDIOINTERRUPTTARGETGROUP_H
#define LANTERN_AUDIO_CDAUDIOINTERRUPTTARGETGROUP_H

// Mutes or switches off a list of audio targets as one. The targets are not retained: each
// must outlive the group or be left out of it.

#include <vector>

#include "LanternAudio/CDAudioInterruptProtocol.h"
#include "cocoa/CCObject.h"

namespace LanternAudio {

class CDAudioInterruptTargetGroup : public lantern::CCObject, public CDAudioInterruptProtocol
{
public:
    void addAudioInterruptTarget(CDAudioInterruptProtocol* target);

    bool mute() const override { return mute_; }
    void setMute(bool mute) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;

private:
    std::vector<CDAudioInterruptProtocol*> m_children;
    bool mute_ = false;
    bool enabled_ = true;
};

}

#endif
