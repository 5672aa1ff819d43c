/*
 * Declares a CCParticleSystemQuad preset; its pool defaults to kParticles records unless
 * createWithTotalParticles or initWithTotalParticles gets another count.
 */
#ifndef LANTERN_CCPARTICLESMOKE_H
#define LANTERN_CCPARTICLESMOKE_H

// A ready-made particle effect of 200 particles with the built-in texture.

#include "particle_nodes/CCParticleSystemQuad.h"

NS_CC_BEGIN

class CC_DLL CCParticleSmoke : public CCParticleSystemQuad
{
public:
    static constexpr unsigned int kParticles = 200;

    CCParticleSmoke() = default;
    ~CCParticleSmoke() override = default;

    static CCParticleSmoke* create();
    static CCParticleSmoke* createWithTotalParticles(unsigned int numberOfParticles);

    // Routed through the overriding initWithTotalParticles so a plain init builds the same effect.
    bool init() override { return initWithTotalParticles(kParticles); }
    bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

NS_CC_END

#endif
