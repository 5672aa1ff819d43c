/*
 * Keeps a map from layout class names to loader objects, plus one lazily created shared map. Each
 * loader's reference count is balanced: registering a new name retains its loader once, and
 * purge(true) or the destructor releases it once. Callers use getCCNodeLoader to look up the
 * loader for a record's class name.
 */
#include "CCNodeLoaderLibrary.h"

#include "CCBFileLoader.h"
#include "CCControlButtonLoader.h"
#include "CCLabelBMFontLoader.h"
#include "CCLabelTTFLoader.h"
#include "CCLayerColorLoader.h"
#include "CCLayerGradientLoader.h"
#include "CCLayerLoader.h"
#include "CCMenuItemImageLoader.h"
#include "CCMenuLoader.h"
#include "CCNodeLoader.h"
#include "CCParticleSystemQuadLoader.h"
#include "CCScale9SpriteLoader.h"
#include "CCScrollViewLoader.h"
#include "CCSpriteLoader.h"

NS_CC_EXT_BEGIN

namespace {

// Null until the first sharedCCNodeLoaderLibrary call, and null again after
// purgeSharedCCNodeLoaderLibrary.
CCNodeLoaderLibrary* s_sharedLibrary = nullptr;

}

CCNodeLoaderLibrary::~CCNodeLoaderLibrary()
{
    // Releases the one reference each stored loader gained when it was registered.
    purge(true);
}

CCNodeLoaderLibrary* CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary()
{
    if (!s_sharedLibrary)
    {
        // Not autoreleased: the reference from new belongs to s_sharedLibrary until
        // purgeSharedCCNodeLoaderLibrary releases it.
        s_sharedLibrary = new CCNodeLoaderLibrary();
        s_sharedLibrary->registerDefaultCCNodeLoaders();
    }
    return s_sharedLibrary;
}

void CCNodeLoaderLibrary::purgeSharedCCNodeLoaderLibrary()
{
    // CC_SAFE_RELEASE does nothing on null. Resetting the pointer makes the next shared call build
    // and fill a fresh library.
    CC_SAFE_RELEASE(s_sharedLibrary);
    s_sharedLibrary = nullptr;
}

CCNodeLoaderLibrary* CCNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary()
{
    CCNodeLoaderLibrary* library = new CCNodeLoaderLibrary();
    // The caller receives an autoreleased library and must retain it to keep it beyond the current
    // pool.
    library->autorelease();
    library->registerDefaultCCNodeLoaders();
    return library;
}

void CCNodeLoaderLibrary::registerDefaultCCNodeLoaders()
{
    registerCCNodeLoader("CCNode", CCNodeLoader::loader());
    registerCCNodeLoader("CCLayer", CCLayerLoader::loader());
    registerCCNodeLoader("CCLayerColor", CCLayerColorLoader::loader());
    registerCCNodeLoader("CCLayerGradient", CCLayerGradientLoader::loader());
    registerCCNodeLoader("CCSprite", CCSpriteLoader::loader());
    registerCCNodeLoader("CCLabelBMFont", CCLabelBMFontLoader::loader());
    registerCCNodeLoader("CCLabelTTF", CCLabelTTFLoader::loader());
    registerCCNodeLoader("CCScale9Sprite", CCScale9SpriteLoader::loader());
    registerCCNodeLoader("CCScrollView", CCScrollViewLoader::loader());
    registerCCNodeLoader("CCBFile", CCBFileLoader::loader());
    registerCCNodeLoader("CCMenu", CCMenuLoader::loader());
    registerCCNodeLoader("CCMenuItemImage", CCMenuItemImageLoader::loader());
    registerCCNodeLoader("CCControlButton", CCControlButtonLoader::loader());
    registerCCNodeLoader("CCParticleSystemQuad", CCParticleSystemQuadLoader::loader());
}

void CCNodeLoaderLibrary::registerCCNodeLoader(const char* pClassName, CCNodeLoader* pCCNodeLoader)
{
    if (!pClassName || !pCCNodeLoader)
    {
        return;
    }
    // emplace leaves an existing entry untouched, so only a newly stored loader is retained. This
    // keeps exactly one library reference per map entry.
    if (m_loaders.emplace(pClassName, pCCNodeLoader).second)
    {
        pCCNodeLoader->retain();
    }
}

CCNodeLoader* CCNodeLoaderLibrary::getCCNodeLoader(const char* pClassName)
{
    if (!pClassName)
    {
        return nullptr;
    }
    auto found = m_loaders.find(pClassName);
    // No retain is taken here; the pointer stays valid while the entry remains in the map.
    return found == m_loaders.end() ? nullptr : found->second;
}

void CCNodeLoaderLibrary::purge(bool pDelete)
{
    // purge(false) empties the map without releasing the loaders' references.
    if (pDelete)
    {
        for (auto& entry : m_loaders)
        {
            entry.second->release();
        }
    }
    m_loaders.clear();
}

NS_CC_EXT_END
