/*
 * Builds the CCParticleSpiral effect. Both factories give createAutoreleased a new instance and a
 * lambda that runs initWithTotalParticles. That method first has CCParticleSystemQuad allocate the
 * pool, then copies kValues onto the system.
 */
#include "particle_nodes/CCParticleSpiral.h"

#include "particle_nodes/ParticlePresetValues.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

namespace {

// ParticlePresetValues is filled by position, so the lines here must keep its field order; the
// blend comes from the kBlendNormal constant.
const ParticlePresetValues kValues = {
    -1.0f,
    CCPoint(0.0f, 0.0f),
    150.0f, 0.0f,
    -380.0f, 0.0f,
    45.0f, 0.0f,
    90.0f, 0.0f,
    0.5f, 0.0f, 0.5f, 0.0f,
    0.0f, 0.0f, 0.0f,
    12.0f, 0.0f,
    20.0f, 0.0f,
    ParticlePresetValues::kRateOverLife, 0.0f,
    {0.5f, 0.5f, 0.5f, 1.0f},
    {0.5f, 0.5f, 0.5f, 0},
    {0.5f, 0.5f, 0.5f, 1.0f},
    {0.5f, 0.5f, 0.5f, 0},
    ParticlePresetValues::kBlendNormal,
};

}

CCParticleSpiral* CCParticleSpiral::create()
{
    return createAutoreleased(new CCParticleSpiral(), [](CCParticleSpiral* system) { return system->initWithTotalParticles(kParticles); });
}

CCParticleSpiral* CCParticleSpiral::createWithTotalParticles(unsigned int numberOfParticles)
{
    return createAutoreleased(new CCParticleSpiral(),
                              [&](CCParticleSpiral* system) { return system->initWithTotalParticles(numberOfParticles); });
}

bool CCParticleSpiral::initWithTotalParticles(unsigned int numberOfParticles)
{
    // A refused count returns false to the factory without applying the table.
    if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles))
    {
        return false;
    }
    // Applied after the base initialisation so its values replace the defaults.
    applyParticlePreset(this, kValues);
    return true;
}

NS_CC_END
