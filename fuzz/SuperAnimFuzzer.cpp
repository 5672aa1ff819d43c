// Reads the input as a .sam vector animation, then walks the draw records of its first
// frames and of the frames around its end at a whole and a half frame, as the player node
// draws them (a file may hold 32767 frames: the walk is the same for each).
#include <cstddef>
#include <cstdint>

#include "SuperAnimReader.h"

// A cut file read to the client's copies takes the instrumented reader most of a second;
// a quarter of them reaches every path the same.
const size_t kFuzzObjectCopies = SuperAnim::SuperAnimReader::kMaxObjectCopies / 4;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SuperAnim::SuperAnimMainDef def;
    if (SuperAnim::SuperAnimReader::Read(data, size, def, kFuzzObjectCopies))
    {
        return 0;
    }
    const int kWalkedFrames = 64;
    for (int f = def.firstFrame; f <= def.lastFrame + 1; ++f)
    {
        if (f == kWalkedFrames && def.lastFrame > 2 * kWalkedFrames)
        {
            f = def.lastFrame - kWalkedFrames;
        }
        for (float cursor : {static_cast<float>(f), f + 0.5f})
        {
            SuperAnim::SuperAnimDrawWalk walk;
            walk.active = true;
            SuperAnim::SuperAnimObjDrawInfo info;
            while (SuperAnim::NextDrawInfo(def, cursor, walk, info))
            {
            }
        }
    }
    for (const SuperAnim::SuperAnimLabel& label : def.labels)
    {
        if (label.firstFrame < def.firstFrame || label.lastFrame > def.lastFrame)
        {
            __builtin_trap();
        }
    }
    return 0;
}
