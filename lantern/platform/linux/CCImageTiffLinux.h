#ifndef LANTERN_CCIMAGETIFFLINUX_H
#define LANTERN_CCIMAGETIFFLINUX_H

// TIFF files through libtiff, read straight from memory: every layout libtiff's RGBA reader
// knows (RGB, grey, palette, YCbCr, bilevel, strips or tiles, 8 or 16 bits) in the
// compressions image editors write, decoded to 8-bit RGBA with straight alpha.

#include <cstddef>

#include "platform/CCImageCodec.h"

NS_CC_BEGIN

class CCImageTiffLinux
{
public:
    // Whether the data starts with a TIFF or BigTIFF header of either byte order.
    static bool matches(const unsigned char* data, size_t length);
    // Damaged strips or tiles count as a broken file, never as a partial picture.
    static bool decode(const unsigned char* data, size_t length, size_t maxBytes, CCDecodedImage& out);
};

NS_CC_END

#endif
