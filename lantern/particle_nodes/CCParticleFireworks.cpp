/*
 * Builds the CCParticleFireworks effect. Each factory hands a new instance to createAutoreleased
 * with a lambda that calls initWithTotalParticles. That call sizes the pool through
 * CCParticleSystemQuad and then copies kValues onto the system with applyParticlePreset.
 */
#include "particle_nodes/CCParticleFireworks.h"

#include "particle_nodes/ParticlePresetValues.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

namespace {

// Filled by position: each value goes to the ParticlePresetValues field declared at the same
// place, so reordering either side can change the effect silently.
const ParticlePresetValues kValues = {
    -1.0f,
    CCPoint(0.0f, -90.0f),
    180.0f, 50.0f,
    0.0f, 0.0f,
    0.0f, 0.0f,
    90.0f, 20.0f,
    0.5f, 0.0f, 0.5f, 0.0f,
    0.0f, 0.0f, 0.0f,
    3.5f, 1.0f,
    8.0f, 2.0f,
    ParticlePresetValues::kRateOverLife, 0.0f,
    {0.5f, 0.5f, 0.5f, 1.0f},
    {0.5f, 0.5f, 0.5f, 0.1f},
    {0.1f, 0.1f, 0.1f, 0.2f},
    {0.1f, 0.1f, 0.1f, 0.2f},
    ParticlePresetValues::kBlendNormal,
};

}

CCParticleFireworks* CCParticleFireworks::create()
{
    return createAutoreleased(new CCParticleFireworks(), [](CCParticleFireworks* system) { return system->initWithTotalParticles(kParticles); });
}

CCParticleFireworks* CCParticleFireworks::createWithTotalParticles(unsigned int numberOfParticles)
{
    return createAutoreleased(new CCParticleFireworks(),
                              [&](CCParticleFireworks* system) { return system->initWithTotalParticles(numberOfParticles); });
}

bool CCParticleFireworks::initWithTotalParticles(unsigned int numberOfParticles)
{
    // The pool must exist before the table is copied; a refused count returns false here and the
    // table is never applied.
    if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles))
    {
        return false;
    }
    // Applied last, so the table replaces whatever defaults the base initialisation set.
    applyParticlePreset(this, kValues);
    return true;
}

NS_CC_END
