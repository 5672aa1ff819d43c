/*
 * Converts tightly packed 4-byte RGBA8888 pixels into smaller texture layouts. RGB888 and A8 copy
 * channels; RGB565, RGBA4444 and RGB5A1 pack each pixel into a 16-bit value. The input must hold
 * at least pixelCount * 4 bytes.
 */
#include "textures/CCTexturePixelConverter.h"

#include <cstdint>
#include <cstring>

NS_CC_BEGIN

namespace {

const size_t kSourceBytesPerPixel = 4;

uint16_t toRGB565(const unsigned char* p)
{
    // Keeps the top 5, 6 and 5 bits: (255, 128, 0) gives 31 << 11 | 32 << 5 | 0 = 64512.
    return static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
}

uint16_t toRGBA4444(const unsigned char* p)
{
    // (255, 128, 0, 255) gives the nibbles 15, 8, 0, 15, which is 63503.
    return static_cast<uint16_t>(((p[0] >> 4) << 12) | ((p[1] >> 4) << 8) | ((p[2] >> 4) << 4) | (p[3] >> 4));
}

uint16_t toRGB5A1(const unsigned char* p)
{
    // Alpha keeps only its top bit, so 128 to 255 become opaque and 0 to 127 transparent.
    return static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 3) << 6) | ((p[2] >> 3) << 1) | (p[3] >> 7));
}

template <typename Pack>
void pack16(const unsigned char* rgba, size_t pixelCount, Pack pack, std::vector<unsigned char>& out)
{
    // resize, not reserve, because the loop writes by index. A pixelCount of 0 leaves out empty.
    out.resize(pixelCount * sizeof(uint16_t));
    for (size_t i = 0; i < pixelCount; ++i)
    {
        const uint16_t value = pack(rgba + i * kSourceBytesPerPixel);
        // memcpy of the native value gives machine byte order and needs no alignment in out.
        memcpy(&out[i * sizeof(uint16_t)], &value, sizeof(value));
    }
}

void keepChannels(const unsigned char* rgba, size_t pixelCount, size_t first, size_t count,
                  std::vector<unsigned char>& out)
{
    out.resize(pixelCount * count);
    for (size_t i = 0; i < pixelCount; ++i)
    {
        memcpy(&out[i * count], rgba + i * kSourceBytesPerPixel + first, count);
    }
}

}

bool CCTexturePixelConverter::convertFromRGBA8888(const unsigned char* rgba, size_t pixelCount,
                                                  CCTexture2DPixelFormat target,
                                                  std::vector<unsigned char>& out)
{
    switch (target)
    {
    case kCCTexture2DPixelFormat_RGB888:
        keepChannels(rgba, pixelCount, 0, 3, out);
        return true;
    case kCCTexture2DPixelFormat_A8:
        keepChannels(rgba, pixelCount, 3, 1, out);
        return true;
    case kCCTexture2DPixelFormat_RGB565:
        pack16(rgba, pixelCount, toRGB565, out);
        return true;
    case kCCTexture2DPixelFormat_RGBA4444:
        pack16(rgba, pixelCount, toRGBA4444, out);
        return true;
    case kCCTexture2DPixelFormat_RGB5A1:
        pack16(rgba, pixelCount, toRGB5A1, out);
        return true;
    // Formats not handled here leave out unchanged.
    default:
        return false;
    }
}

NS_CC_END
