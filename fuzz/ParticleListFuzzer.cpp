// Reads the input as a particle-system property list (with its embedded, compressed
// texture), then runs the system for a few frames so every value read is used.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "particle_nodes/CCParticleSystemQuad.h"
#include "textures/CCTextureCache.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!lantern_fuzz::startHeadlessGL())
    {
        abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = lantern_fuzz::writeInput(data, size, ".plist");
    lantern::CCParticleSystemQuad* system = lantern::CCParticleSystemQuad::create(path.c_str());
    if (system)
    {
        system->retain();
        for (int frame = 0; frame < 4; ++frame)
        {
            system->update(0.25f);
        }
        // A system schedules its own update, and the scheduler holds it until a cleanup, as
        // when it leaves a scene.
        system->cleanup();
        system->release();
    }
    lantern_fuzz::drainAutoreleasePool();
    // The embedded texture stays cached under its name; a later input must not find it.
    lantern::CCTextureCache::sharedTextureCache()->removeUnusedTextures();
    return 0;
}
