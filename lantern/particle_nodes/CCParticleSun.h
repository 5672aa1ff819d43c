/*
 * Declares a CCParticleSystemQuad preset; init and create size the pool with kParticles, the
 * counted calls with any count.
 */
#ifndef LANTERN_CCPARTICLESUN_H
#define LANTERN_CCPARTICLESUN_H

// A ready-made particle effect of 350 particles with the built-in texture.

#include "particle_nodes/CCParticleSystemQuad.h"

NS_CC_BEGIN

class CC_DLL CCParticleSun : public CCParticleSystemQuad
{
public:
    static constexpr unsigned int kParticles = 350;

    CCParticleSun() = default;
    ~CCParticleSun() override = default;

    static CCParticleSun* create();
    static CCParticleSun* createWithTotalParticles(unsigned int numberOfParticles);

    // Goes through the overriding initWithTotalParticles, so a plain init builds the same effect.
    bool init() override { return initWithTotalParticles(kParticles); }
    bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

NS_CC_END

#endif
