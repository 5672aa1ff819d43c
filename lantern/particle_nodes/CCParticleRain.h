/*
 * Declares a CCParticleSystemQuad preset whose init and create use kParticles records; other
 * counts go through createWithTotalParticles.
 */
#ifndef LANTERN_CCPARTICLERAIN_H
#define LANTERN_CCPARTICLERAIN_H

// A ready-made particle effect of 1000 particles with the built-in texture.

#include "particle_nodes/CCParticleSystemQuad.h"

NS_CC_BEGIN

class CC_DLL CCParticleRain : public CCParticleSystemQuad
{
public:
    static constexpr unsigned int kParticles = 1000;

    CCParticleRain() = default;
    ~CCParticleRain() override = default;

    static CCParticleRain* create();
    static CCParticleRain* createWithTotalParticles(unsigned int numberOfParticles);

    // Goes through the overriding initWithTotalParticles, so plain init applies the preset as
    // well.
    bool init() override { return initWithTotalParticles(kParticles); }
    bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

NS_CC_END

#endif
