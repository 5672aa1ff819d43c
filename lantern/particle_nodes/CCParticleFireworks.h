/*
 * Declares a CCParticleSystemQuad preset whose create and init size the pool with kParticles,
 * while createWithTotalParticles takes the caller's count.
 */
#ifndef LANTERN_CCPARTICLEFIREWORKS_H
#define LANTERN_CCPARTICLEFIREWORKS_H

// A ready-made particle effect of 1500 particles with the built-in texture.

#include "particle_nodes/CCParticleSystemQuad.h"

NS_CC_BEGIN

class CC_DLL CCParticleFireworks : public CCParticleSystemQuad
{
public:
    static constexpr unsigned int kParticles = 1500;

    CCParticleFireworks() = default;
    ~CCParticleFireworks() override = default;

    static CCParticleFireworks* create();
    static CCParticleFireworks* createWithTotalParticles(unsigned int numberOfParticles);

    // Routed through the overriding initWithTotalParticles so a plain init also receives the
    // preset values.
    bool init() override { return initWithTotalParticles(kParticles); }
    bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

NS_CC_END

#endif
