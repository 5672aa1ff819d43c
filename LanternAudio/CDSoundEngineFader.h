#ifndef LANTERN_AUDIO_CDSOUNDENGINEFADER_H
#define LANTERN_AUDIO_CDSOUNDENGINEFADER_H

// Fades the effects engine's master gain; completing with a stop stops every effect. The
// engine is not retained: the fader must not outlive it.

#include "LanternAudio/CDPropertyModifier.h"
#include "LanternAudio/CDSoundEngine.h"

namespace LanternAudio {

class CDSoundEngineFader : public CDPropertyModifier
{
public:
    CDSoundEngineFader(CDSoundEngine* engine, tCDInterpolationType type, float startValue, float endValue)
        : CDPropertyModifier("CDSoundEngineFader", type, startValue, endValue), m_engine(engine)
    {
    }
    CDSoundEngine* target() const { return m_engine; }

protected:
    bool hasTarget() const override { return m_engine != nullptr; }
    void setTargetProperty(float value) override { m_engine->setMasterGain(value); }
    void stopTarget() override { m_engine->stopAllSounds(); }

private:
    CDSoundEngine* m_engine;
};

}

#endif
