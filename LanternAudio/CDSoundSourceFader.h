/*
 * Writes each interpolated value as a CDSoundSource's gain, and stops the source when the modifier
 * stops its target.
 */
#ifndef LANTERN_AUDIO_CDSOUNDSOURCEFADER_H
#define LANTERN_AUDIO_CDSOUNDSOURCEFADER_H

// Fades a sound source's gain.

#include "LanternAudio/CDPropertyModifier.h"
#include "LanternAudio/CDSoundSource.h"

namespace LanternAudio {

class CDSoundSourceFader : public CDTargetedModifier<CDSoundSource>
{
public:
    CDSoundSourceFader(lantern::CCObject* target, tCDInterpolationType type, float startValue, float endValue)
        : CDTargetedModifier<CDSoundSource>("CDSoundSourceFader", "CDSoundSource", target, type, startValue, endValue)
    {
    }

protected:
    // While the source is muted, setGain only stores the value, so a fade under mute lands on the
    // gain that unmuting restores.
    void setTargetProperty(float value) override { target()->setGain(value); }
    void stopTarget() override { target()->stop(); }
};

}

#endif
