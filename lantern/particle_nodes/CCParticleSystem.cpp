/*
 * Runs a pool of particle records that a node emits, ages and retires each frame, and reads an
 * effect's settings and picture from a particle list. Initialisation must come first, directly or
 * through initWithDictionary or initWithFile: it allocates the records, resets blend and modes,
 * and schedules update. update emits into the record after the last live one, steps each live
 * record in gravity or radius mode, and retires dead ones by moving the last live record into
 * their place, so live particles always fill the first m_uParticleCount records. Drawing is left
 * to updateQuadWithParticle and postStep, which do nothing here. Texture and blend setters keep
 * the blend matched to whether the texture's alpha is premultiplied.
 */
#include "particle_nodes/CCParticleSystem.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "CCScheduler.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "particle_nodes/CCParticleBatchNode.h"
#include "platform/CCCommon.h"
#include "platform/CCDecodeBudget.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "support/CCAutoreleaseCreate.h"
#include "support/base64.h"
#include "support/zip_support/ZipUtils.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

NS_CC_BEGIN

namespace {

// m_fAngle and rotatePerSecond are degrees, while cosf, sinf and atan2f work in radians.
const float kDegreesToRadians = 0.017453292f;
const float kRadiansToDegrees = 57.29578f;
// Premultiplied-alpha blending and the starting blend; updateBlendFunc adjusts only this blend to
// suit the texture.
const ccBlendFunc kDefaultBlend = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
const ccBlendFunc kAlphaBlend = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
const ccBlendFunc kAdditiveBlend = {GL_SRC_ALPHA, GL_ONE};

// Scripts and saved effects rely on this exact sequence of the C library's generator.
float randomMinus1To1()
{
    // Scales rand() by 2^-31 and maps it to -1..1 when RAND_MAX is 2^31 - 1: rand() = 2^30 gives 2
    // * 0.5 - 1 = 0. Each call consumes one value of the sequence.
    return 2.0f * (static_cast<float>(rand()) * (1.0f / 2147483648.0f)) - 1.0f;
}

float varied(float base, float variance)
{
    // Spreads base by up to variance either way: base 60 with variance 10 lands between 50 and 70.
    return base + variance * randomMinus1To1();
}

float clamp01(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

ccColor4F variedColor(const ccColor4F& base, const ccColor4F& variance)
{
    ccColor4F c;
    // One random value per channel, drawn r, g, b, a, each clamped to 0..1 so a wide variance
    // cannot push a channel past full or below none.
    c.r = clamp01(varied(base.r, variance.r));
    c.g = clamp01(varied(base.g, variance.g));
    c.b = clamp01(varied(base.b, variance.b));
    c.a = clamp01(varied(base.a, variance.a));
    return c;
}

// A particle born dead is retired before it is ever drawn: its steps stay 0 instead of
// becoming infinite.
float perSecond(float change, float lifeLeft)
{
    // Example: alpha falling from 1 to 0 over 4 seconds gives a step of -0.25 per second.
    return lifeLeft > 0.0f ? change / lifeLeft : 0.0f;
}

bool sameBlend(const ccBlendFunc& a, const ccBlendFunc& b)
{
    return a.src == b.src && a.dst == b.dst;
}

// These readers convert the dictionary's string value for a key and log nothing themselves, so
// callers see only the converted number.
int intFor(CCDictionary* dictionary, const char* key)
{
    return dictionary->valueForKey(key)->intValue();
}

float floatFor(CCDictionary* dictionary, const char* key)
{
    return dictionary->valueForKey(key)->floatValue();
}

bool boolFor(CCDictionary* dictionary, const char* key)
{
    return dictionary->valueForKey(key)->boolValue();
}

ccColor4F colorFor(CCDictionary* dictionary, const char* red, const char* green, const char* blue, const char* alpha)
{
    // Read in this order: red, green, blue, alpha.
    ccColor4F c;
    c.r = floatFor(dictionary, red);
    c.g = floatFor(dictionary, green);
    c.b = floatFor(dictionary, blue);
    c.a = floatFor(dictionary, alpha);
    return c;
}

// A list given without a folder strips the folder from a texture name that has one; a
// name in another folder is looked for beside the list.
std::string textureNameBeside(const std::string& name, const std::string& dirname)
{
    // Examples with dirname "fx/": "spark.png" becomes "fx/spark.png", "other/spark.png" becomes
    // "fx/spark.png", and "fx/spark.png" is returned unchanged.
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos)
    {
        return dirname + name;
    }
    if (name.substr(0, slash + 1) != dirname)
    {
        return dirname + name.substr(slash + 1);
    }
    return name;
}

// Frees the base64 and inflate outputs with delete[] on every return path of readEmbeddedImage.
struct ArrayDeleter
{
    void operator()(unsigned char* bytes) const { delete[] bytes; }
};
using ByteBuffer = std::unique_ptr<unsigned char[], ArrayDeleter>;

}

CCParticleSystem::CCParticleSystem()
    : m_fElapsedTime(0)
    , m_gravityMode{CCPoint(0, 0), 0, 0, 0, 0, 0, 0, false}
    , m_radiusMode{0, 0, 0, 0, 0, 0}
    , m_pParticles(nullptr)
    , m_fEmitAccumulator(0)
    , m_uUpdateIndex(0)
    , m_pBatchNode(nullptr)
    , m_uAtlasIndex(0)
    , m_bSystemTransformDirty(false)
    , m_uAllocatedParticles(0)
    , m_bActive(true)
    , m_uParticleCount(0)
    , m_fDuration(0)
    , m_tSourcePosition(0, 0)
    , m_tPosVar(0, 0)
    , m_fLife(0)
    , m_fLifeVar(0)
    , m_fAngle(0)
    , m_fAngleVar(0)
    , m_fStartSize(0)
    , m_fStartSizeVar(0)
    , m_fEndSize(0)
    , m_fEndSizeVar(0)
    , m_tStartColor{0, 0, 0, 0}
    , m_tStartColorVar{0, 0, 0, 0}
    , m_tEndColor{0, 0, 0, 0}
    , m_tEndColorVar{0, 0, 0, 0}
    , m_fStartSpin(0)
    , m_fStartSpinVar(0)
    , m_fEndSpin(0)
    , m_fEndSpinVar(0)
    , m_fEmissionRate(0)
    , m_uTotalParticles(0)
    , m_pTexture(nullptr)
    , m_tBlendFunc(kDefaultBlend)
    , m_bOpacityModifyRGB(false)
    , m_ePositionType(kCCPositionTypeFree)
    , m_bAutoRemoveOnFinish(false)
    , m_nEmitterMode(kCCParticleModeGravity)
{
}

CCParticleSystem::~CCParticleSystem()
{
    // A system whose initialisation failed is deleted without a cleanup: the scheduler
    // must not step it afterwards.
    unscheduleUpdate();
    // The records come from calloc in initWithTotalParticles, so they are returned with free; a
    // system that never allocated passes null.
    free(m_pParticles);
    CC_SAFE_RELEASE(m_pTexture);
}

CCParticleSystem* CCParticleSystem::create(const char* plistFile)
{
    return createAutoreleased(new CCParticleSystem(),
                              [&](CCParticleSystem* system) { return system->initWithFile(plistFile); });
}

CCParticleSystem* CCParticleSystem::createWithTotalParticles(unsigned int numberOfParticles)
{
    return createAutoreleased(new CCParticleSystem(), [&](CCParticleSystem* system) {
        return system->initWithTotalParticles(numberOfParticles);
    });
}

bool CCParticleSystem::init()
{
    return initWithTotalParticles(kDefaultParticles);
}

bool CCParticleSystem::initWithFile(const char* plistFile)
{
    if (!plistFile || !*plistFile)
    {
        CCLog("CCParticleSystem: no particle list name");
        return false;
    }
    // Kept so readTexture can label the decode budget with the full path.
    m_sPlistFilePath = CCFileUtils::sharedFileUtils()->fullPathForFilename(plistFile);
    CCDictionary* dictionary = CCDictionary::createWithContentsOfFileThreadSafe(m_sPlistFilePath.c_str());
    if (!dictionary)
    {
        CCLog("CCParticleSystem: can not read the particle list %s", plistFile);
        return false;
    }
    const std::string file(plistFile);
    const size_t slash = file.rfind('/');
    // The folder comes from the name as given, not the resolved path: "fx/fire.plist" gives "fx/",
    // "fire.plist" gives an empty folder.
    const std::string dirname = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    const bool ok = initWithDictionary(dictionary, dirname.c_str());
    // Released whether or not the settings were read, balancing its creation above.
    dictionary->release();
    return ok;
}

bool CCParticleSystem::initWithDictionary(CCDictionary* dictionary, const char* dirname)
{
    if (!dictionary)
    {
        CCLog("CCParticleSystem: no particle dictionary");
        return false;
    }
    // Read with atoi: a negative count would become a count near 2^32.
    const int maxParticles = intFor(dictionary, "maxParticles");
    if (maxParticles < 0)
    {
        CCLog("CCParticleSystem: refused \"maxParticles\" %d", maxParticles);
        return false;
    }
    // The pool is set up first because initWithTotalParticles resets the blend, emitter mode and
    // position type; the fields read below would otherwise be overwritten.
    if (!initWithTotalParticles(static_cast<unsigned int>(maxParticles)))
    {
        return false;
    }

    m_fAngle = floatFor(dictionary, "angle");
    m_fAngleVar = floatFor(dictionary, "angleVariance");
    m_fDuration = floatFor(dictionary, "duration");
    // Stored directly, not through setBlendFunc; once readTexture installs a texture,
    // updateBlendFunc may still replace a default blend with kAlphaBlend.
    m_tBlendFunc.src = static_cast<GLenum>(intFor(dictionary, "blendFuncSource"));
    m_tBlendFunc.dst = static_cast<GLenum>(intFor(dictionary, "blendFuncDestination"));
    m_tStartColor = colorFor(dictionary, "startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha");
    m_tStartColorVar = colorFor(dictionary, "startColorVarianceRed", "startColorVarianceGreen",
                                "startColorVarianceBlue", "startColorVarianceAlpha");
    m_tEndColor = colorFor(dictionary, "finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha");
    m_tEndColorVar = colorFor(dictionary, "finishColorVarianceRed", "finishColorVarianceGreen",
                              "finishColorVarianceBlue", "finishColorVarianceAlpha");
    m_fStartSize = floatFor(dictionary, "startParticleSize");
    m_fStartSizeVar = floatFor(dictionary, "startParticleSizeVariance");
    m_fEndSize = floatFor(dictionary, "finishParticleSize");
    m_fEndSizeVar = floatFor(dictionary, "finishParticleSizeVariance");
    const float x = floatFor(dictionary, "sourcePositionx");
    const float y = floatFor(dictionary, "sourcePositiony");
    // The list's source position becomes the node's position; m_tSourcePosition, the offset
    // particles are born at, is left as it was.
    setPosition(CCPoint(x, y));
    m_tPosVar.x = floatFor(dictionary, "sourcePositionVariancex");
    m_tPosVar.y = floatFor(dictionary, "sourcePositionVariancey");
    m_fStartSpin = floatFor(dictionary, "rotationStart");
    m_fStartSpinVar = floatFor(dictionary, "rotationStartVariance");
    m_fEndSpin = floatFor(dictionary, "rotationEnd");
    m_fEndSpinVar = floatFor(dictionary, "rotationEndVariance");

    // Only the block for the chosen mode is read; the other mode's fields keep their earlier
    // values.
    m_nEmitterMode = intFor(dictionary, "emitterType");
    if (m_nEmitterMode == kCCParticleModeGravity)
    {
        m_gravityMode.gravity.x = floatFor(dictionary, "gravityx");
        m_gravityMode.gravity.y = floatFor(dictionary, "gravityy");
        m_gravityMode.speed = floatFor(dictionary, "speed");
        m_gravityMode.speedVar = floatFor(dictionary, "speedVariance");
        m_gravityMode.radialAccel = floatFor(dictionary, "radialAcceleration");
        m_gravityMode.radialAccelVar = floatFor(dictionary, "radialAccelVariance");
        m_gravityMode.tangentialAccel = floatFor(dictionary, "tangentialAcceleration");
        m_gravityMode.tangentialAccelVar = floatFor(dictionary, "tangentialAccelVariance");
        m_gravityMode.rotationIsDir = boolFor(dictionary, "rotationIsDir");
    }
    else if (m_nEmitterMode == kCCParticleModeRadius)
    {
        // The list's maximum radius is where particles start and its minimum where they end; the
        // list gives no variance for the end radius.
        m_radiusMode.startRadius = floatFor(dictionary, "maxRadius");
        m_radiusMode.startRadiusVar = floatFor(dictionary, "maxRadiusVariance");
        m_radiusMode.endRadius = floatFor(dictionary, "minRadius");
        m_radiusMode.endRadiusVar = 0;
        m_radiusMode.rotatePerSecond = floatFor(dictionary, "rotatePerSecond");
        m_radiusMode.rotatePerSecondVar = floatFor(dictionary, "rotatePerSecondVariance");
    }
    else
    {
        CCLog("CCParticleSystem: refused \"emitterType\" %d: only 0 and 1 exist", m_nEmitterMode);
        return false;
    }

    m_fLife = floatFor(dictionary, "particleLifespan");
    m_fLifeVar = floatFor(dictionary, "particleLifespanVariance");
    // Spreads the whole pool over one average life: 250 particles living 4 seconds gives 62.5 per
    // second.
    m_fEmissionRate = m_uTotalParticles / m_fLife;

    // A batched system draws with the batch's texture.
    if (m_pBatchNode)
    {
        return true;
    }
    // Cleared here; updateBlendFunc sets it again if readTexture installs a premultiplied texture
    // while the blend is still the default.
    m_bOpacityModifyRGB = false;
    return readTexture(dictionary, dirname ? dirname : "");
}

bool CCParticleSystem::readTexture(CCDictionary* dictionary, const char* dirname)
{
    // A list is a document: its picture, embedded or not, counts against its budget, or
    // against that of the layout it is read for.
    CCDecodeBudget::Scope budget(m_sPlistFilePath.empty() ? std::string("a particle list") : m_sPlistFilePath);
    const std::string name = textureNameBeside(dictionary->valueForKey("textureFileName")->getCString(), dirname);
    if (!name.empty())
    {
        CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
        // A missing file falls back to the embedded image without a message box.
        const bool notify = fileUtils->isPopupNotify();
        fileUtils->setPopupNotify(false);
        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(name.c_str());
        fileUtils->setPopupNotify(notify);
        if (texture)
        {
            setTexture(texture);
            return true;
        }
    }
    const CCString* data = dictionary->valueForKey("textureImageData");
    // With neither a loadable file nor embedded data the list still succeeds, and the texture
    // stays as it was.
    if (data->length() == 0)
    {
        return true;
    }
    // The resolved texture name doubles as the cache key for the embedded picture.
    return readEmbeddedImage(data->getCString(), name);
}

bool CCParticleSystem::readEmbeddedImage(const std::string& base64Text, const std::string& key)
{
    // The texture cache keeps the first picture under a name: lists of that name (many
    // emitters of one list, above all) take it without decoding theirs again.
    if (CCTexture2D* cached = CCTextureCache::sharedTextureCache()->textureForKey(key.c_str()))
    {
        setTexture(cached);
        return true;
    }
    // Decoding runs base64, then inflation, then image decoding; each output is owned by a
    // ByteBuffer at once, so every early return frees it.
    unsigned char* decodedBytes = nullptr;
    const int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(base64Text.data()),
                                           static_cast<unsigned int>(base64Text.size()), &decodedBytes);
    ByteBuffer decoded(decodedBytes);
    if (decodedLength <= 0 || !decoded)
    {
        CCLog("CCParticleSystem: \"textureImageData\" is not base64");
        return false;
    }
    unsigned char* inflatedBytes = nullptr;
    const int inflatedLength =
        ZipUtils::ccInflateMemory(decoded.get(), static_cast<unsigned int>(decodedLength), &inflatedBytes);
    ByteBuffer inflated(inflatedBytes);
    // The inflater and the image decoder log what they refused.
    if (inflatedLength <= 0 || !inflated)
    {
        return false;
    }
    CCImage* image = new CCImage();
    const bool decodedImage = image->initWithImageData(inflated.get(), inflatedLength, CCImage::kFmtUnKnown, 0, 0, 8);
    if (!decodedImage)
    {
        image->release();
        return false;
    }
    // The image is needed only to build the texture and is released once the cache holds it under
    // key, so later lists with that name take the lookup above.
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addUIImage(image, key.c_str());
    image->release();
    setTexture(texture);
    return true;
}

bool CCParticleSystem::totalParticlesAllowed(const char* operation, unsigned int count)
{
    // Shared by initWithTotalParticles and setTotalParticles. Example: a system batched with 200
    // records accepts 200 and refuses 150 or 300.
    if (count > kMaxParticles)
    {
        CCLog("CCParticleSystem::%s: refused %u particles: at most %u", operation, count, kMaxParticles);
        return false;
    }
    // The batch gave this system a fixed range of its atlas.
    if (m_pBatchNode && count != m_uTotalParticles)
    {
        CCLog("CCParticleSystem::%s: refused %u particles while batched with %u", operation, count,
              m_uTotalParticles);
        return false;
    }
    return true;
}

bool CCParticleSystem::initWithTotalParticles(unsigned int numberOfParticles)
{
    if (!totalParticlesAllowed("initWithTotalParticles", numberOfParticles))
    {
        return false;
    }
    // At least one record is requested so a count of 0 still gets a non-null block; calloc of zero
    // bytes may return null, which would read as no memory. calloc also zeroes every record.
    tCCParticle* particles =
        static_cast<tCCParticle*>(calloc(numberOfParticles ? numberOfParticles : 1, sizeof(tCCParticle)));
    if (!particles)
    {
        CCLog("CCParticleSystem: no memory for %u particles", numberOfParticles);
        return false;
    }
    // The old block is freed only after the new one exists, so a failed allocation leaves the
    // system as it was; the new size also caps later setTotalParticles calls.
    free(m_pParticles);
    m_pParticles = particles;
    m_uTotalParticles = numberOfParticles;
    m_uAllocatedParticles = numberOfParticles;
    // The records are wiped: none is live any more.
    m_uParticleCount = 0;
    m_uUpdateIndex = 0;
    if (m_pBatchNode)
    {
        // Each record takes the atlas slot of its own index within the batch's range, and every
        // slot is disabled since no particle is live.
        for (unsigned int i = 0; i < m_uTotalParticles; ++i)
        {
            m_pParticles[i].atlasIndex = i;
            m_pBatchNode->disableParticle(m_uAtlasIndex + i);
        }
    }
    // Every initialisation returns to these defaults, so callers such as initWithDictionary and
    // the presets set their own values afterwards.
    m_bActive = true;
    m_tBlendFunc = kDefaultBlend;
    m_ePositionType = kCCPositionTypeFree;
    m_nEmitterMode = kCCParticleModeGravity;
    m_bAutoRemoveOnFinish = false;
    m_bSystemTransformDirty = false;
    // After the actions of the same frame.
    scheduleUpdateWithPriority(1);
    return true;
}

bool CCParticleSystem::addParticle()
{
    // Live particles fill records 0 to m_uParticleCount - 1, so the new one takes the first free
    // record.
    if (isFull())
    {
        return false;
    }
    initParticle(&m_pParticles[m_uParticleCount]);
    ++m_uParticleCount;
    return true;
}

bool CCParticleSystem::isFull()
{
    return m_uParticleCount >= m_uTotalParticles;
}

void CCParticleSystem::initParticle(tCCParticle* particle)
{
    if (!particle)
    {
        return;
    }
    // The draws happen in this order; replays of saved effects depend on it.
    const float life = varied(m_fLife, m_fLifeVar);
    particle->lifeLeft = life > 0.0f ? life : 0.0f;
    particle->position.x = varied(m_tSourcePosition.x, m_tPosVar.x);
    particle->position.y = varied(m_tSourcePosition.y, m_tPosVar.y);

    const ccColor4F start = variedColor(m_tStartColor, m_tStartColorVar);
    const ccColor4F end = variedColor(m_tEndColor, m_tEndColorVar);
    particle->color = start;
    particle->colorStep.r = perSecond(end.r - start.r, particle->lifeLeft);
    particle->colorStep.g = perSecond(end.g - start.g, particle->lifeLeft);
    particle->colorStep.b = perSecond(end.b - start.b, particle->lifeLeft);
    particle->colorStep.a = perSecond(end.a - start.a, particle->lifeLeft);

    float startSize = varied(m_fStartSize, m_fStartSizeVar);
    startSize = startSize < 0.0f ? 0.0f : startSize;
    particle->size = startSize;
    // The sentinel is compared with the base end size; when they match no end size is drawn, so
    // every later draw for this particle shifts by one value.
    if (m_fEndSize == kCCParticleStartSizeEqualToEndSize)
    {
        particle->sizeStep = 0;
    }
    else
    {
        float endSize = varied(m_fEndSize, m_fEndSizeVar);
        endSize = endSize < 0.0f ? 0.0f : endSize;
        particle->sizeStep = perSecond(endSize - startSize, particle->lifeLeft);
    }

    const float startSpin = varied(m_fStartSpin, m_fStartSpinVar);
    const float endSpin = varied(m_fEndSpin, m_fEndSpinVar);
    particle->rotation = startSpin;
    particle->rotationStep = perSecond(endSpin - startSpin, particle->lifeLeft);

    if (m_ePositionType == kCCPositionTypeFree)
    {
        // Records where the emitter sat at birth, for update to subtract from the current origin;
        // grouped systems leave it as it was and update never reads it then.
        particle->emitOrigin = convertToWorldSpace(CCPoint(0, 0));
    }
    else if (m_ePositionType == kCCPositionTypeRelative)
    {
        particle->emitOrigin = m_obPosition;
    }

    const float direction = varied(m_fAngle, m_fAngleVar) * kDegreesToRadians;
    if (m_nEmitterMode == kCCParticleModeGravity)
    {
        const float speed = varied(m_gravityMode.speed, m_gravityMode.speedVar);
        particle->velocity = CCPoint(cosf(direction) * speed, sinf(direction) * speed);
        particle->radialAccel = varied(m_gravityMode.radialAccel, m_gravityMode.radialAccelVar);
        particle->tangentialAccel = varied(m_gravityMode.tangentialAccel, m_gravityMode.tangentialAccelVar);
        if (m_gravityMode.rotationIsDir)
        {
            // Replaces the drawn start spin, whose draws are still consumed: velocity (0, 60)
            // gives -90 degrees. rotationStep still applies during update.
            particle->rotation = -kRadiansToDegrees * atan2f(particle->velocity.y, particle->velocity.x);
        }
        return;
    }
    const float startRadius = varied(m_radiusMode.startRadius, m_radiusMode.startRadiusVar);
    // Unlike the end size, the end radius is always drawn, even when the sentinel makes its step
    // 0.
    const float endRadius = varied(m_radiusMode.endRadius, m_radiusMode.endRadiusVar);
    particle->orbitRadius = startRadius;
    particle->orbitRadiusStep = m_radiusMode.endRadius == kCCParticleStartRadiusEqualToEndRadius
                                    ? 0.0f
                                    : perSecond(endRadius - startRadius, particle->lifeLeft);
    particle->orbitAngle = direction;
    // Stored in radians per second, like orbitAngle.
    particle->orbitSpeed = varied(m_radiusMode.rotatePerSecond, m_radiusMode.rotatePerSecondVar) * kDegreesToRadians;
}

void CCParticleSystem::stopSystem()
{
    m_bActive = false;
    // Live particles keep ageing until they die; the accumulator is emptied so a later resetSystem
    // does not start with a backlog of births.
    m_fElapsedTime = m_fDuration;
    m_fEmitAccumulator = 0;
}

void CCParticleSystem::resetSystem()
{
    m_bActive = true;
    m_fElapsedTime = 0;
    // Zeroes every live particle's life so the next update with a non-negative dt retires them
    // all; the loop borrows m_uUpdateIndex, which update resets.
    for (m_uUpdateIndex = 0; m_uUpdateIndex < m_uParticleCount; ++m_uUpdateIndex)
    {
        m_pParticles[m_uUpdateIndex].lifeLeft = 0;
    }
}

void CCParticleSystem::update(float dt)
{
    if (m_bActive && m_fEmissionRate != 0)
    {
        // rate is seconds between births. Example: 62.5 per second gives 0.016; with dt 0.05 the
        // loop emits three particles and carries 0.002.
        const float rate = 1.0f / m_fEmissionRate;
        // Time spent full is not banked, so a pool that frees up does not refill in one burst.
        if (m_uParticleCount < m_uTotalParticles)
        {
            m_fEmitAccumulator += dt;
        }
        while (m_uParticleCount < m_uTotalParticles && m_fEmitAccumulator > rate)
        {
            addParticle();
            m_fEmitAccumulator -= rate;
        }
        m_fElapsedTime += dt;
        // The infinity sentinel never stops; any other duration stops emission once elapsed time
        // passes it, and elapsed time only grows while emitting.
        if (m_fDuration != kCCParticleDurationInfinity && m_fDuration < m_fElapsedTime)
        {
            stopSystem();
        }
    }

    m_uUpdateIndex = 0;
    // Found the same way as emitOrigin, so their difference is how far the emitter has moved since
    // a particle's birth.
    CCPoint currentOrigin(0, 0);
    if (m_ePositionType == kCCPositionTypeFree)
    {
        currentOrigin = convertToWorldSpace(CCPoint(0, 0));
    }
    else if (m_ePositionType == kCCPositionTypeRelative)
    {
        currentOrigin = m_obPosition;
    }

    // A hidden system neither ages nor retires its particles, though emission above still fills
    // the pool.
    if (m_bVisible)
    {
        while (m_uUpdateIndex < m_uParticleCount)
        {
            tCCParticle* p = &m_pParticles[m_uUpdateIndex];
            p->lifeLeft -= dt;
            // The negated test also retires a NaN life. Retiring moves the last live record into
            // this index, so the index is not advanced and the moved particle is stepped in this
            // same pass.
            if (!(p->lifeLeft > 0))
            {
                if (!retireParticle(m_uUpdateIndex))
                {
                    // false means the system may already be destroyed, so no member may be
                    // touched.
                    return;
                }
                continue;
            }
            if (m_nEmitterMode == kCCParticleModeGravity)
            {
                CCPoint radial(0, 0);
                // Radial and tangential accelerations follow the unit vector from the emitter:
                // position (3, 4) gives radial (0.6, 0.8) and tangential (-0.8, 0.6). At exactly
                // (0, 0) both stay zero and no division by zero occurs.
                if (p->position.x != 0 || p->position.y != 0)
                {
                    const float length = sqrtf(p->position.x * p->position.x + p->position.y * p->position.y);
                    radial = CCPoint(p->position.x / length, p->position.y / length);
                }
                const CCPoint tangential(-radial.y, radial.x);
                const float ax = radial.x * p->radialAccel + tangential.x * p->tangentialAccel + m_gravityMode.gravity.x;
                const float ay = radial.y * p->radialAccel + tangential.y * p->tangentialAccel + m_gravityMode.gravity.y;
                p->velocity.x += ax * dt;
                p->velocity.y += ay * dt;
                p->position.x += p->velocity.x * dt;
                p->position.y += p->velocity.y * dt;
            }
            else
            {
                p->orbitAngle += p->orbitSpeed * dt;
                p->orbitRadius += p->orbitRadiusStep * dt;
                p->position.x = -cosf(p->orbitAngle) * p->orbitRadius;
                p->position.y = -sinf(p->orbitAngle) * p->orbitRadius;
            }
            // Colours are not clamped here; start and end were clamped at birth and the steps move
            // linearly between them.
            p->color.r += p->colorStep.r * dt;
            p->color.g += p->colorStep.g * dt;
            p->color.b += p->colorStep.b * dt;
            p->color.a += p->colorStep.a * dt;
            const float size = p->size + p->sizeStep * dt;
            p->size = size > 0.0f ? size : 0.0f;
            p->rotation += p->rotationStep * dt;

            CCPoint drawAt = p->position;
            if (m_ePositionType != kCCPositionTypeGrouped)
            {
                // Example: a particle at x 10, born with the emitter at (100, 0) and drawn after
                // it moved to (150, 0), is drawn at -40, so it stays where it was born.
                drawAt.x = p->position.x - (currentOrigin.x - p->emitOrigin.x);
                drawAt.y = p->position.y - (currentOrigin.y - p->emitOrigin.y);
            }
            if (m_pBatchNode)
            {
                drawAt.x += m_obPosition.x;
                drawAt.y += m_obPosition.y;
            }
            updateQuadWithParticle(p, drawAt);
            ++m_uUpdateIndex;
        }
        // Cleared only after a visible pass, so a scale or rotation made while hidden stays
        // marked.
        m_bSystemTransformDirty = false;
    }
    if (!m_pBatchNode)
    {
        postStep();
    }
}

bool CCParticleSystem::retireParticle(unsigned int index)
{
    // The caller passes a live index, so m_uParticleCount is at least 1 here.
    const unsigned int last = m_uParticleCount - 1;
    const unsigned int deadAtlasIndex = m_pParticles[index].atlasIndex;
    if (index != last)
    {
        // Moving the last live record into the gap keeps the live records packed at the front.
        m_pParticles[index] = m_pParticles[last];
    }
    if (m_pBatchNode)
    {
        m_pBatchNode->disableParticle(m_uAtlasIndex + deadAtlasIndex);
        // The moved particle keeps its own atlas slot and the record past the live range takes the
        // dead slot, so records keep distinct slots. Example: retiring index 2 on slot 2 with last
        // index 5 on slot 5 leaves index 2 on slot 5 and record 5 on the disabled slot 2.
        m_pParticles[last].atlasIndex = deadAtlasIndex;
    }
    --m_uParticleCount;
    // Removal happens only when the last live particle dies with m_bAutoRemoveOnFinish set, which
    // initWithTotalParticles clears.
    if (m_uParticleCount == 0 && m_bAutoRemoveOnFinish)
    {
        unscheduleUpdate();
        // The parent may hold the last reference: nothing may touch this system afterwards.
        if (CCNode* parent = m_pParent)
        {
            parent->removeChild(this, true);
        }
        return false;
    }
    return true;
}

void CCParticleSystem::updateWithNoTime()
{
    // A zero step refreshes every quad without ageing, but a particle whose life is already 0,
    // such as after resetSystem, is still retired.
    update(0.0f);
}

// Hooks left empty here: this one receives each stepped particle with its draw position, and
// postStep runs after an unbatched update.
void CCParticleSystem::updateQuadWithParticle(tCCParticle*, const CCPoint&)
{
}

void CCParticleSystem::postStep()
{
}

void CCParticleSystem::setScale(float s)
{
    // Marks the transform dirty; update clears the flag after its next visible pass.
    m_bSystemTransformDirty = true;
    CCNode::setScale(s);
}

void CCParticleSystem::setScaleX(float newScaleX)
{
    m_bSystemTransformDirty = true;
    CCNode::setScaleX(newScaleX);
}

void CCParticleSystem::setScaleY(float newScaleY)
{
    m_bSystemTransformDirty = true;
    CCNode::setScaleY(newScaleY);
}

void CCParticleSystem::setRotation(float newRotation)
{
    m_bSystemTransformDirty = true;
    CCNode::setRotation(newRotation);
}

bool CCParticleSystem::batchNodeAllowed(CCParticleBatchNode* batchNode)
{
    // dynamic_cast gives null when the parent is not a batch, so a null batch is accepted only
    // then, and a batch only when it is the parent.
    if (batchNode == dynamic_cast<CCParticleBatchNode*>(m_pParent))
    {
        return true;
    }
    CCLog("CCParticleSystem::setBatchNode: refused: %s", batchNode ? "the batch is not the parent" : "the parent is a batch");
    return false;
}

void CCParticleSystem::setBatchNode(CCParticleBatchNode* batchNode)
{
    // The same batch again is a no-op; a refused batch leaves the old one in place.
    if (m_pBatchNode == batchNode || !batchNodeAllowed(batchNode))
    {
        return;
    }
    m_pBatchNode = batchNode;
    if (!batchNode)
    {
        return;
    }
    // Slots are renumbered 0 to m_uTotalParticles - 1 from m_uAtlasIndex; leaving a batch keeps
    // the old numbers.
    for (unsigned int i = 0; i < m_uTotalParticles; ++i)
    {
        m_pParticles[i].atlasIndex = i;
    }
}

void CCParticleSystem::setTotalParticles(unsigned int totalParticles)
{
    if (!totalParticlesAllowed("setTotalParticles", totalParticles))
    {
        return;
    }
    // The pool can shrink and grow back but never past the allocated records: with 250 allocated,
    // 100 then 250 pass and 300 is refused. Setting it below the live count retires nobody; births
    // just wait for deaths.
    if (totalParticles > m_uAllocatedParticles)
    {
        CCLog("CCParticleSystem::setTotalParticles: refused %u particles: %u records allocated", totalParticles,
              m_uAllocatedParticles);
        return;
    }
    m_uTotalParticles = totalParticles;
}

void CCParticleSystem::setTexture(CCTexture2D* texture)
{
    if (m_pTexture == texture)
    {
        return;
    }
    ccReplaceRetained(m_pTexture, texture);
    updateBlendFunc();
}

void CCParticleSystem::setBlendFunc(ccBlendFunc blendFunc)
{
    if (sameBlend(m_tBlendFunc, blendFunc))
    {
        return;
    }
    m_tBlendFunc = blendFunc;
    updateBlendFunc();
}

void CCParticleSystem::updateBlendFunc()
{
    if (!m_pTexture)
    {
        return;
    }
    // Only kDefaultBlend is adjusted: a premultiplied texture keeps it and lets opacity modify
    // RGB, any other texture switches it to kAlphaBlend. Other blends stay as they are with the
    // flag false, so after the switch later calls keep kAlphaBlend.
    m_bOpacityModifyRGB = false;
    if (!sameBlend(m_tBlendFunc, kDefaultBlend))
    {
        return;
    }
    if (m_pTexture->hasPremultipliedAlpha())
    {
        m_bOpacityModifyRGB = true;
    }
    else
    {
        m_tBlendFunc = kAlphaBlend;
    }
}

bool CCParticleSystem::isBlendAdditive()
{
    return sameBlend(m_tBlendFunc, kAdditiveBlend);
}

void CCParticleSystem::setBlendAdditive(bool additive)
{
    // Set directly without updateBlendFunc, so m_bOpacityModifyRGB keeps its value. Turning
    // additive off picks kAlphaBlend for a straight-alpha texture and kDefaultBlend otherwise,
    // including with no texture.
    if (additive)
    {
        m_tBlendFunc = kAdditiveBlend;
    }
    else if (m_pTexture && !m_pTexture->hasPremultipliedAlpha())
    {
        m_tBlendFunc = kAlphaBlend;
    }
    else
    {
        m_tBlendFunc = kDefaultBlend;
    }
}

NS_CC_END
