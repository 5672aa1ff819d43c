// Reads the input as an animation list (formats 1 and 2) into the animation cache, with
// frames "f0" to "f3" known to the frame cache so that frame references resolve.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"

namespace {

const int kKnownFrames = 4;

void addKnownFrames()
{
    lantern::CCSpriteFrameCache* frames = lantern::CCSpriteFrameCache::sharedSpriteFrameCache();
    for (int i = 0; i < kKnownFrames; ++i)
    {
        lantern::CCSpriteFrame* frame =
            lantern::CCSpriteFrame::createWithTexture(lantern_fuzz::smallTexture(), lantern::CCRect(0, 0, 2, 2));
        frames->addSpriteFrame(frame, ("f" + std::to_string(i)).c_str());
    }
}

}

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
    addKnownFrames();
    const std::string path = lantern_fuzz::writeInput(data, size, ".plist");
    lantern::CCAnimationCache::sharedAnimationCache()->addAnimationsWithFile(path.c_str());
    lantern::CCAnimationCache::purgeSharedAnimationCache();
    lantern::CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    lantern_fuzz::drainAutoreleasePool();
    return 0;
}
