#ifndef LANTERN_CCIMAGEJPEGLINUX_H
#define LANTERN_CCIMAGEJPEGLINUX_H

// JPEG files through libjpeg-turbo: colour and grey images decoded to RGBA with
// opaque alpha, and RGB pixels encoded.

#include <cstddef>
#include <vector>

#include "platform/CCImageCodec.h"

NS_CC_BEGIN

class CCImageJpegLinux
{
public:
    // Whether the data starts with a JPEG start-of-image marker.
    static bool matches(const unsigned char* data, size_t length);
    // A file that ends before its last scan counts as broken.
    static bool decode(const unsigned char* data, size_t length, size_t maxBytes, CCDecodedImage& out);
    static bool encode(const unsigned char* rgb, unsigned int width, unsigned int height, int quality,
                       std::vector<unsigned char>& out);
};

NS_CC_END

#endif
