// Reads the input as a sprite-frame sheet (formats 0 to 3, aliases) into the frame cache as
// the game does, loading the texture its metadata names (beside it "sheet.png", or
// "input.png" for a sheet that names none), then with a texture given; looks its frames up,
// makes a sprite of one and removes them again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTextureCache.h"

namespace {

void lookUp(lantern::CCSpriteFrameCache* cache)
{
    cache->spriteFrameByName("a");
    if (lantern::CCSpriteFrame* frame = cache->spriteFrameByName("b"))
    {
        lantern::CCSprite::createWithSpriteFrame(frame);
    }
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!lantern_fuzz::startHeadlessGL() || !lantern_fuzz::smallTexture() ||
        lantern_fuzz::writeImageFile("sheet.png", 16, 16).empty() ||
        lantern_fuzz::writeImageFile("input.png", 8, 8).empty())
    {
        abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = lantern_fuzz::writeInput(data, size, ".plist");
    lantern::CCSpriteFrameCache* cache = lantern::CCSpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFramesWithFile(path.c_str());
    lookUp(cache);
    cache->removeSpriteFramesFromFile(path.c_str());
    cache->addSpriteFramesWithFile(path.c_str(), lantern_fuzz::smallTexture());
    lookUp(cache);
    cache->removeSpriteFramesFromFile(path.c_str());
    lantern::CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    lantern_fuzz::drainAutoreleasePool();
    lantern::CCTextureCache::sharedTextureCache()->removeUnusedTextures();
    return 0;
}
