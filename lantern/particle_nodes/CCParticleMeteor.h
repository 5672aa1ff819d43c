/*
 * Declares a CCParticleSystemQuad preset; init and create size it with kParticles, while the
 * counted factory and initialiser accept any count.
 */
#ifndef LANTERN_CCPARTICLEMETEOR_H
#define LANTERN_CCPARTICLEMETEOR_H

// A ready-made particle effect of 150 particles with the built-in texture.

#include "particle_nodes/CCParticleSystemQuad.h"

NS_CC_BEGIN

class CC_DLL CCParticleMeteor : public CCParticleSystemQuad
{
public:
    static constexpr unsigned int kParticles = 150;

    CCParticleMeteor() = default;
    ~CCParticleMeteor() override = default;

    static CCParticleMeteor* create();
    static CCParticleMeteor* createWithTotalParticles(unsigned int numberOfParticles);

    // Calls the overriding initWithTotalParticles, so a plain init also applies the preset.
    bool init() override { return initWithTotalParticles(kParticles); }
    bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

NS_CC_END

#endif
