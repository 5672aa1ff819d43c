// Reads the input as a sprite-frame sheet (formats 0 to 3, aliases) into the frame cache,
// then looks its frames up and removes them again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "sprite_nodes/CCSpriteFrameCache.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!lantern_fuzz::startHeadlessGL() || !lantern_fuzz::smallTexture())
    {
        abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = lantern_fuzz::writeInput(data, size, ".plist");
    lantern::CCSpriteFrameCache* cache = lantern::CCSpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFramesWithFile(path.c_str(), lantern_fuzz::smallTexture());
    cache->spriteFrameByName("a");
    cache->removeSpriteFramesFromFile(path.c_str());
    lantern::CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    lantern_fuzz::drainAutoreleasePool();
    return 0;
}
