/*
 * Returns the shared built-in particle texture. It looks the texture up in the texture cache by
 * key; on a miss, it decodes the embedded PNG into an image, adds that image to the cache under
 * the key, and releases the local image on every path.
 */
#include "particle_nodes/CCParticleDefaultTexture.h"

#include "platform/CCCommon.h"
#include "platform/CCImage.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

NS_CC_BEGIN

const char* const kParticleDefaultTextureKey = "__firePngData";

CCTexture2D* getDefaultTexture()
{
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    if (CCTexture2D* cached = cache->textureForKey(kParticleDefaultTextureKey))
    {
        return cached;
    }
    CCImage* image = new CCImage();
    CCTexture2D* texture = nullptr;
    // The decoder takes a writable pointer but only reads.
    if (image->initWithImageData(const_cast<unsigned char*>(kParticleDefaultTexturePng),
                                 static_cast<int>(kParticleDefaultTexturePngLength), CCImage::kFmtPng, 0, 0, 8))
    {
        texture = cache->addUIImage(image, kParticleDefaultTextureKey);
    }
    else
    {
        CCLog("CCParticleSystem: the built-in particle image can not be decoded");
    }
    image->release();
    return texture;
}

NS_CC_END
