/*
 * Picks a decoder by the data's leading bytes, trying PNG, then JPEG, then TIFF, and hands it the
 * data with the caller's byte limit. Encoding goes straight to the PNG or JPEG writer. The codec
 * keeps no state, so one static instance answers platformCodec for every caller.
 */
#include "platform/linux/CCImageCodecLinux.h"

#include "platform/CCCommon.h"
#include "platform/CCDecodeBudget.h"
#include "platform/linux/CCImageJpegLinux.h"
#include "platform/linux/CCImagePngLinux.h"
#include "platform/linux/CCImageTiffLinux.h"

NS_CC_BEGIN

bool CCImageCodecLinux::decode(const unsigned char* data, size_t length, size_t maxBytes,
                               CCDecodedImage& out) const
{
    // The scans of data decoded outside any file or document are bounded all the same.
    CCDecodeBudget::Scope budget("image data");
    // Each matcher checks only leading bytes: data of 3 to 7 bytes can match JPEG's three-byte
    // marker but never PNG's eight-byte signature.
    if (CCImagePngLinux::matches(data, length))
    {
        return CCImagePngLinux::decode(data, length, maxBytes, out);
    }
    if (CCImageJpegLinux::matches(data, length))
    {
        return CCImageJpegLinux::decode(data, length, maxBytes, out);
    }
    if (CCImageTiffLinux::matches(data, length))
    {
        return CCImageTiffLinux::decode(data, length, maxBytes, out);
    }
    // Data matching no signature is refused here with one log line.
    CCLog("CCImage: data of %zu bytes is neither PNG, JPEG nor TIFF", length);
    return false;
}

bool CCImageCodecLinux::encodePng(const unsigned char* pixels, unsigned int width, unsigned int height,
                                  int channels, std::vector<unsigned char>& out) const
{
    return CCImagePngLinux::encode(pixels, width, height, channels, out);
}

bool CCImageCodecLinux::encodeJpeg(const unsigned char* rgb, unsigned int width, unsigned int height,
                                   int quality, std::vector<unsigned char>& out) const
{
    return CCImageJpegLinux::encode(rgb, width, height, quality, out);
}

const CCImageCodec& CCImageCodec::platformCodec()
{
    static const CCImageCodecLinux codec;
    return codec;
}

NS_CC_END
