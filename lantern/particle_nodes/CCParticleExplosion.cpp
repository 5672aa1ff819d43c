/*
 * Gives the explosion preset its factories and its init. create uses kParticles and
 * createWithTotalParticles takes a count. initWithTotalParticles first runs the base quad system's
 * init and then copies kValues onto the system through applyParticlePreset.
 */
#include "particle_nodes/CCParticleExplosion.h"

#include "particle_nodes/ParticlePresetValues.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

namespace {

// The values are in the field order of ParticlePresetValues. It spreads emission with
// kRateOverDuration and blends with kBlendNormal.
const ParticlePresetValues kValues = {
    0.1f,
    CCPoint(0.0f, 0.0f),
    70.0f, 40.0f,
    0.0f, 0.0f,
    0.0f, 0.0f,
    90.0f, 360.0f,
    0.5f, 0.0f, 0.5f, 0.0f,
    0.0f, 0.0f, 0.0f,
    5.0f, 2.0f,
    15.0f, 10.0f,
    ParticlePresetValues::kRateOverDuration, 0.0f,
    {0.7f, 0.1f, 0.2f, 1.0f},
    {0.5f, 0.5f, 0.5f, 0},
    {0.5f, 0.5f, 0.5f, 0},
    {0.5f, 0.5f, 0.5f, 0},
    ParticlePresetValues::kBlendNormal,
};

}

CCParticleExplosion* CCParticleExplosion::create()
{
    return createAutoreleased(new CCParticleExplosion(), [](CCParticleExplosion* system) { return system->initWithTotalParticles(kParticles); });
}

CCParticleExplosion* CCParticleExplosion::createWithTotalParticles(unsigned int numberOfParticles)
{
    return createAutoreleased(new CCParticleExplosion(),
                              [&](CCParticleExplosion* system) { return system->initWithTotalParticles(numberOfParticles); });
}

bool CCParticleExplosion::initWithTotalParticles(unsigned int numberOfParticles)
{
    // If the base init fails, false is returned before any preset value is applied.
    if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles))
    {
        return false;
    }
    // The preset is applied after the base init so that its values replace the base defaults.
    applyParticlePreset(this, kValues);
    return true;
}

NS_CC_END
