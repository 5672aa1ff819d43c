// Decodes the input as base64 text, into a new buffer and into one of the advertised
// capacity.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "support/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > UINT32_MAX / 2)
    {
        return 0;
    }
    const unsigned int length = static_cast<unsigned int>(size);
    unsigned char* out = nullptr;
    const int decoded = lantern::base64Decode(data, length, &out);
    lantern_fuzz::checkAndFree(out, decoded);

    // Exactly the capacity asked for, so a write past it is caught.
    std::vector<unsigned char> area(lantern::base64DecodedCapacity(length));
    unsigned int written = 0;
    lantern::_base64Decode(data, length, area.data(), &written);
    if (written > area.size())
    {
        abort();
    }
    return 0;
}
