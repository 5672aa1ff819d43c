#ifndef LANTERN_CCTIFFJPEGPARTS_H
#define LANTERN_CCTIFFJPEGPARTS_H

// The JPEG streams of a TIFF's strips and tiles, checked before libtiff hands any of them to
// libjpeg. libjpeg sizes its work by a stream's frame, which libtiff holds to its strip only
// loosely (a last strip's taller frame passes with a warning), and a progressive frame, or one
// in several scans, has libjpeg allocate, clear and decode coefficients for the whole frame
// before its first row: a TIFF of 4096 x 1 in under 300 bytes cost up to 1.5 GB and 18 s.
// Each stream must hold one baseline or extended sequential frame no larger than its strip or
// tile, no taller than the rows it holds when it is in several scans (a last strip's single
// scan may be padded to the full rows per strip, as writers do), and no more scans than
// components.

#include <tiffio.h>

#include <cstddef>

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CCTiffJpegParts
{
public:
    // Whether every strip or tile of the JPEG-compressed TIFF, and its JPEG tables, are held
    // so; false with one line naming the first that is not. data is the whole file.
    static bool held(TIFF* tiff, const unsigned char* data, size_t length);
};

NS_CC_END

#endif
