/*
 * Turns a preset's values into calls on a quad particle system, always in gravity mode, with
 * position and position variance scaled by the director's window size. The emission rate is
 * derived from values just set, and the default texture, when there is one, is applied between the
 * two places the blend rule can act.
 */
#include "particle_nodes/ParticlePresetValues.h"

#include "CCDirector.h"
#include "particle_nodes/CCParticleDefaultTexture.h"
#include "particle_nodes/CCParticleSystemQuad.h"

NS_CC_BEGIN

namespace {

// Example: 200 total particles with a life of 4 seconds gives 50 particles a second under
// kRateOverLife; kRateFixed falls through to fixedRate.
float emissionRateFor(CCParticleSystemQuad* system, const ParticlePresetValues& v)
{
    switch (v.rateRule)
    {
    case ParticlePresetValues::kRateOverLife:
        return system->getTotalParticles() / system->getLife();
    case ParticlePresetValues::kRateOverDuration:
        return system->getTotalParticles() / system->getDuration();
    case ParticlePresetValues::kRateFixed:
        break;
    }
    return v.fixedRate;
}

}

void applyParticlePreset(CCParticleSystemQuad* system, const ParticlePresetValues& v)
{
    // Only this rule acts before the texture is set; the other two are applied at the very end,
    // after it.
    if (v.blend == ParticlePresetValues::kBlendAdditiveFirst)
    {
        system->setBlendAdditive(true);
    }
    system->setDuration(v.duration);
    system->setEmitterMode(kCCParticleModeGravity);
    system->setGravity(v.gravity);
    system->setSpeed(v.speed);
    system->setSpeedVar(v.speedVar);
    system->setRadialAccel(v.radialAccel);
    system->setRadialAccelVar(v.radialAccelVar);
    system->setTangentialAccel(v.tangentialAccel);
    system->setTangentialAccelVar(v.tangentialAccelVar);
    system->setAngle(v.angle);
    system->setAngleVar(v.angleVar);
    const CCSize winSize = CCDirector::sharedDirector()->getWinSize();
    system->setPosition(CCPoint(winSize.width * v.xOfWidth + v.x, winSize.height * v.yOfHeight + v.y));
    system->setPosVar(CCPoint(winSize.width * v.posVarXOfWidth + v.posVarX, v.posVarY));
    system->setLife(v.life);
    system->setLifeVar(v.lifeVar);
    system->setStartSize(v.startSize);
    system->setStartSizeVar(v.startSizeVar);
    system->setEndSize(kCCParticleStartSizeEqualToEndSize);
    // Comes after setLife and setDuration so the derived rate divides by the preset's values, not
    // the system's earlier ones.
    system->setEmissionRate(emissionRateFor(system, v));
    system->setStartColor(v.startColor);
    system->setStartColorVar(v.startColorVar);
    system->setEndColor(v.endColor);
    system->setEndColorVar(v.endColorVar);
    if (CCTexture2D* texture = getDefaultTexture())
    {
        system->setTexture(texture);
    }
    if (v.blend != ParticlePresetValues::kBlendAdditiveFirst)
    {
        system->setBlendAdditive(v.blend == ParticlePresetValues::kBlendAdditive);
    }
}

NS_CC_END
