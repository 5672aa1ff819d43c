#ifndef LANTERN_CCIMAGECODEC_H
#define LANTERN_CCIMAGECODEC_H

// The platform's image file decoder and encoder behind CCImage: PNG, JPEG and TIFF data
// recognised by content to straight (not premultiplied) RGBA8888, and pixels to PNG or
// JPEG bytes. Implementations keep no state between calls, so any thread may use them.

#include <cstddef>
#include <memory>
#include <vector>

#include "CCPlatformMacros.h"
#include "platform/CCImage.h"

NS_CC_BEGIN

// A decoded picture: rows top to bottom, 4 bytes a pixel. Without an alpha channel in
// the file every alpha byte is 255.
struct CCDecodedImage
{
    std::unique_ptr<unsigned char[]> pixels;
    unsigned int width = 0;
    unsigned int height = 0;
    bool hasAlpha = false;
};

class CC_DLL CCImageCodec
{
public:
    virtual ~CCImageCodec() = default;

    static const size_t kDecodedPixelBytes = 4;

    // Bytes of a decoded width x height picture; 0 when a side is 0 or longer than an
    // image's longest side, or the picture is larger than maxBytes. Every decoder asks it of
    // the header before anything is allocated, and the engine of every bitmap it makes.
    static size_t decodedBytes(unsigned long width, unsigned long height, size_t maxBytes)
    {
        if (width == 0 || height == 0 || width > CCImage::kMaxImageSide || height > CCImage::kMaxImageSide)
        {
            return 0;
        }
        const unsigned long long bytes = static_cast<unsigned long long>(width) * height * kDecodedPixelBytes;
        return bytes > maxBytes ? 0 : static_cast<size_t>(bytes);
    }

    // False, with a log line, for data that is not a complete image of a known format,
    // or that is larger than maxBytes once decoded.
    virtual bool decode(const unsigned char* data, size_t length, size_t maxBytes,
                        CCDecodedImage& out) const = 0;

    // channels is 3 (RGB) or 4 (RGBA, straight alpha); rows are width × channels bytes.
    virtual bool encodePng(const unsigned char* pixels, unsigned int width, unsigned int height,
                           int channels, std::vector<unsigned char>& out) const = 0;
    // RGB rows of width × 3 bytes; quality 0 to 100.
    virtual bool encodeJpeg(const unsigned char* rgb, unsigned int width, unsigned int height,
                            int quality, std::vector<unsigned char>& out) const = 0;

    // The codec of this platform.
    static const CCImageCodec& platformCodec();
};

NS_CC_END

#endif
