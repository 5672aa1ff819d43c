// Decodes the input as an encoded image of the format the build names
// (LANTERN_FUZZ_IMAGE_FORMAT), or of the format read from its first bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/CCImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > static_cast<size_t>(INT32_MAX))
    {
        return 0;
    }
    // The decoders take a writable pointer; the input itself must stay untouched.
    std::vector<uint8_t> bytes(data, data + size);
    lantern::CCImage image;
    if (image.initWithImageData(bytes.empty() ? nullptr : bytes.data(), static_cast<int>(size),
                                lantern::CCImage::LANTERN_FUZZ_IMAGE_FORMAT))
    {
        // The whole bitmap the image claims must be there.
        const unsigned char* pixels = image.getData();
        volatile unsigned char last = pixels[image.getDataLen() * 4 - 1];
        (void)last;
    }
    return 0;
}
