#ifndef LANTERN_CCTEXTURECACHE_H
#define LANTERN_CCTEXTURECACHE_H

// The process-wide store of loaded textures, keyed by full path in its one spelling: every
// image file is loaded once and shared. Loads synchronously, or asynchronously through a
// loader thread that decodes while the main thread draws and hands back one texture per frame.

#include <memory>

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCDictionary;
class CCImage;
class CCScheduler;
class CCTexture2D;
class CCTextureAsyncLoader;
struct _ImageInfo;

class CC_DLL CCTextureCache : public CCObject
{
public:
    CCTextureCache();
    CCTextureCache(const CCTextureCache&) = delete;
    CCTextureCache& operator=(const CCTextureCache&) = delete;
    // Stops the loader; requests it had not delivered are dropped.
    ~CCTextureCache() override;

    static CCTextureCache* sharedTextureCache();
    // Drops pending asynchronous requests and releases the shared cache.
    static void purgeSharedTextureCache();

    // The cached texture of the file, loading it first when needed; owned by the cache
    // (a caller that keeps it retains it). Null when it can not be loaded.
    CCTexture2D* addImage(const char* path);
    // Loads the file on the loader thread; the texture arrives at most one per frame,
    // then the selector is called on the target (both may be null). A cached file is
    // answered at once.
    void addImageAsync(const char* path, CCObject* target, SEL_CallFuncO selector);
    // The per-frame delivery step, scheduled while requests are pending.
    void addImageAsyncCallBack(float dt);
    // Cached under the path as given, in its one spelling (CCPathNormalizer).
    CCTexture2D* addPVRImage(const char* path);
    // ETC files are not supported on this platform: null unless cached.
    CCTexture2D* addETCImage(const char* path);
    // With a key: cached under it and autoreleased. Without: a new texture every call,
    // with one reference owned by the caller.
    CCTexture2D* addUIImage(CCImage* image, const char* key);

    CCTexture2D* textureForKey(const char* key);
    void removeTexture(CCTexture2D* texture);
    void removeTextureForKey(const char* textureKeyName);
    void removeAllTextures();
    // Removes the textures that only the cache holds.
    void removeUnusedTextures();
    // GL textures are not lost on this platform: nothing to reload.
    void reloadAllTextures();
    void dumpCachedTextureInfo();

    // Asynchronous requests made and not yet delivered or dropped.
    int GetAsyncCount() { return m_nAsyncRefCount; }
    // Blocks until the loader has no request waiting or decoding, at most the given
    // seconds; true when it is idle. For tests and tools: the engine never waits.
    bool waitForAsyncDecodes(float seconds);

private:
    // Releases what a request holds on the main thread.
    static void releaseRequest(_ImageInfo& info);
    void finishAsyncRequest();
    // A texture read by a file reader of CCTexture2D, cached under the path as given (normalised).
    CCTexture2D* addFileTexture(const char* path, bool (CCTexture2D::*initWithFile)(const char*));
    // On the director's current scheduler (moving there if the director was replaced).
    void scheduleDelivery();
    void unscheduleDelivery();

    CCDictionary* m_pTextures;
    std::unique_ptr<CCTextureAsyncLoader> m_pLoader;
    int m_nAsyncRefCount;
    // Retained while the delivery step is scheduled on it.
    CCScheduler* m_pDeliveryScheduler;
};

NS_CC_END

#endif
