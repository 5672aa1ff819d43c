#ifndef LANTERN_CCPARTICLESYSTEM_H
#define LANTERN_CCPARTICLESYSTEM_H

// A node that emits, moves, colours, sizes, spins and retires up to a fixed number of
// particles, configured in code or read from a particle property list. It owns the
// simulation only: each frame it hands every live particle to updateQuadWithParticle and
// then calls postStep, which the drawing subclass fills in. Main thread only.

#include <string>

#include "base_nodes/CCNode.h"
#include "base_nodes/CCTextureProtocol.h"
#include "ccTypes.h"

NS_CC_BEGIN

class CCDictionary;
class CCParticleBatchNode;
class CCTexture2D;

// The -1 markers of duration, end size and end radius.
enum
{
    kCCParticleDurationInfinity = -1,
    kCCParticleStartSizeEqualToEndSize = -1,
    kCCParticleStartRadiusEqualToEndRadius = -1,
    kParticleStartSizeEqualToEndSize = kCCParticleStartSizeEqualToEndSize,
    kParticleDurationInfinity = kCCParticleDurationInfinity,
};

enum
{
    kCCParticleModeGravity,
    kCCParticleModeRadius,
};

enum tCCPositionType
{
    // Emitted particles keep their place in the world.
    kCCPositionTypeFree,
    // They keep their place in the parent's space.
    kCCPositionTypeRelative,
    // They move with the emitter node.
    kCCPositionTypeGrouped,
};

enum
{
    kPositionTypeFree = kCCPositionTypeFree,
    kPositionTypeGrouped = kCCPositionTypeGrouped,
};

// One particle record.
typedef struct sCCParticle
{
    // Relative to emitOrigin.
    CCPoint position;
    // The emitter's origin when the particle was born, by position type.
    CCPoint emitOrigin;
    ccColor4F color;
    // Per second.
    ccColor4F colorStep;
    float size;
    float sizeStep;
    // Degrees, clockwise on screen.
    float rotation;
    float rotationStep;
    float lifeLeft;
    // Quad index relative to the system's while batched.
    unsigned int atlasIndex;

    // Gravity mode.
    CCPoint velocity;
    float radialAccel;
    float tangentialAccel;

    // Radius mode; radians.
    float orbitAngle;
    float orbitSpeed;
    float orbitRadius;
    float orbitRadiusStep;
} tCCParticle;

class CC_DLL CCParticleSystem : public CCNode, public CCTextureProtocol
{
public:
    // Most particles a system holds: the quads are addressed by 16-bit indices.
    static constexpr unsigned int kMaxParticles = 16384;
    // Particles of a system made by init.
    static constexpr unsigned int kDefaultParticles = 150;

    CCParticleSystem();
    CCParticleSystem(const CCParticleSystem&) = delete;
    CCParticleSystem& operator=(const CCParticleSystem&) = delete;
    ~CCParticleSystem() override;

    // Null (one log line) when the list can not be read or is refused.
    static CCParticleSystem* create(const char* plistFile);
    static CCParticleSystem* createWithTotalParticles(unsigned int numberOfParticles);

    bool init() override;
    bool initWithFile(const char* plistFile);
    // dirname is the base folder of the list's texture name ("" or ending in '/').
    bool initWithDictionary(CCDictionary* dictionary, const char* dirname);
    // Refuses a count above kMaxParticles, or a changed count while batched, leaving the
    // system as it was.
    virtual bool initWithTotalParticles(unsigned int numberOfParticles);

    // False when full.
    bool addParticle();
    void initParticle(tCCParticle* particle);
    void stopSystem();
    // Live particles all die in the next update and emission restarts.
    void resetSystem();
    bool isFull();

    // Gives a live particle its drawing position; empty here.
    virtual void updateQuadWithParticle(tCCParticle* particle, const CCPoint& newPosition);
    // After each update of a system that draws itself; empty here.
    virtual void postStep();

    void update(float dt) override;
    virtual void updateWithNoTime();

    // Scale and rotation mark the transform dirty first.
    void setScale(float s) override;
    using CCNode::setScale;
    void setScaleX(float newScaleX) override;
    void setScaleY(float newScaleY) override;
    void setRotation(float newRotation) override;

    virtual CCParticleBatchNode* getBatchNode() { return m_pBatchNode; }
    // Records i of a batched system draw into quad atlasIndex + i.
    virtual void setBatchNode(CCParticleBatchNode* batchNode);
    virtual unsigned int getAtlasIndex() { return m_uAtlasIndex; }
    virtual void setAtlasIndex(unsigned int index) { m_uAtlasIndex = index; }

    virtual unsigned int getParticleCount() { return m_uParticleCount; }
    virtual float getDuration() { return m_fDuration; }
    virtual void setDuration(float duration) { m_fDuration = duration; }
    virtual const CCPoint& getSourcePosition() { return m_tSourcePosition; }
    virtual void setSourcePosition(const CCPoint& pos) { m_tSourcePosition = pos; }
    virtual const CCPoint& getPosVar() { return m_tPosVar; }
    virtual void setPosVar(const CCPoint& pos) { m_tPosVar = pos; }
    virtual float getLife() { return m_fLife; }
    virtual void setLife(float life) { m_fLife = life; }
    virtual float getLifeVar() { return m_fLifeVar; }
    virtual void setLifeVar(float lifeVar) { m_fLifeVar = lifeVar; }
    virtual float getAngle() { return m_fAngle; }
    virtual void setAngle(float angle) { m_fAngle = angle; }
    virtual float getAngleVar() { return m_fAngleVar; }
    virtual void setAngleVar(float angleVar) { m_fAngleVar = angleVar; }

    // Gravity mode; readable and writable in either mode.
    virtual const CCPoint& getGravity() { return m_gravityMode.gravity; }
    virtual void setGravity(const CCPoint& g) { m_gravityMode.gravity = g; }
    virtual float getSpeed() { return m_gravityMode.speed; }
    virtual void setSpeed(float speed) { m_gravityMode.speed = speed; }
    virtual float getSpeedVar() { return m_gravityMode.speedVar; }
    virtual void setSpeedVar(float speed) { m_gravityMode.speedVar = speed; }
    virtual float getTangentialAccel() { return m_gravityMode.tangentialAccel; }
    virtual void setTangentialAccel(float t) { m_gravityMode.tangentialAccel = t; }
    virtual float getTangentialAccelVar() { return m_gravityMode.tangentialAccelVar; }
    virtual void setTangentialAccelVar(float t) { m_gravityMode.tangentialAccelVar = t; }
    virtual float getRadialAccel() { return m_gravityMode.radialAccel; }
    virtual void setRadialAccel(float t) { m_gravityMode.radialAccel = t; }
    virtual float getRadialAccelVar() { return m_gravityMode.radialAccelVar; }
    virtual void setRadialAccelVar(float t) { m_gravityMode.radialAccelVar = t; }
    virtual bool getRotationIsDir() { return m_gravityMode.rotationIsDir; }
    virtual void setRotationIsDir(bool t) { m_gravityMode.rotationIsDir = t; }

    // Radius mode; readable and writable in either mode.
    virtual float getStartRadius() { return m_radiusMode.startRadius; }
    virtual void setStartRadius(float startRadius) { m_radiusMode.startRadius = startRadius; }
    virtual float getStartRadiusVar() { return m_radiusMode.startRadiusVar; }
    virtual void setStartRadiusVar(float startRadiusVar) { m_radiusMode.startRadiusVar = startRadiusVar; }
    virtual float getEndRadius() { return m_radiusMode.endRadius; }
    virtual void setEndRadius(float endRadius) { m_radiusMode.endRadius = endRadius; }
    virtual float getEndRadiusVar() { return m_radiusMode.endRadiusVar; }
    virtual void setEndRadiusVar(float endRadiusVar) { m_radiusMode.endRadiusVar = endRadiusVar; }
    virtual float getRotatePerSecond() { return m_radiusMode.rotatePerSecond; }
    virtual void setRotatePerSecond(float degrees) { m_radiusMode.rotatePerSecond = degrees; }
    virtual float getRotatePerSecondVar() { return m_radiusMode.rotatePerSecondVar; }
    virtual void setRotatePerSecondVar(float degrees) { m_radiusMode.rotatePerSecondVar = degrees; }

    virtual bool isActive() { return m_bActive; }
    virtual bool isBlendAdditive();
    virtual void setBlendAdditive(bool value);

    virtual float getStartSize() { return m_fStartSize; }
    virtual void setStartSize(float var) { m_fStartSize = var; }
    virtual float getStartSizeVar() { return m_fStartSizeVar; }
    virtual void setStartSizeVar(float var) { m_fStartSizeVar = var; }
    virtual float getEndSize() { return m_fEndSize; }
    virtual void setEndSize(float var) { m_fEndSize = var; }
    virtual float getEndSizeVar() { return m_fEndSizeVar; }
    virtual void setEndSizeVar(float var) { m_fEndSizeVar = var; }
    virtual const ccColor4F& getStartColor() { return m_tStartColor; }
    virtual void setStartColor(const ccColor4F& var) { m_tStartColor = var; }
    virtual const ccColor4F& getStartColorVar() { return m_tStartColorVar; }
    virtual void setStartColorVar(const ccColor4F& var) { m_tStartColorVar = var; }
    virtual const ccColor4F& getEndColor() { return m_tEndColor; }
    virtual void setEndColor(const ccColor4F& var) { m_tEndColor = var; }
    virtual const ccColor4F& getEndColorVar() { return m_tEndColorVar; }
    virtual void setEndColorVar(const ccColor4F& var) { m_tEndColorVar = var; }
    virtual float getStartSpin() { return m_fStartSpin; }
    virtual void setStartSpin(float var) { m_fStartSpin = var; }
    virtual float getStartSpinVar() { return m_fStartSpinVar; }
    virtual void setStartSpinVar(float var) { m_fStartSpinVar = var; }
    virtual float getEndSpin() { return m_fEndSpin; }
    virtual void setEndSpin(float var) { m_fEndSpin = var; }
    virtual float getEndSpinVar() { return m_fEndSpinVar; }
    virtual void setEndSpinVar(float var) { m_fEndSpinVar = var; }
    virtual float getEmissionRate() { return m_fEmissionRate; }
    virtual void setEmissionRate(float rate) { m_fEmissionRate = rate; }
    virtual unsigned int getTotalParticles() { return m_uTotalParticles; }
    // Here the count only caps emission: a count above the records allocated, or any change
    // while batched, is refused with a log line.
    virtual void setTotalParticles(unsigned int totalParticles);

    CCTexture2D* getTexture() override { return m_pTexture; }
    // Retained; a new texture recomputes the blend function.
    void setTexture(CCTexture2D* texture) override;
    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(ccBlendFunc blendFunc) override;
    virtual bool getOpacityModifyRGB() { return m_bOpacityModifyRGB; }
    virtual void setOpacityModifyRGB(bool value) { m_bOpacityModifyRGB = value; }
    virtual tCCPositionType getPositionType() { return m_ePositionType; }
    virtual void setPositionType(tCCPositionType type) { m_ePositionType = type; }
    virtual bool isAutoRemoveOnFinish() { return m_bAutoRemoveOnFinish; }
    virtual void setAutoRemoveOnFinish(bool value) { m_bAutoRemoveOnFinish = value; }
    virtual int getEmitterMode() { return m_nEmitterMode; }
    virtual void setEmitterMode(int mode) { m_nEmitterMode = mode; }

    const std::string& getPlistFilePath() { return m_sPlistFilePath; }
    float getElapsedTime() { return m_fElapsedTime; }
    unsigned int getUpdateIndex() { return m_uUpdateIndex; }
    unsigned int getAllocatedParticles() { return m_uAllocatedParticles; }
    // The records; the first getParticleCount are live.
    tCCParticle* getParticles() { return m_pParticles; }

protected:
    virtual void updateBlendFunc();
    // Logs and answers false when the count is above kMaxParticles or differs from the
    // current one while batched.
    bool totalParticlesAllowed(const char* operation, unsigned int count);
    // Only the batch node that is the parent, or none while the parent is no batch node:
    // a system drawing into a batch it is not a child of would write outside its range.
    bool batchNodeAllowed(CCParticleBatchNode* batchNode);

    std::string m_sPlistFilePath;
    float m_fElapsedTime;

    struct
    {
        CCPoint gravity;
        float speed;
        float speedVar;
        float tangentialAccel;
        float tangentialAccelVar;
        float radialAccel;
        float radialAccelVar;
        bool rotationIsDir;
    } m_gravityMode;

    struct
    {
        float startRadius;
        float startRadiusVar;
        float endRadius;
        float endRadiusVar;
        float rotatePerSecond;
        float rotatePerSecondVar;
    } m_radiusMode;

    tCCParticle* m_pParticles;
    float m_fEmitAccumulator;
    unsigned int m_uUpdateIndex;
    CCParticleBatchNode* m_pBatchNode;
    unsigned int m_uAtlasIndex;
    bool m_bSystemTransformDirty;
    unsigned int m_uAllocatedParticles;
    bool m_bActive;
    unsigned int m_uParticleCount;
    float m_fDuration;
    CCPoint m_tSourcePosition;
    CCPoint m_tPosVar;
    float m_fLife;
    float m_fLifeVar;
    float m_fAngle;
    float m_fAngleVar;
    float m_fStartSize;
    float m_fStartSizeVar;
    float m_fEndSize;
    float m_fEndSizeVar;
    ccColor4F m_tStartColor;
    ccColor4F m_tStartColorVar;
    ccColor4F m_tEndColor;
    ccColor4F m_tEndColorVar;
    float m_fStartSpin;
    float m_fStartSpinVar;
    float m_fEndSpin;
    float m_fEndSpinVar;
    float m_fEmissionRate;
    unsigned int m_uTotalParticles;
    CCTexture2D* m_pTexture;
    ccBlendFunc m_tBlendFunc;
    bool m_bOpacityModifyRGB;
    tCCPositionType m_ePositionType;
    bool m_bAutoRemoveOnFinish;
    int m_nEmitterMode;

private:
    // Reads the list's texture: the file first, then the texture cached under its name, then
    // the embedded image. False only when the embedded image is needed and can not be decoded.
    bool readTexture(CCDictionary* dictionary, const char* dirname);
    bool readEmbeddedImage(const std::string& base64Text, const std::string& key);
    // Retires the dead particle at the index; false when the system removed itself.
    bool retireParticle(unsigned int index);
};

NS_CC_END

#endif
