/*
 * Builds CCParticleSystemQuad nodes and applies the emitter's layout properties to them. Each
 * handler override checks the names it owns, writes the value through the matching particle-system
 * setter, and passes any other name on to CCNodeLoader. Paired values such as life or startColor
 * arrive as two-element arrays, and the two elements go to a setter and its Var counterpart.
 * totalParticles goes through a helper that checks the count's sign and charges the reader's
 * particle budget before resizing.
 */
#include "CCParticleSystemQuadLoader.h"

#include "particle_nodes/CCParticleSystemQuad.h"
#include "platform/CCCommon.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

namespace {

// A negative count would become a huge unsigned one; the system refuses counts above its
// own limit. A count above the buffers it holds allocates and clears them anew: the read
// pays for those it replaces, as it pays for those the system holds when its record ends.
void setTotalParticles(CCParticleSystemQuad* system, int count, CCBReader* reader)
{
    // Example: -5 is logged and returns here, so the system keeps its current total.
    if (count < 0)
    {
        CCLog("CCParticleSystemQuadLoader: refused %d particles", count);
        return;
    }
    // The budget is charged only on growth. With held = 100, a count of 50 skips the check and is
    // set directly. A count of 500 first calls takeParticleBudget(100), and a false result returns
    // here with the total unchanged.
    const unsigned int held = system->getAllocatedParticles();
    if (static_cast<unsigned int>(count) > held && !reader->takeParticleBudget(held))
    {
        return;
    }
    // The earlier negative check leaves count non-negative, so this cast preserves its value.
    system->setTotalParticles(static_cast<unsigned int>(count));
}

}

CCNode* CCParticleSystemQuadLoader::createCCNode(CCNode*, CCBReader*)
{
    return CCParticleSystemQuad::create();
}

void CCParticleSystemQuadLoader::onHandlePropTypeIntegerLabeled(CCNode* pNode, CCNode* pParent, const char* pPropertyName, int pIntegerLabeled,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "emitterMode"))
    {
        // The labelled integer goes to setEmitterMode unchanged, with no range check here.
        static_cast<CCParticleSystemQuad*>(pNode)->setEmitterMode(pIntegerLabeled);
        return;
    }
    // Any other labelled integer reaches the base loader's handler.
    CCNodeLoader::onHandlePropTypeIntegerLabeled(pNode, pParent, pPropertyName, pIntegerLabeled, pCCBReader);
}

void CCParticleSystemQuadLoader::onHandlePropTypePoint(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCPoint pPoint,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "posVar"))
    {
        static_cast<CCParticleSystemQuad*>(pNode)->setPosVar(pPoint);
        return;
    }
    if (named(pPropertyName, "gravity"))
    {
        static_cast<CCParticleSystemQuad*>(pNode)->setGravity(pPoint);
        return;
    }
    CCNodeLoader::onHandlePropTypePoint(pNode, pParent, pPropertyName, pPoint, pCCBReader);
}

void CCParticleSystemQuadLoader::onHandlePropTypeFloat(CCNode* pNode, CCNode* pParent, const char* pPropertyName, float pFloat,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "emissionRate"))
    {
        static_cast<CCParticleSystemQuad*>(pNode)->setEmissionRate(pFloat);
        return;
    }
    if (named(pPropertyName, "duration"))
    {
        static_cast<CCParticleSystemQuad*>(pNode)->setDuration(pFloat);
        return;
    }
    CCNodeLoader::onHandlePropTypeFloat(pNode, pParent, pPropertyName, pFloat, pCCBReader);
}

void CCParticleSystemQuadLoader::onHandlePropTypeInteger(CCNode* pNode, CCNode* pParent, const char* pPropertyName, int pInteger,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "totalParticles"))
    {
        // Routed through setTotalParticles, so the sign check and budget charge happen before the
        // system resizes its buffers.
        setTotalParticles(static_cast<CCParticleSystemQuad*>(pNode), pInteger, pCCBReader);
        return;
    }
    CCNodeLoader::onHandlePropTypeInteger(pNode, pParent, pPropertyName, pInteger, pCCBReader);
}

void CCParticleSystemQuadLoader::onHandlePropTypeFloatVar(CCNode* pNode, CCNode* pParent, const char* pPropertyName, float* pFloatVar,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "life"))
    {
        // Element 0 is the value and element 1 goes to the matching Var setter. Every FloatVar
        // name below follows this pattern.
        static_cast<CCParticleSystemQuad*>(pNode)->setLife(pFloatVar[0]);
        static_cast<CCParticleSystemQuad*>(pNode)->setLifeVar(pFloatVar[1]);
        return;
    }
    if (named(pPropertyName, "startSize"))
    {
        static_cast<CCParticleSystemQuad*>(pNode)->setStartSize(pFloatVar[0]);
        static_cast<CCParticleSystemQuad*>(pNode)->setStartSizeVar(pFloatVar[1]);
        return;
    }
    if (named(pPropertyName, "endSize"))
    {
        static_cast<CCParticleSystemQuad*>(pNode)->setEndSize(pFloatVar[0]);
        static_cast<CCParticleSystemQuad*>(pNode)->setEndSizeVar(pFloatVar[1]);
        return;
    }
    if (named(pPropertyName, "startSpin"))
    {
        static_cast<CCParticleSystemQuad*>(pNode)->setStartSpin(pFloatVar[0]);
        static_cast<CCParticleSystemQuad*>(pNode)->setStartSpinVar(pFloatVar[1]);
        return;
    }
    if (named(pPropertyName, "endSpin"))
    {
        static_cast<CCParticleSystemQuad*>(pNode)->setEndSpin(pFloatVar[0]);
        static_cast<CCParticleSystemQuad*>(pNode)->setEndSpinVar(pFloatVar[1]);
        return;
    }
    if (named(pPropertyName, "angle"))
    {
        static_cast<CCParticleSystemQuad*>(pNode)->setAngle(pFloatVar[0]);
        static_cast<CCParticleSystemQuad*>(pNode)->setAngleVar(pFloatVar[1]);
        return;
    }
    if (named(pPropertyName, "speed"))
    {
        static_cast<CCParticleSystemQuad*>(pNode)->setSpeed(pFloatVar[0]);
        static_cast<CCParticleSystemQuad*>(pNode)->setSpeedVar(pFloatVar[1]);
        return;
    }
    if (named(pPropertyName, "tangentialAccel"))
    {
        static_cast<CCParticleSystemQuad*>(pNode)->setTangentialAccel(pFloatVar[0]);
        static_cast<CCParticleSystemQuad*>(pNode)->setTangentialAccelVar(pFloatVar[1]);
        return;
    }
    if (named(pPropertyName, "radialAccel"))
    {
        static_cast<CCParticleSystemQuad*>(pNode)->setRadialAccel(pFloatVar[0]);
        static_cast<CCParticleSystemQuad*>(pNode)->setRadialAccelVar(pFloatVar[1]);
        return;
    }
    if (named(pPropertyName, "startRadius"))
    {
        static_cast<CCParticleSystemQuad*>(pNode)->setStartRadius(pFloatVar[0]);
        static_cast<CCParticleSystemQuad*>(pNode)->setStartRadiusVar(pFloatVar[1]);
        return;
    }
    if (named(pPropertyName, "endRadius"))
    {
        static_cast<CCParticleSystemQuad*>(pNode)->setEndRadius(pFloatVar[0]);
        static_cast<CCParticleSystemQuad*>(pNode)->setEndRadiusVar(pFloatVar[1]);
        return;
    }
    if (named(pPropertyName, "rotatePerSecond"))
    {
        static_cast<CCParticleSystemQuad*>(pNode)->setRotatePerSecond(pFloatVar[0]);
        static_cast<CCParticleSystemQuad*>(pNode)->setRotatePerSecondVar(pFloatVar[1]);
        return;
    }
    // FloatVar names not listed above fall through to the base handler.
    CCNodeLoader::onHandlePropTypeFloatVar(pNode, pParent, pPropertyName, pFloatVar, pCCBReader);
}

void CCParticleSystemQuadLoader::onHandlePropTypeColor4FVar(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccColor4F* pCCColor4FVar,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "startColor"))
    {
        // Element 0 is the colour and element 1 goes to the matching Var setter, as with the
        // FloatVar pairs.
        static_cast<CCParticleSystemQuad*>(pNode)->setStartColor(pCCColor4FVar[0]);
        static_cast<CCParticleSystemQuad*>(pNode)->setStartColorVar(pCCColor4FVar[1]);
        return;
    }
    if (named(pPropertyName, "endColor"))
    {
        static_cast<CCParticleSystemQuad*>(pNode)->setEndColor(pCCColor4FVar[0]);
        static_cast<CCParticleSystemQuad*>(pNode)->setEndColorVar(pCCColor4FVar[1]);
        return;
    }
    CCNodeLoader::onHandlePropTypeColor4FVar(pNode, pParent, pPropertyName, pCCColor4FVar, pCCBReader);
}

void CCParticleSystemQuadLoader::onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccBlendFunc pCCBlendFunc,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "blendFunc"))
    {
        // Only the exact name blendFunc is applied here; other blend-function names fall through
        // to the base handler.
        static_cast<CCParticleSystemQuad*>(pNode)->setBlendFunc(pCCBlendFunc);
        return;
    }
    CCNodeLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pCCBlendFunc, pCCBReader);
}

void CCParticleSystemQuadLoader::onHandlePropTypeTexture(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCTexture2D* pCCTexture2D,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "texture"))
    {
        // A null texture leaves the system's current texture in place. The name is still treated
        // as handled and does not reach the base handler.
        if (pCCTexture2D)
        {
            static_cast<CCParticleSystemQuad*>(pNode)->setTexture(pCCTexture2D);
        }
        return;
    }
    CCNodeLoader::onHandlePropTypeTexture(pNode, pParent, pPropertyName, pCCTexture2D, pCCBReader);
}

NS_CC_EXT_END
