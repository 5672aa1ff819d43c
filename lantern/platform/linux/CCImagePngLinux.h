#ifndef LANTERN_CCIMAGEPNGLINUX_H
#define LANTERN_CCIMAGEPNGLINUX_H

// PNG files through libpng: every colour type and bit depth decoded to 8-bit RGBA,
// and RGB or RGBA pixels encoded.

#include <cstddef>
#include <vector>

#include "platform/CCImageCodec.h"

NS_CC_BEGIN

class CCImagePngLinux
{
public:
    // Whether the data starts with the PNG signature.
    static bool matches(const unsigned char* data, size_t length);
    static bool decode(const unsigned char* data, size_t length, size_t maxBytes, CCDecodedImage& out);
    static bool encode(const unsigned char* pixels, unsigned int width, unsigned int height,
                       int channels, std::vector<unsigned char>& out);
};

NS_CC_END

#endif
