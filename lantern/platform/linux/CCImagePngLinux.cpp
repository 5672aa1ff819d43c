#include "platform/linux/CCImagePngLinux.h"

#include <cstring>

#include <png.h>

#include "platform/CCCommon.h"
#include "platform/CCDecodeBudget.h"
#include "platform/CCImage.h"
#include "support/zip_support/ZipUtils.h"

NS_CC_BEGIN

namespace {

const size_t kSignatureLength = 8;
const size_t kRgbaBytes = CCImageCodec::kDecodedPixelBytes;

struct ReadCursor
{
    const unsigned char* data;
    size_t length;
    size_t offset;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    ReadCursor* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
    if (count > cursor->length - cursor->offset)
    {
        png_error(png, "data ends early");
    }
    memcpy(out, cursor->data + cursor->offset, count);
    cursor->offset += count;
}

void writeToVector(png_structp png, png_bytep data, png_size_t count)
{
    std::vector<unsigned char>* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

void flushNothing(png_structp)
{
}

void onError(png_structp png, png_const_charp message)
{
    CCLog("CCImage: PNG: %s", message);
    png_longjmp(png, 1);
}

// Ancillary-chunk complaints do not stop a decode; the picture is still right.
void onWarning(png_structp, png_const_charp)
{
}

class PngReadStruct
{
public:
    PngReadStruct()
        : png(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning))
        , info(png ? png_create_info_struct(png) : nullptr)
    {
    }
    ~PngReadStruct()
    {
        if (png)
        {
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        }
    }
    PngReadStruct(const PngReadStruct&) = delete;
    PngReadStruct& operator=(const PngReadStruct&) = delete;

    png_structp png;
    png_infop info;
};

class PngWriteStruct
{
public:
    PngWriteStruct()
        : png(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning))
        , info(png ? png_create_info_struct(png) : nullptr)
    {
    }
    ~PngWriteStruct()
    {
        if (png)
        {
            png_destroy_write_struct(&png, info ? &info : nullptr);
        }
    }
    PngWriteStruct(const PngWriteStruct&) = delete;
    PngWriteStruct& operator=(const PngWriteStruct&) = delete;

    png_structp png;
    png_infop info;
};

struct Header
{
    png_uint_32 width;
    png_uint_32 height;
    size_t rowBytes;
    // The filtered rows as the file's compressed data holds them.
    unsigned long long storedBytes;
    bool hasAlpha;
};

// The functions below that call libpng hold no objects with destructors: libpng leaves
// them through longjmp on any error.

// Reads the chunks before the pixels and asks for 8-bit RGBA rows whatever the file holds.
bool readHeader(png_structp png, png_infop info, Header* header)
{
    if (setjmp(png_jmpbuf(png)))
    {
        return false;
    }
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    const unsigned long long storedBits = static_cast<unsigned long long>(width) * bitDepth * png_get_channels(png, info);
    header->storedBytes = (storedBits / 8 + (storedBits % 8 != 0) + 1) * height;
    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    if (colorType == PNG_COLOR_TYPE_PALETTE)
    {
        png_set_palette_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
    {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (hasTransparency)
    {
        png_set_tRNS_to_alpha(png);
    }
    if (bitDepth == 16)
    {
        png_set_scale_16(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
    {
        png_set_gray_to_rgb(png);
    }
    header->hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || hasTransparency;
    if (!header->hasAlpha)
    {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    header->width = width;
    header->height = height;
    header->rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool readRows(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
    {
        return false;
    }
    png_read_image(png, rows);
    // Reading on to the end chunk refuses a file cut short after its pixel data.
    png_read_end(png, nullptr);
    return true;
}

bool writeImage(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height, int channels,
                png_bytepp rows, std::vector<unsigned char>* out)
{
    if (setjmp(png_jmpbuf(png)))
    {
        return false;
    }
    png_set_write_fn(png, out, writeToVector, flushNothing);
    png_set_IHDR(png, info, width, height, 8, channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

}  // namespace

bool CCImagePngLinux::matches(const unsigned char* data, size_t length)
{
    return data && length >= kSignatureLength && png_sig_cmp(data, 0, kSignatureLength) == 0;
}

bool CCImagePngLinux::decode(const unsigned char* data, size_t length, size_t maxBytes, CCDecodedImage& out)
{
    PngReadStruct reader;
    if (!reader.png || !reader.info)
    {
        CCLog("CCImage: PNG: out of memory");
        return false;
    }
    ReadCursor cursor = {data, length, 0};
    png_set_read_fn(reader.png, &cursor, readFromMemory);
    // No chunk is larger than the file holding it: a header that claims more is refused
    // before anything is allocated for it.
    png_set_chunk_malloc_max(reader.png, length);
    // Text, colour profiles, suggested palettes and unknown chunks change nothing decoded
    // here: they are passed over unread (IHDR, PLTE, tRNS, IDAT and IEND stay libpng's).
    png_set_keep_unknown_chunks(reader.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);

    Header header = {};
    if (!readHeader(reader.png, reader.info, &header))
    {
        return false;
    }
    const size_t bytes = CCImageCodec::decodedBytes(header.width, header.height, maxBytes);
    if (bytes == 0)
    {
        CCLog("CCImage: PNG of %u x %u is too large", header.width, header.height);
        return false;
    }
    // Deflate packs at most kMaxDeflateRatio bytes into one: a file too short for its rows
    // is refused before the pixels are allocated.
    if (header.storedBytes / ZipUtils::kMaxDeflateRatio > length)
    {
        CCLog("CCImage: PNG of %u x %u can not be held in %zu bytes", header.width, header.height, length);
        return false;
    }
    if (header.rowBytes != header.width * kRgbaBytes)
    {
        CCLog("CCImage: PNG rows of %zu bytes can not be made RGBA", header.rowBytes);
        return false;
    }
    if (!CCDecodeBudget::takeImageBytes(bytes))
    {
        return false;
    }

    std::unique_ptr<unsigned char[]> pixels(new unsigned char[bytes]);
    std::vector<png_bytep> rows(header.height);
    for (png_uint_32 y = 0; y < header.height; ++y)
    {
        rows[y] = pixels.get() + y * header.rowBytes;
    }
    if (!readRows(reader.png, rows.data()))
    {
        return false;
    }
    out.pixels = std::move(pixels);
    out.width = header.width;
    out.height = header.height;
    out.hasAlpha = header.hasAlpha;
    return true;
}

bool CCImagePngLinux::encode(const unsigned char* pixels, unsigned int width, unsigned int height,
                             int channels, std::vector<unsigned char>& out)
{
    if (!pixels || width == 0 || height == 0 || (channels != 3 && channels != 4))
    {
        CCLog("CCImage: PNG: nothing to encode");
        return false;
    }
    PngWriteStruct writer;
    if (!writer.png || !writer.info)
    {
        CCLog("CCImage: PNG: out of memory");
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(width) * channels;
    std::vector<png_bytep> rows(height);
    for (unsigned int y = 0; y < height; ++y)
    {
        // libpng only reads the rows it writes.
        rows[y] = const_cast<png_bytep>(pixels + y * rowBytes);
    }
    out.clear();
    return writeImage(writer.png, writer.info, width, height, channels, rows.data(), &out);
}

NS_CC_END
