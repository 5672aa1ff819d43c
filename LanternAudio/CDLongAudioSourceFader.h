/*
 * Fades a long-audio channel by applying interpolated values as its volume. stopTarget stops the
 * channel's playback.
 */
#ifndef LANTERN_AUDIO_CDLONGAUDIOSOURCEFADER_H
#define LANTERN_AUDIO_CDLONGAUDIOSOURCEFADER_H

// Fades a long-audio channel's volume.

#include "LanternAudio/CDPropertyModifier.h"
#include "LanternAudio/CDLongAudioSource.h"

namespace LanternAudio {

class CDLongAudioSourceFader : public CDTargetedModifier<CDLongAudioSource>
{
public:
    CDLongAudioSourceFader(lantern::CCObject* target, tCDInterpolationType type, float startValue, float endValue)
        : CDTargetedModifier<CDLongAudioSource>("CDLongAudioSourceFader", "CDLongAudioSource", target, type, startValue, endValue)
    {
    }

protected:
    // Goes through setVolume, so a muted channel records the faded value without sounding it.
    void setTargetProperty(float value) override { target()->setVolume(value); }
    void stopTarget() override { target()->stop(); }
};

}

#endif
