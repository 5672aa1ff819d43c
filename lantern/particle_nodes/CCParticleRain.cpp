/*
 * Builds the CCParticleRain effect. Each factory gives createAutoreleased a new instance and a
 * lambda that runs initWithTotalParticles, with kParticles or the caller's count. Initialisation
 * creates the pool first and then applies kValues.
 */
#include "particle_nodes/CCParticleRain.h"

#include "particle_nodes/ParticlePresetValues.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

namespace {

// Positional ParticlePresetValues aggregate; this table selects kRateFixed paired with 20 and the
// kBlendNormal constant.
const ParticlePresetValues kValues = {
    -1.0f,
    CCPoint(10.0f, -10.0f),
    130.0f, 30.0f,
    0.0f, 1.0f,
    0.0f, 1.0f,
    -90.0f, 5.0f,
    0.5f, 0.0f, 1.0f, 0.0f,
    0.5f, 0.0f, 0.0f,
    4.5f, 0.0f,
    4.0f, 2.0f,
    ParticlePresetValues::kRateFixed, 20.0f,
    {0.7f, 0.8f, 1.0f, 1.0f},
    {0, 0, 0, 0},
    {0.7f, 0.8f, 1.0f, 0.5f},
    {0, 0, 0, 0},
    ParticlePresetValues::kBlendNormal,
};

}

CCParticleRain* CCParticleRain::create()
{
    return createAutoreleased(new CCParticleRain(), [](CCParticleRain* system) { return system->initWithTotalParticles(kParticles); });
}

CCParticleRain* CCParticleRain::createWithTotalParticles(unsigned int numberOfParticles)
{
    return createAutoreleased(new CCParticleRain(),
                              [&](CCParticleRain* system) { return system->initWithTotalParticles(numberOfParticles); });
}

bool CCParticleRain::initWithTotalParticles(unsigned int numberOfParticles)
{
    // Without a pool the table is not applied and false goes back to the factory.
    if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles))
    {
        return false;
    }
    // Placed after the base initialisation so its defaults do not survive.
    applyParticlePreset(this, kValues);
    return true;
}

NS_CC_END
