/*
 * Writes each interpolated value as a CDSoundSource's pan, and stops the source when the modifier
 * stops its target.
 */
#ifndef LANTERN_AUDIO_CDSOUNDSOURCEPANNER_H
#define LANTERN_AUDIO_CDSOUNDSOURCEPANNER_H

// Moves a sound source's pan.

#include "LanternAudio/CDPropertyModifier.h"
#include "LanternAudio/CDSoundSource.h"

namespace LanternAudio {

class CDSoundSourcePanner : public CDTargetedModifier<CDSoundSource>
{
public:
    CDSoundSourcePanner(lantern::CCObject* target, tCDInterpolationType type, float startValue, float endValue)
        : CDTargetedModifier<CDSoundSource>("CDSoundSourcePanner", "CDSoundSource", target, type, startValue, endValue)
    {
    }

protected:
    // setPan moves the source along x only, resetting y and z to 0 at every step.
    void setTargetProperty(float value) override { target()->setPan(value); }
    void stopTarget() override { target()->stop(); }
};

}

#endif
