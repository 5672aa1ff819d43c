/*
 * Builds the CCParticleSun effect. Each factory hands createAutoreleased a new instance and a
 * lambda running initWithTotalParticles with kParticles or the caller's count. That method sizes
 * the pool first, then applies kValues.
 */
#include "particle_nodes/CCParticleSun.h"

#include "particle_nodes/ParticlePresetValues.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

namespace {

// Positional ParticlePresetValues aggregate; this table selects the kBlendAdditiveFirst constant
// for its blend.
const ParticlePresetValues kValues = {
    -1.0f,
    CCPoint(0.0f, 0.0f),
    20.0f, 5.0f,
    0.0f, 0.0f,
    0.0f, 0.0f,
    90.0f, 360.0f,
    0.5f, 0.0f, 0.5f, 0.0f,
    0.0f, 0.0f, 0.0f,
    1.0f, 0.5f,
    30.0f, 10.0f,
    ParticlePresetValues::kRateOverLife, 0.0f,
    {0.76f, 0.25f, 0.12f, 1.0f},
    {0, 0, 0, 0},
    {0, 0, 0, 1.0f},
    {0, 0, 0, 0},
    ParticlePresetValues::kBlendAdditiveFirst,
};

}

CCParticleSun* CCParticleSun::create()
{
    return createAutoreleased(new CCParticleSun(), [](CCParticleSun* system) { return system->initWithTotalParticles(kParticles); });
}

CCParticleSun* CCParticleSun::createWithTotalParticles(unsigned int numberOfParticles)
{
    return createAutoreleased(new CCParticleSun(),
                              [&](CCParticleSun* system) { return system->initWithTotalParticles(numberOfParticles); });
}

bool CCParticleSun::initWithTotalParticles(unsigned int numberOfParticles)
{
    // No pool means no table: failure returns false straight away.
    if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles))
    {
        return false;
    }
    // Applied after the base initialisation, overriding its defaults.
    applyParticlePreset(this, kValues);
    return true;
}

NS_CC_END
