/*
 * Keeps one shared dictionary that maps path keys to textures. It fills the dictionary in two
 * ways: synchronously, decoding the file on the calling thread, or through an async loader created
 * on first use, whose finished decodes a scheduled per-frame step turns into textures. Plain
 * images are keyed by their resolved full path, while PVR and ETC files go through a shared
 * file-reader path keyed by the normalised path as given. Each pending async request retains its
 * target and image and raises a counter; delivering or dropping it releases both and counts down,
 * and the step is unscheduled when the counter reaches zero.
 */
#include "textures/CCTextureCache.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "platform/CCPathNormalizer.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAsyncLoader.h"

NS_CC_BEGIN

namespace {

// Created by the first sharedTextureCache call and cleared by purgeSharedTextureCache before the
// release, so a later call builds a fresh cache.
CCTextureCache* s_sharedTextureCache = nullptr;

// Pairs an extension fragment with the decoder format handed to CCImage.
struct ExtensionFormat
{
    const char* text;
    CCImage::EImageFormat format;
};

// Tested in order against the lower-cased path; ".tif" also covers ".tiff".
const ExtensionFormat kImageExtensions[] = {
    {".png", CCImage::kFmtPng}, {".jpg", CCImage::kFmtJpg},   {".jpeg", CCImage::kFmtJpg},
    {".tif", CCImage::kFmtTiff}, {".webp", CCImage::kFmtWebp},
};

// Lower-cases byte by byte through unsigned char, since std::tolower on a negative char is
// undefined; for example "Hero.PNG" becomes "hero.png".
std::string lowerCased(const std::string& text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// Returns the first table entry found anywhere in the path, not only at its end: "photo.tiff"
// matches ".tif" and yields kFmtTiff, and a path with none of the fragments yields kFmtUnKnown.
CCImage::EImageFormat imageFormatForLowerPath(const std::string& lowerPath)
{
    for (const ExtensionFormat& entry : kImageExtensions)
    {
        if (contains(lowerPath, entry.text))
        {
            return entry.format;
        }
    }
    return CCImage::kFmtUnKnown;
}

std::string fullPathOf(const char* path)
{
    return CCFileUtils::sharedFileUtils()->fullPathForFilename(path);
}

}

// The dictionary is owned through one reference that the destructor releases; the loader stays
// empty until the first asynchronous request.
CCTextureCache::CCTextureCache()
    : m_pTextures(new CCDictionary())
    , m_nAsyncRefCount(0)
    , m_pDeliveryScheduler(nullptr)
{
}

CCTextureCache::~CCTextureCache()
{
    // stop hands back the requests the loader still held, so their retained target and image are
    // released here on the main thread.
    if (m_pLoader)
    {
        for (std::unique_ptr<_ImageInfo>& info : m_pLoader->stop())
        {
            releaseRequest(*info);
        }
    }
    CC_SAFE_RELEASE(m_pDeliveryScheduler);
    m_pTextures->release();
}

CCTextureCache* CCTextureCache::sharedTextureCache()
{
    if (!s_sharedTextureCache)
    {
        s_sharedTextureCache = new CCTextureCache();
    }
    return s_sharedTextureCache;
}

void CCTextureCache::purgeSharedTextureCache()
{
    CCTextureCache* cache = s_sharedTextureCache;
    if (!cache)
    {
        return;
    }
    s_sharedTextureCache = nullptr;
    // The scheduler holds the cache while deliveries are pending; those are dropped.
    cache->unscheduleDelivery();
    cache->release();
}

CCTexture2D* CCTextureCache::addImage(const char* path)
{
    if (!path)
    {
        CCLog("CCTextureCache: no image name");
        return nullptr;
    }
    // Cache lookups use the resolved full path, so two spellings that resolve to one file share a
    // texture; an empty result returns null without touching the cache.
    const std::string fullPath = fullPathOf(path);
    if (fullPath.empty())
    {
        return nullptr;
    }
    CCTexture2D* texture = static_cast<CCTexture2D*>(m_pTextures->objectForKey(fullPath));
    if (texture)
    {
        return texture;
    }

    // Compressed formats are chosen by a fragment anywhere in the lower-cased path, before the
    // decodable image types, and use their own caching key.
    const std::string lowerPath = lowerCased(fullPath);
    if (contains(lowerPath, ".pvr"))
    {
        return addPVRImage(fullPath.c_str());
    }
    if (contains(lowerPath, ".pkm"))
    {
        return addETCImage(fullPath.c_str());
    }
    CCImage* image = new CCImage();
    if (image->initWithImageFile(fullPath.c_str(), imageFormatForLowerPath(lowerPath)))
    {
        texture = new CCTexture2D();
        if (texture->initWithImage(image))
        {
            // The dictionary retains the texture, so dropping the creation reference leaves the
            // cache as sole owner; the caller gets a pointer that stays valid while the texture is
            // cached.
            m_pTextures->setObject(texture, fullPath);
            texture->release();
        }
        else
        {
            CCLog("CCTextureCache: can not make a texture of %s", fullPath.c_str());
            texture->release();
            texture = nullptr;
        }
    }
    image->release();
    return texture;
}

CCTexture2D* CCTextureCache::addPVRImage(const char* path)
{
    return addFileTexture(path, &CCTexture2D::initWithPVRFile);
}

CCTexture2D* CCTextureCache::addETCImage(const char* path)
{
    return addFileTexture(path, &CCTexture2D::initWithETCFile);
}

CCTexture2D* CCTextureCache::addFileTexture(const char* path, bool (CCTexture2D::*initWithFile)(const char*))
{
    if (!path)
    {
        CCLog("CCTextureCache: no texture file name");
        return nullptr;
    }
    // Cached under the path as given, not its full path, though in its one spelling.
    const std::string key = CCPathNormalizer::normalized(path);
    CCTexture2D* texture = static_cast<CCTexture2D*>(m_pTextures->objectForKey(key));
    if (texture)
    {
        return texture;
    }
    texture = new CCTexture2D();
    // The reader is called through the member pointer with the full path, while the key stays the
    // normalised given path; on failure nothing is cached and the fresh texture is freed.
    if (!(texture->*initWithFile)(fullPathOf(path).c_str()))
    {
        texture->release();
        return nullptr;
    }
    m_pTextures->setObject(texture, key);
    texture->autorelease();
    return texture;
}

CCTexture2D* CCTextureCache::addUIImage(CCImage* image, const char* key)
{
    if (!image)
    {
        CCLog("CCTextureCache: no image to add");
        return nullptr;
    }
    std::string fullKey;
    if (key)
    {
        // The key is resolved like a file path, so textureForKey and removeTextureForKey find it
        // through the same lookup.
        fullKey = fullPathOf(key);
        CCTexture2D* cached = static_cast<CCTexture2D*>(m_pTextures->objectForKey(fullKey));
        if (cached)
        {
            return cached;
        }
    }
    CCTexture2D* texture = new CCTexture2D();
    if (!texture->initWithImage(image))
    {
        // Nothing is kept under the key: a later call with a usable image makes the texture.
        CCLog("CCTextureCache: no texture could be made of the image for %s", key ? key : "(no key)");
        texture->release();
        return nullptr;
    }
    if (!key)
    {
        return texture;
    }
    m_pTextures->setObject(texture, fullKey);
    texture->autorelease();
    return texture;
}

void CCTextureCache::addImageAsync(const char* path, CCObject* target, SEL_CallFuncO selector)
{
    if (!path)
    {
        CCLog("CCTextureCache: no image name");
        return;
    }
    const std::string fullPath = fullPathOf(path);
    if (fullPath.empty())
    {
        return;
    }
    CCTexture2D* texture = static_cast<CCTexture2D*>(m_pTextures->objectForKey(fullPath));
    if (texture)
    {
        if (target && selector)
        {
            (target->*selector)(texture);
        }
        return;
    }

    // Created on the first request and kept for the cache's lifetime; later requests reuse the
    // same loader thread.
    if (!m_pLoader)
    {
        m_pLoader.reset(new CCTextureAsyncLoader());
    }
    scheduleDelivery();
    // Each request counts one until addImageAsyncCallBack delivers or drops it; the target is
    // retained so it outlives the decode, and releaseRequest balances that retain.
    ++m_nAsyncRefCount;
    CC_SAFE_RETAIN(target);

    std::unique_ptr<_ImageInfo> info(new _ImageInfo());
    info->asyncStruct.filename = fullPath;
    info->asyncStruct.target = target;
    info->asyncStruct.selector = selector;
    info->image = new CCImage();
    m_pLoader->addRequest(std::move(info));
}

void CCTextureCache::addImageAsyncCallBack(float dt)
{
    CC_UNUSED_PARAM(dt);
    // Dropped requests are only counted off; at most one texture is made per frame.
    while (m_pLoader)
    {
        // takeResult returns null once no finished request waits, which ends this frame's step.
        std::unique_ptr<_ImageInfo> info = m_pLoader->takeResult();
        if (!info)
        {
            return;
        }
        const _AsyncStruct& request = info->asyncStruct;
        const bool decoded = info->decoded;
        if (decoded)
        {
            CCTexture2D* texture = new CCTexture2D();
            texture->initWithImage(info->image);
            // Keyed by the full path addImageAsync resolved, so a later addImage of the same file
            // finds it.
            m_pTextures->setObject(texture, request.filename);
            texture->autorelease();
            if (request.target && request.selector)
            {
                (request.target->*request.selector)(texture);
            }
        }
        else
        {
            CCLog("CCTextureCache: dropped the asynchronous load of %s", request.filename.c_str());
        }
        releaseRequest(*info);
        // Last: unscheduling may let the scheduler release this cache.
        finishAsyncRequest();
        // Example: the results dropped, dropped, decoded are all handled in one frame, while two
        // decoded results take two frames.
        if (decoded)
        {
            return;
        }
    }
}

void CCTextureCache::finishAsyncRequest()
{
    --m_nAsyncRefCount;
    if (m_nAsyncRefCount == 0)
    {
        unscheduleDelivery();
    }
}

void CCTextureCache::scheduleDelivery()
{
    CCScheduler* current = CCDirector::sharedDirector()->getScheduler();
    // On the same scheduler the step is already in place. Otherwise the old scheduler is left
    // first, so the step never runs on two schedulers, and the new one is retained; interval 0
    // runs the step every frame, unpaused.
    if (current == m_pDeliveryScheduler)
    {
        return;
    }
    unscheduleDelivery();
    current->retain();
    m_pDeliveryScheduler = current;
    current->scheduleSelector(schedule_selector(CCTextureCache::addImageAsyncCallBack), this, 0, false);
}

void CCTextureCache::unscheduleDelivery()
{
    // Cleared first: if unscheduling lets the scheduler release this cache, the destructor's
    // release of m_pDeliveryScheduler finds nothing to release a second time.
    CCScheduler* scheduler = m_pDeliveryScheduler;
    if (!scheduler)
    {
        return;
    }
    m_pDeliveryScheduler = nullptr;
    scheduler->unscheduleSelector(schedule_selector(CCTextureCache::addImageAsyncCallBack), this);
    scheduler->release();
}

void CCTextureCache::releaseRequest(_ImageInfo& info)
{
    // Pointers are nulled after release, so a second call on the same request does nothing.
    CC_SAFE_RELEASE(info.asyncStruct.target);
    info.asyncStruct.target = nullptr;
    CC_SAFE_RELEASE(info.image);
    info.image = nullptr;
}

bool CCTextureCache::waitForAsyncDecodes(float seconds)
{
    if (!m_pLoader)
    {
        return true;
    }
    // Seconds become whole milliseconds, truncated: 0.0025 waits at most 2 ms. With no loader, no
    // request was ever made and the cache counts as idle.
    return m_pLoader->waitUntilIdle(std::chrono::milliseconds(static_cast<long long>(seconds * 1000)));
}

CCTexture2D* CCTextureCache::textureForKey(const char* key)
{
    if (!key)
    {
        return nullptr;
    }
    return static_cast<CCTexture2D*>(m_pTextures->objectForKey(fullPathOf(key)));
}

void CCTextureCache::removeTexture(CCTexture2D* texture)
{
    if (!texture)
    {
        return;
    }
    // Every key that maps to the texture is removed, so a texture cached under several keys leaves
    // the cache entirely.
    CCArray* keys = m_pTextures->allKeysForObject(texture);
    m_pTextures->removeObjectsForKeys(keys);
}

void CCTextureCache::removeTextureForKey(const char* textureKeyName)
{
    if (!textureKeyName)
    {
        return;
    }
    m_pTextures->removeObjectForKey(fullPathOf(textureKeyName));
}

void CCTextureCache::removeAllTextures()
{
    m_pTextures->removeAllObjects();
}

void CCTextureCache::removeUnusedTextures()
{
    if (m_pTextures->count() == 0)
    {
        return;
    }
    // Keys are gathered first and removed after the walk, so the dictionary is not changed while
    // CCDICT_FOREACH iterates it.
    CCArray* unused = CCArray::create();
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pTextures, element)
    {
        // A retain count of 1 is the dictionary's own reference: no node or caller holds the
        // texture.
        if (element->getObject()->retainCount() == 1)
        {
            unused->addObject(CCString::create(element->getStrKey()));
        }
    }
    m_pTextures->removeObjectsForKeys(unused);
}

void CCTextureCache::reloadAllTextures()
{
}

void CCTextureCache::dumpCachedTextureInfo()
{
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pTextures, element)
    {
        CC_UNUSED_PARAM(element);
    }
}

NS_CC_END
