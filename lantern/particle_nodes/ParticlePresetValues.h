#ifndef LANTERN_PARTICLEPRESETVALUES_H
#define LANTERN_PARTICLEPRESETVALUES_H

// The fixed settings of a ready-made particle effect, and the one routine that applies
// them, in the order the effects rely on, after the quad system's initialisation.

#include "ccTypes.h"

NS_CC_BEGIN

class CCParticleSystemQuad;

struct ParticlePresetValues
{
    enum RateRule
    {
        // totalParticles / life, or / duration, or the fixed rate.
        kRateOverLife,
        kRateOverDuration,
        kRateFixed,
    };
    enum BlendRule
    {
        kBlendAdditive,
        kBlendNormal,
        // Additive before anything else: the texture then leaves the blend function alone.
        kBlendAdditiveFirst,
    };

    float duration;
    CCPoint gravity;
    float speed, speedVar;
    float radialAccel, radialAccelVar;
    float tangentialAccel, tangentialAccelVar;
    float angle, angleVar;
    // Position = (window width × xOfWidth + x, window height × yOfHeight + y), in points.
    float xOfWidth, x, yOfHeight, y;
    // posVar = (window width × posVarXOfWidth + posVarX, posVarY).
    float posVarXOfWidth, posVarX, posVarY;
    float life, lifeVar;
    float startSize, startSizeVar;
    RateRule rateRule;
    float fixedRate;
    ccColor4F startColor, startColorVar, endColor, endColorVar;
    BlendRule blend;
};

void applyParticlePreset(CCParticleSystemQuad* system, const ParticlePresetValues& values);

NS_CC_END

#endif
