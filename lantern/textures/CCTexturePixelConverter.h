#ifndef LANTERN_CCTEXTUREPIXELCONVERTER_H
#define LANTERN_CCTEXTUREPIXELCONVERTER_H

// Turns RGBA8888 pixels into the layout a texture format uploads. Sixteen-bit pixels are
// stored in the machine's byte order, as the GL packed types expect.

#include <vector>

#include "textures/CCTexture2D.h"

NS_CC_BEGIN

class CC_DLL CCTexturePixelConverter
{
public:
    // Fills out with the converted pixels and returns true; false when the format takes
    // the RGBA bytes as they are (RGBA8888, I8, AI88, compressed formats).
    static bool convertFromRGBA8888(const unsigned char* rgba, size_t pixelCount,
                                    CCTexture2DPixelFormat target, std::vector<unsigned char>& out);
};

NS_CC_END

#endif
