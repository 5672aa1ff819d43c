/*
 * Builds the CCParticleGalaxy effect. Each factory gives createAutoreleased a new instance and a
 * lambda running initWithTotalParticles, with kParticles or the caller's count. That method sizes
 * the pool via CCParticleSystemQuad, then applies kValues.
 */
#include "particle_nodes/CCParticleGalaxy.h"

#include "particle_nodes/ParticlePresetValues.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

namespace {

// Values bind to ParticlePresetValues fields by position, so the line order here must follow that
// struct's field order.
const ParticlePresetValues kValues = {
    -1.0f,
    CCPoint(0.0f, 0.0f),
    60.0f, 10.0f,
    -80.0f, 0.0f,
    80.0f, 0.0f,
    90.0f, 360.0f,
    0.5f, 0.0f, 0.5f, 0.0f,
    0.0f, 0.0f, 0.0f,
    4.0f, 1.0f,
    37.0f, 10.0f,
    ParticlePresetValues::kRateOverLife, 0.0f,
    {0.12f, 0.25f, 0.76f, 1.0f},
    {0, 0, 0, 0},
    {0, 0, 0, 1.0f},
    {0, 0, 0, 0},
    ParticlePresetValues::kBlendAdditive,
};

}

CCParticleGalaxy* CCParticleGalaxy::create()
{
    return createAutoreleased(new CCParticleGalaxy(), [](CCParticleGalaxy* system) { return system->initWithTotalParticles(kParticles); });
}

CCParticleGalaxy* CCParticleGalaxy::createWithTotalParticles(unsigned int numberOfParticles)
{
    return createAutoreleased(new CCParticleGalaxy(),
                              [&](CCParticleGalaxy* system) { return system->initWithTotalParticles(numberOfParticles); });
}

bool CCParticleGalaxy::initWithTotalParticles(unsigned int numberOfParticles)
{
    // A refused count leaves the table unapplied and reports false to the factory.
    if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles))
    {
        return false;
    }
    // Applied after the base initialisation so its defaults are replaced.
    applyParticlePreset(this, kValues);
    return true;
}

NS_CC_END
