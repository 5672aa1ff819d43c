// Inflates the input as a zlib or gzip stream in memory, from the default first buffer
// and from a tiny one that has to grow.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "support/zip_support/ZipUtils.h"

namespace {

const unsigned int kTinyHint = 1;

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > UINT32_MAX)
    {
        return 0;
    }
    const unsigned int length = static_cast<unsigned int>(size);
    unsigned char* out = nullptr;
    int inflated = lantern::ZipUtils::ccInflateMemory(data, length, &out);
    lantern_fuzz::checkAndFree(out, inflated);
    out = nullptr;
    inflated = lantern::ZipUtils::ccInflateMemoryWithHint(data, length, &out, kTinyHint);
    lantern_fuzz::checkAndFree(out, inflated);
    return 0;
}
