/*
 * Declares a CCParticleSystemQuad preset whose default pool is kParticles records;
 * createWithTotalParticles and initWithTotalParticles accept another count.
 */
#ifndef LANTERN_CCPARTICLEGALAXY_H
#define LANTERN_CCPARTICLEGALAXY_H

// A ready-made particle effect of 200 particles with the built-in texture.

#include "particle_nodes/CCParticleSystemQuad.h"

NS_CC_BEGIN

class CC_DLL CCParticleGalaxy : public CCParticleSystemQuad
{
public:
    static constexpr unsigned int kParticles = 200;

    CCParticleGalaxy() = default;
    ~CCParticleGalaxy() override = default;

    static CCParticleGalaxy* create();
    static CCParticleGalaxy* createWithTotalParticles(unsigned int numberOfParticles);

    // Uses the overriding initWithTotalParticles, so plain init and the factories produce the same
    // effect.
    bool init() override { return initWithTotalParticles(kParticles); }
    bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

NS_CC_END

#endif
