#ifndef LANTERN_CCIMAGECODECLINUX_H
#define LANTERN_CCIMAGECODECLINUX_H

// The Linux image codec: libpng for PNG, libjpeg-turbo for JPEG, libtiff for TIFF (read
// only), chosen by the data's first bytes.

#include "platform/CCImageCodec.h"

NS_CC_BEGIN

class CCImageCodecLinux : public CCImageCodec
{
public:
    bool decode(const unsigned char* data, size_t length, size_t maxBytes,
                CCDecodedImage& out) const override;
    bool encodePng(const unsigned char* pixels, unsigned int width, unsigned int height,
                   int channels, std::vector<unsigned char>& out) const override;
    bool encodeJpeg(const unsigned char* rgb, unsigned int width, unsigned int height,
                    int quality, std::vector<unsigned char>& out) const override;
};

NS_CC_END

#endif
