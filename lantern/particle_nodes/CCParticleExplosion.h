/*
 * Declares the explosion preset as a quad particle system. Both create and a plain init use
 * kParticles, while createWithTotalParticles takes another count.
 */
#ifndef LANTERN_CCPARTICLEEXPLOSION_H
#define LANTERN_CCPARTICLEEXPLOSION_H

// A ready-made particle effect of 700 particles with the built-in texture.

#include "particle_nodes/CCParticleSystemQuad.h"

NS_CC_BEGIN

class CC_DLL CCParticleExplosion : public CCParticleSystemQuad
{
public:
    static constexpr unsigned int kParticles = 700;

    CCParticleExplosion() = default;
    ~CCParticleExplosion() override = default;

    static CCParticleExplosion* create();
    static CCParticleExplosion* createWithTotalParticles(unsigned int numberOfParticles);

    // Routing init through initWithTotalParticles means a plain init also gets the preset.
    bool init() override { return initWithTotalParticles(kParticles); }
    bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

NS_CC_END

#endif
