/*
 * Builds the CCParticleFlower effect. Both factories pass a new instance and an initialising
 * lambda to createAutoreleased; create uses kParticles and createWithTotalParticles the caller's
 * count. Initialisation sizes the pool first and then copies kValues.
 */
#include "particle_nodes/CCParticleFlower.h"

#include "particle_nodes/ParticlePresetValues.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

namespace {

// Positional aggregate of ParticlePresetValues; this table picks its blend with the kBlendAdditive
// constant rather than raw GL factors.
const ParticlePresetValues kValues = {
    -1.0f,
    CCPoint(0.0f, 0.0f),
    80.0f, 10.0f,
    -60.0f, 0.0f,
    15.0f, 0.0f,
    90.0f, 360.0f,
    0.5f, 0.0f, 0.5f, 0.0f,
    0.0f, 0.0f, 0.0f,
    4.0f, 1.0f,
    30.0f, 10.0f,
    ParticlePresetValues::kRateOverLife, 0.0f,
    {0.5f, 0.5f, 0.5f, 1.0f},
    {0.5f, 0.5f, 0.5f, 0.5f},
    {0, 0, 0, 1.0f},
    {0, 0, 0, 0},
    ParticlePresetValues::kBlendAdditive,
};

}

CCParticleFlower* CCParticleFlower::create()
{
    return createAutoreleased(new CCParticleFlower(), [](CCParticleFlower* system) { return system->initWithTotalParticles(kParticles); });
}

CCParticleFlower* CCParticleFlower::createWithTotalParticles(unsigned int numberOfParticles)
{
    return createAutoreleased(new CCParticleFlower(),
                              [&](CCParticleFlower* system) { return system->initWithTotalParticles(numberOfParticles); });
}

bool CCParticleFlower::initWithTotalParticles(unsigned int numberOfParticles)
{
    // Without a pool there is nothing to configure: failure returns false and skips the table.
    if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles))
    {
        return false;
    }
    // Coming after the base initialisation, the table overrides its defaults.
    applyParticlePreset(this, kValues);
    return true;
}

NS_CC_END
