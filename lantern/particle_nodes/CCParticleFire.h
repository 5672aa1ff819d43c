/*
 * Declares a preset emitter on CCParticleSystemQuad; its pool holds kParticles records unless a
 * count is passed to createWithTotalParticles or initWithTotalParticles.
 */
#ifndef LANTERN_CCPARTICLEFIRE_H
#define LANTERN_CCPARTICLEFIRE_H

// A ready-made particle effect of 250 particles with the built-in texture.

#include "particle_nodes/CCParticleSystemQuad.h"

NS_CC_BEGIN

class CC_DLL CCParticleFire : public CCParticleSystemQuad
{
public:
    static constexpr unsigned int kParticles = 250;

    CCParticleFire() = default;
    ~CCParticleFire() override = default;

    static CCParticleFire* create();
    static CCParticleFire* createWithTotalParticles(unsigned int numberOfParticles);

    // Goes through the overriding initWithTotalParticles, so a plain init builds the same effect
    // as the counted initialiser, only with kParticles records.
    bool init() override { return initWithTotalParticles(kParticles); }
    bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

NS_CC_END

#endif
