#include "platform/linux/CCImageTiffLinux.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>

#include "platform/CCCommon.h"
#include "platform/CCDecodeBudget.h"
#include "platform/CCImage.h"
#include "platform/linux/CCTiffJpegParts.h"

NS_CC_BEGIN

namespace {

const size_t kRgbaBytes = CCImageCodec::kDecodedPixelBytes;
// Room for libtiff's own buffers beside the bitmap: a strip of 16-bit samples may be twice
// the size of the RGBA8 picture it decodes to.
const tmsize_t kWorkingAllocationFactor = 2;

const unsigned char kMarkerPrefix = 0xFF;
const unsigned char kStartOfScan = 0xDA;

struct MemoryStream
{
    const unsigned char* data;
    size_t length;
    size_t offset;
    // Set for a JPEG-compressed file once its directory is read: what libtiff reads from then
    // on (its strips and tiles, every time it decodes one) is searched for the scans it holds.
    bool countsScans;
    // The last byte read was a marker prefix.
    bool afterPrefix;
    // The scans passed the budget: the read failed, and the budget has said why.
    bool overBudget;
};

// Start-of-scan markers in the bytes, one read after another. Entropy-coded data stuffs every
// 0xFF it holds, so outside marker segments the pair is only ever a scan's start.
unsigned long scanMarkers(const unsigned char* bytes, size_t count, bool& afterPrefix)
{
    unsigned long scans = afterPrefix && count > 0 && bytes[0] == kStartOfScan ? 1 : 0;
    const unsigned char* end = bytes + count;
    for (const unsigned char* p = bytes; p < end;)
    {
        const unsigned char* prefix = static_cast<const unsigned char*>(memchr(p, kMarkerPrefix, end - p));
        if (!prefix)
        {
            break;
        }
        scans += prefix + 1 < end && prefix[1] == kStartOfScan ? 1 : 0;
        p = prefix + 1;
    }
    afterPrefix = count > 0 && end[-1] == kMarkerPrefix;
    return scans;
}

MemoryStream* streamOf(thandle_t handle)
{
    return static_cast<MemoryStream*>(handle);
}

tmsize_t readStream(thandle_t handle, void* out, tmsize_t count)
{
    MemoryStream* stream = streamOf(handle);
    if (count <= 0 || stream->offset >= stream->length)
    {
        return 0;
    }
    const size_t n = std::min(static_cast<size_t>(count), stream->length - stream->offset);
    const unsigned char* bytes = stream->data + stream->offset;
    if (stream->countsScans && !CCDecodeBudget::takeScans(scanMarkers(bytes, n, stream->afterPrefix)))
    {
        stream->overBudget = true;
        return 0;
    }
    memcpy(out, bytes, n);
    stream->offset += n;
    return static_cast<tmsize_t>(n);
}

// The data is read-only.
tmsize_t writeStream(thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t seekStream(thandle_t handle, toff_t offset, int whence)
{
    MemoryStream* stream = streamOf(handle);
    const toff_t failed = static_cast<toff_t>(-1);
    toff_t base = 0;
    switch (whence)
    {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = stream->offset;
        break;
    case SEEK_END:
        base = stream->length;
        break;
    default:
        return failed;
    }
    // libtiff passes negative relative offsets as wrapped unsigned values.
    const toff_t target = base + offset;
    if (target > stream->length)
    {
        return failed;
    }
    stream->offset = static_cast<size_t>(target);
    stream->afterPrefix = false;
    return target;
}

int closeStream(thandle_t)
{
    return 0;
}

toff_t streamSize(thandle_t handle)
{
    return streamOf(handle)->length;
}

int mapNothing(thandle_t, void**, toff_t*)
{
    return 0;
}

void unmapNothing(thandle_t, void*, toff_t)
{
}

int onError(TIFF*, void* handle, const char* module, const char* format, va_list args)
{
    // A read refused for its scans fails on: the budget's line has said why.
    if (handle && streamOf(handle)->overBudget)
    {
        return 1;
    }
    char message[256];
    vsnprintf(message, sizeof(message), format, args);
    CCLog("CCImage: TIFF: %s: %s", module ? module : "", message);
    return 1;
}

// Unknown tags and the like do not stop a decode.
int onWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

struct OptionsDeleter
{
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

struct TiffCloser
{
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

class RgbaReader
{
public:
    RgbaReader() { memset(&m_image, 0, sizeof(m_image)); }
    ~RgbaReader()
    {
        if (m_begun)
        {
            TIFFRGBAImageEnd(&m_image);
        }
    }
    RgbaReader(const RgbaReader&) = delete;
    RgbaReader& operator=(const RgbaReader&) = delete;

    bool begin(TIFF* tiff)
    {
        char reason[1024] = "";
        if (!TIFFRGBAImageOK(tiff, reason))
        {
            CCLog("CCImage: TIFF: %s", reason);
            return false;
        }
        // Stop at the first damaged strip or tile.
        m_begun = TIFFRGBAImageBegin(&m_image, tiff, 1, reason) != 0;
        if (!m_begun)
        {
            CCLog("CCImage: TIFF: %s", reason);
        }
        return m_begun;
    }

    TIFFRGBAImage& image() { return m_image; }

private:
    TIFFRGBAImage m_image;
    bool m_begun = false;
};

// libtiff's RGB readers premultiply straight alpha, its grey readers pass it through, and
// premultiplied files come out as stored. The codec's callers expect straight alpha.
bool comesOutPremultiplied(const TIFFRGBAImage& image)
{
    if (image.alpha == EXTRASAMPLE_ASSOCALPHA)
    {
        return true;
    }
    return image.photometric != PHOTOMETRIC_MINISBLACK && image.photometric != PHOTOMETRIC_MINISWHITE;
}

unsigned char unpremultiplied(uint32_t channel, uint32_t alpha)
{
    if (alpha == 0)
    {
        return 0;
    }
    return static_cast<unsigned char>(std::min<uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
}

void toBytes(const uint32_t* raster, size_t count, bool hasAlpha, bool premultiplied, unsigned char* out)
{
    for (const uint32_t* end = raster + count; raster != end; ++raster)
    {
        const uint32_t abgr = *raster;
        const uint32_t a = TIFFGetA(abgr);
        if (hasAlpha && premultiplied)
        {
            out[0] = unpremultiplied(TIFFGetR(abgr), a);
            out[1] = unpremultiplied(TIFFGetG(abgr), a);
            out[2] = unpremultiplied(TIFFGetB(abgr), a);
            out[3] = static_cast<unsigned char>(a);
        }
        else
        {
            out[0] = static_cast<unsigned char>(TIFFGetR(abgr));
            out[1] = static_cast<unsigned char>(TIFFGetG(abgr));
            out[2] = static_cast<unsigned char>(TIFFGetB(abgr));
            out[3] = hasAlpha ? static_cast<unsigned char>(a) : 0xFF;
        }
        out += kRgbaBytes;
    }
}

std::unique_ptr<TIFFOpenOptions, OptionsDeleter> openOptions(size_t maxBytes, MemoryStream* stream)
{
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (!options)
    {
        return options;
    }
    const tmsize_t limit = std::numeric_limits<tmsize_t>::max() / kWorkingAllocationFactor;
    const tmsize_t bound = maxBytes > static_cast<size_t>(limit) ? limit : static_cast<tmsize_t>(maxBytes);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), bound * kWorkingAllocationFactor);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), onError, stream);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), onWarning, nullptr);
    return options;
}

// A tile as large as this may hold a smaller picture: writers' usual tiles are 256 x 256.
const uint64_t kMaxTilePixelsPastPicture = 512 * 512;

// libtiff sizes a tile's buffers (and clears them) by the tile, which a header may make far
// larger than its picture; a strip it cuts to the picture's height.
bool tilesPastPicture(TIFF* tiff, uint32_t& tileWidth, uint32_t& tileLength)
{
    uint32_t width = 0;
    uint32_t height = 0;
    if (!TIFFIsTiled(tiff) || !TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth) ||
        !TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileLength) || !TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height))
    {
        return false;
    }
    const uint64_t tilePixels = static_cast<uint64_t>(tileWidth) * tileLength;
    return tilePixels > std::max<uint64_t>(static_cast<uint64_t>(width) * height, kMaxTilePixelsPastPicture);
}

// The compressions image editors write and the game's pictures use. Each is decoded by
// libtiff itself, its buffers sized by the strip or tile, or by libjpeg, whose every stream
// is held to its strip or tile before libtiff hands it over (CCTiffJpegParts).
// The other codecs libtiff may link serve fax archives, film, science and maps, or are long
// obsolete (JBIG, LERC, LZMA, ZSTD, WebP, old-style JPEG, PixarLog, SGILog, ThunderScan,
// NeXT, CCITT run lengths in words, which libtiff misreads anyway); several hand a strip to
// a library that allocates the plane, window or dictionary its own header declares,
// whatever the picture, and libjbig aborts when that fails.
const uint16_t kReadCompressions[] = {
    COMPRESSION_NONE,
    COMPRESSION_LZW,
    COMPRESSION_PACKBITS,
    COMPRESSION_ADOBE_DEFLATE,
    COMPRESSION_DEFLATE,
    COMPRESSION_JPEG,
    // Bilevel pictures: libtiff's own decoders, sized by the row.
    COMPRESSION_CCITTRLE,
    COMPRESSION_CCITTFAX3,
    COMPRESSION_CCITTFAX4,
};

uint16_t compressionOf(TIFF* tiff)
{
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    return compression;
}

bool isRead(uint16_t compression)
{
    return std::find(std::begin(kReadCompressions), std::end(kReadCompressions), compression) !=
           std::end(kReadCompressions);
}

}  // namespace

bool CCImageTiffLinux::matches(const unsigned char* data, size_t length)
{
    if (!data || length < 4)
    {
        return false;
    }
    const bool little = data[0] == 'I' && data[1] == 'I' && (data[2] == 42 || data[2] == 43) && data[3] == 0;
    const bool big = data[0] == 'M' && data[1] == 'M' && data[2] == 0 && (data[3] == 42 || data[3] == 43);
    return little || big;
}

bool CCImageTiffLinux::decode(const unsigned char* data, size_t length, size_t maxBytes, CCDecodedImage& out)
{
    MemoryStream stream = {data, length, 0, false, false, false};
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options = openOptions(maxBytes, &stream);
    if (!options)
    {
        CCLog("CCImage: TIFF: out of memory");
        return false;
    }
    // "m": no memory mapping, the stream is already memory and every read of it is seen.
    std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpenExt("memory", "rm", &stream, readStream, writeStream,
                                                             seekStream, closeStream, streamSize, mapNothing,
                                                             unmapNothing, options.get()));
    if (!tiff)
    {
        return false;
    }
    // Opening reads the directory: no strip has been decoded yet.
    const uint16_t compression = compressionOf(tiff.get());
    if (!isRead(compression))
    {
        CCLog("CCImage: TIFF compression %u is not supported", compression);
        return false;
    }
    uint32_t tileWidth = 0;
    uint32_t tileLength = 0;
    if (tilesPastPicture(tiff.get(), tileWidth, tileLength))
    {
        CCLog("CCImage: TIFF tiles of %u x %u are larger than its picture", tileWidth, tileLength);
        return false;
    }
    if (compression == COMPRESSION_JPEG && !CCTiffJpegParts::held(tiff.get(), data, length))
    {
        return false;
    }
    // libtiff hands each strip or tile of such a file to libjpeg as a stream of its own, with
    // libjpeg's set-up and every scan it holds: a file-wide count bounds them all.
    stream.countsScans = compression == COMPRESSION_JPEG;
    RgbaReader reader;
    if (!reader.begin(tiff.get()))
    {
        return false;
    }
    TIFFRGBAImage& image = reader.image();
    const size_t bytes = CCImageCodec::decodedBytes(image.width, image.height, maxBytes);
    if (bytes == 0)
    {
        CCLog("CCImage: TIFF of %u x %u is too large", image.width, image.height);
        return false;
    }
    if (!CCDecodeBudget::takeImageBytes(bytes))
    {
        return false;
    }

    image.req_orientation = ORIENTATION_TOPLEFT;
    // Left unfilled: the reader writes every pixel of a picture it reads whole, and a file
    // that fails early leaves the pages it never reached untouched.
    const size_t pixelCount = bytes / kRgbaBytes;
    std::unique_ptr<uint32_t[]> raster(new uint32_t[pixelCount]);
    if (!TIFFRGBAImageGet(&image, raster.get(), image.width, image.height))
    {
        if (!stream.overBudget)
        {
            CCLog("CCImage: TIFF pixel data is damaged");
        }
        return false;
    }
    const bool hasAlpha = image.alpha != 0;
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[bytes]);
    toBytes(raster.get(), pixelCount, hasAlpha, comesOutPremultiplied(image), pixels.get());
    out.pixels = std::move(pixels);
    out.width = image.width;
    out.height = image.height;
    out.hasAlpha = hasAlpha;
    return true;
}

NS_CC_END
