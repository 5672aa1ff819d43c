/*
 * Gives the fire preset its factories and its init. They follow the explosion's pattern but use
 * their own preset values, which emit with kRateOverLife and blend with kBlendAdditive.
 */
#include "particle_nodes/CCParticleFire.h"

#include "particle_nodes/ParticlePresetValues.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

namespace {

// The values are in the field order of ParticlePresetValues. Only the named constants state their
// meaning here.
const ParticlePresetValues kValues = {
    -1.0f,
    CCPoint(0.0f, 0.0f),
    60.0f, 20.0f,
    0.0f, 0.0f,
    0.0f, 0.0f,
    90.0f, 10.0f,
    0.5f, 0.0f, 0.0f, 60.0f,
    0.0f, 40.0f, 20.0f,
    3.0f, 0.25f,
    54.0f, 10.0f,
    ParticlePresetValues::kRateOverLife, 0.0f,
    {0.76f, 0.25f, 0.12f, 1.0f},
    {0, 0, 0, 0},
    {0, 0, 0, 1.0f},
    {0, 0, 0, 0},
    ParticlePresetValues::kBlendAdditive,
};

}

CCParticleFire* CCParticleFire::create()
{
    return createAutoreleased(new CCParticleFire(), [](CCParticleFire* system) { return system->initWithTotalParticles(kParticles); });
}

CCParticleFire* CCParticleFire::createWithTotalParticles(unsigned int numberOfParticles)
{
    return createAutoreleased(new CCParticleFire(),
                              [&](CCParticleFire* system) { return system->initWithTotalParticles(numberOfParticles); });
}

bool CCParticleFire::initWithTotalParticles(unsigned int numberOfParticles)
{
    // If the base quad init fails, false is returned before the preset is applied.
    if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles))
    {
        return false;
    }
    // The preset overrides the defaults left by the base init.
    applyParticlePreset(this, kValues);
    return true;
}

NS_CC_END
