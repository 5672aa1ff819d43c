/*
 * Builds the CCParticleMeteor effect. Both factories pass a new instance to createAutoreleased
 * with a lambda that calls initWithTotalParticles. That method first lets CCParticleSystemQuad set
 * up the pool, then copies kValues with applyParticlePreset.
 */
#include "particle_nodes/CCParticleMeteor.h"

#include "particle_nodes/ParticlePresetValues.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

namespace {

// Fields are filled in declaration order of ParticlePresetValues; moving a value to another line
// assigns it to a different field.
const ParticlePresetValues kValues = {
    -1.0f,
    CCPoint(-200.0f, 200.0f),
    15.0f, 5.0f,
    0.0f, 0.0f,
    0.0f, 0.0f,
    90.0f, 360.0f,
    0.5f, 0.0f, 0.5f, 0.0f,
    0.0f, 0.0f, 0.0f,
    2.0f, 1.0f,
    60.0f, 10.0f,
    ParticlePresetValues::kRateOverLife, 0.0f,
    {0.2f, 0.4f, 0.7f, 1.0f},
    {0, 0, 0.2f, 0.1f},
    {0, 0, 0, 1.0f},
    {0, 0, 0, 0},
    ParticlePresetValues::kBlendAdditive,
};

}

CCParticleMeteor* CCParticleMeteor::create()
{
    return createAutoreleased(new CCParticleMeteor(), [](CCParticleMeteor* system) { return system->initWithTotalParticles(kParticles); });
}

CCParticleMeteor* CCParticleMeteor::createWithTotalParticles(unsigned int numberOfParticles)
{
    return createAutoreleased(new CCParticleMeteor(),
                              [&](CCParticleMeteor* system) { return system->initWithTotalParticles(numberOfParticles); });
}

bool CCParticleMeteor::initWithTotalParticles(unsigned int numberOfParticles)
{
    // The pool has to exist before the table is applied; on failure the table is skipped and false
    // returned.
    if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles))
    {
        return false;
    }
    // Last step, so the table wins over the base defaults.
    applyParticlePreset(this, kValues);
    return true;
}

NS_CC_END
