// Reads the input as a PVR texture and uploads it; a "CCZ!" or gzip header makes it a
// compressed PVR, inflated first as the texture cache would.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "textures/CCTexture2D.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!lantern_fuzz::startHeadlessGL())
    {
        abort();
    }
    return 0;
}

namespace {

const char* suffixFor(const uint8_t* data, size_t size)
{
    if (size >= 4 && memcmp(data, "CCZ", 3) == 0)
    {
        return ".pvr.ccz";
    }
    if (size >= 2 && data[0] == 0x1f && data[1] == 0x8b)
    {
        return ".pvr.gz";
    }
    return ".pvr";
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = lantern_fuzz::writeInput(data, size, suffixFor(data, size));
    lantern::CCTexture2D texture;
    texture.initWithPVRFile(path.c_str());
    return 0;
}
