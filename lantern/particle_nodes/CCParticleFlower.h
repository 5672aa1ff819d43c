/*
 * Declares a CCParticleSystemQuad preset; init and create use kParticles records,
 * createWithTotalParticles and initWithTotalParticles take any count.
 */
#ifndef LANTERN_CCPARTICLEFLOWER_H
#define LANTERN_CCPARTICLEFLOWER_H

// A ready-made particle effect of 250 particles with the built-in texture.

#include "particle_nodes/CCParticleSystemQuad.h"

NS_CC_BEGIN

class CC_DLL CCParticleFlower : public CCParticleSystemQuad
{
public:
    static constexpr unsigned int kParticles = 250;

    CCParticleFlower() = default;
    ~CCParticleFlower() override = default;

    static CCParticleFlower* create();
    static CCParticleFlower* createWithTotalParticles(unsigned int numberOfParticles);

    // Delegates to the overriding initWithTotalParticles, so a default init still gets the preset.
    bool init() override { return initWithTotalParticles(kParticles); }
    bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

NS_CC_END

#endif
