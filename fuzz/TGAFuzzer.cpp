// Reads the input as a TGA file: header, raw or run-length pixels, row order.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "support/image_support/TGAlib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = lantern_fuzz::writeInput(data, size, ".tga");
    lantern::tImageTGA* info = lantern::tgaLoad(path.c_str());
    if (info && info->status == lantern::TGA_OK && info->imageData)
    {
        // A 4 x 2 image of 24-bit pixels gives 4 * 2 * 3 = 24 bytes; widening to size_t first
        // keeps large dimensions from overflowing int.
        const size_t bytes = static_cast<size_t>(info->width) * info->height * (info->pixelDepth / 8);
        if (bytes > 0)
        {
            // The volatile read of index 23 in that example makes the sanitizer check the buffer
            // is as long as the header claims.
            volatile unsigned char last = info->imageData[bytes - 1];
            (void)last;
        }
        info->flipped = 1;
        lantern::tgaFlipImage(info);
    }
    lantern::tgaDestroy(info);
    return 0;
}
