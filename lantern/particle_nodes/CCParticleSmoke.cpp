/*
 * Builds the CCParticleSmoke effect. Both factories hand createAutoreleased a new instance and a
 * lambda running initWithTotalParticles. That method sets up the pool through
 * CCParticleSystemQuad, then copies kValues with applyParticlePreset.
 */
#include "particle_nodes/CCParticleSmoke.h"

#include "particle_nodes/ParticlePresetValues.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

namespace {

// Each value lands in the ParticlePresetValues field at the same position, so this list must track
// that struct's field order.
const ParticlePresetValues kValues = {
    -1.0f,
    CCPoint(0.0f, 0.0f),
    25.0f, 10.0f,
    0.0f, 0.0f,
    0.0f, 0.0f,
    90.0f, 5.0f,
    0.5f, 0.0f, 0.0f, 0.0f,
    0.0f, 20.0f, 0.0f,
    4.0f, 1.0f,
    60.0f, 10.0f,
    ParticlePresetValues::kRateOverLife, 0.0f,
    {0.8f, 0.8f, 0.8f, 1.0f},
    {0.02f, 0.02f, 0.02f, 0},
    {0, 0, 0, 1.0f},
    {0, 0, 0, 0},
    ParticlePresetValues::kBlendNormal,
};

}

CCParticleSmoke* CCParticleSmoke::create()
{
    return createAutoreleased(new CCParticleSmoke(), [](CCParticleSmoke* system) { return system->initWithTotalParticles(kParticles); });
}

CCParticleSmoke* CCParticleSmoke::createWithTotalParticles(unsigned int numberOfParticles)
{
    return createAutoreleased(new CCParticleSmoke(),
                              [&](CCParticleSmoke* system) { return system->initWithTotalParticles(numberOfParticles); });
}

bool CCParticleSmoke::initWithTotalParticles(unsigned int numberOfParticles)
{
    // A refused pool returns false before the table is touched.
    if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles))
    {
        return false;
    }
    // Applied after the base setup, replacing its defaults.
    applyParticlePreset(this, kValues);
    return true;
}

NS_CC_END
