/*
 * Builds the CCParticleSnow effect. Each factory passes a new instance and an initialising lambda
 * to createAutoreleased, using kParticles or the caller's count. Initialisation creates the pool,
 * then applies kValues.
 */
#include "particle_nodes/CCParticleSnow.h"

#include "particle_nodes/ParticlePresetValues.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

namespace {

// Positional aggregate; this table picks kRateFixed paired with 10, so each line must stay in
// ParticlePresetValues field order.
const ParticlePresetValues kValues = {
    -1.0f,
    CCPoint(0.0f, -1.0f),
    5.0f, 1.0f,
    0.0f, 1.0f,
    0.0f, 1.0f,
    -90.0f, 5.0f,
    0.5f, 0.0f, 1.0f, 10.0f,
    0.5f, 0.0f, 0.0f,
    45.0f, 15.0f,
    10.0f, 5.0f,
    ParticlePresetValues::kRateFixed, 10.0f,
    {1.0f, 1.0f, 1.0f, 1.0f},
    {0, 0, 0, 0},
    {1.0f, 1.0f, 1.0f, 0},
    {0, 0, 0, 0},
    ParticlePresetValues::kBlendNormal,
};

}

CCParticleSnow* CCParticleSnow::create()
{
    return createAutoreleased(new CCParticleSnow(), [](CCParticleSnow* system) { return system->initWithTotalParticles(kParticles); });
}

CCParticleSnow* CCParticleSnow::createWithTotalParticles(unsigned int numberOfParticles)
{
    return createAutoreleased(new CCParticleSnow(),
                              [&](CCParticleSnow* system) { return system->initWithTotalParticles(numberOfParticles); });
}

bool CCParticleSnow::initWithTotalParticles(unsigned int numberOfParticles)
{
    // Failure to build the pool skips the table and returns false.
    if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles))
    {
        return false;
    }
    // Copied last, so the table overrides the base defaults.
    applyParticlePreset(this, kValues);
    return true;
}

NS_CC_END
