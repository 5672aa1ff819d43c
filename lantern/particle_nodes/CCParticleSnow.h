/*
 * Declares a CCParticleSystemQuad preset; init and create use kParticles records, and the counted
 * calls accept any other count.
 */
#ifndef LANTERN_CCPARTICLESNOW_H
#define LANTERN_CCPARTICLESNOW_H

// A ready-made particle effect of 700 particles with the built-in texture.

#include "particle_nodes/CCParticleSystemQuad.h"

NS_CC_BEGIN

class CC_DLL CCParticleSnow : public CCParticleSystemQuad
{
public:
    static constexpr unsigned int kParticles = 700;

    CCParticleSnow() = default;
    ~CCParticleSnow() override = default;

    static CCParticleSnow* create();
    static CCParticleSnow* createWithTotalParticles(unsigned int numberOfParticles);

    // Delegates to the overriding initWithTotalParticles, so a plain init gets the preset too.
    bool init() override { return initWithTotalParticles(kParticles); }
    bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

NS_CC_END

#endif
