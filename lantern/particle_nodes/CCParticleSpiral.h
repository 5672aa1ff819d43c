/*
 * Declares a CCParticleSystemQuad preset sized by kParticles for init and create, with
 * createWithTotalParticles for other counts.
 */
#ifndef LANTERN_CCPARTICLESPIRAL_H
#define LANTERN_CCPARTICLESPIRAL_H

// A ready-made particle effect of 500 particles with the built-in texture.

#include "particle_nodes/CCParticleSystemQuad.h"

NS_CC_BEGIN

class CC_DLL CCParticleSpiral : public CCParticleSystemQuad
{
public:
    static constexpr unsigned int kParticles = 500;

    CCParticleSpiral() = default;
    ~CCParticleSpiral() override = default;

    static CCParticleSpiral* create();
    static CCParticleSpiral* createWithTotalParticles(unsigned int numberOfParticles);

    // Uses the overriding initWithTotalParticles, so plain init also applies the preset.
    bool init() override { return initWithTotalParticles(kParticles); }
    bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

NS_CC_END

#endif
