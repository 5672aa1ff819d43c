/*
 * A CDTargetedModifier over a CDSoundSource: each value handed to setTargetProperty becomes the
 * sound's pitch, and stopTarget stops the sound; the constructor passes the interpolation type and
 * the start and end values on unchanged.
 */
#ifndef LANTERN_AUDIO_CDSOUNDSOURCEPITCHBENDER_H
#define LANTERN_AUDIO_CDSOUNDSOURCEPITCHBENDER_H

// Bends a sound source's pitch.

#include "LanternAudio/CDPropertyModifier.h"
#include "LanternAudio/CDSoundSource.h"

namespace LanternAudio {

class CDSoundSourcePitchBender : public CDTargetedModifier<CDSoundSource>
{
public:
    CDSoundSourcePitchBender(lantern::CCObject* target, tCDInterpolationType type, float startValue, float endValue)
        : CDTargetedModifier<CDSoundSource>("CDSoundSourcePitchBender", "CDSoundSource", target, type, startValue, endValue)
    {
    }

protected:
    void setTargetProperty(float value) override { target()->setPitch(value); }
    void stopTarget() override { target()->stop(); }
};

}

#endif
