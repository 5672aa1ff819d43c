#include "platform/linux/CCImageJpegLinux.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/CCCommon.h"
#include "platform/CCDecodeBudget.h"

NS_CC_BEGIN

namespace {

const size_t kRgbaBytes = CCImageCodec::kDecodedPixelBytes;
const int kRgbComponents = 3;
// A progressive file refines the picture scan by scan, each scan walking every block of the
// image again; encoders write about ten. More only makes a small file cost seconds.
const int kMaxScans = 64;
// Huffman coding spends at least one bit on every 8 x 8 block, so n bytes of data hold at
// most 512 n pixels: a larger size is a lie, refused before anything is allocated for it.
const unsigned long long kMaxHuffmanPixelsPerByte = 8 * 64;

struct ErrorManager
{
    jpeg_error_mgr base;
    jmp_buf jump;
};

void onError(j_common_ptr cinfo)
{
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    CCLog("CCImage: JPEG: %s", message);
    longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// libjpeg would pad a file that ends early with grey and only warn; that is a broken file
// here, and padding it costs the whole picture however little data there was: it stops at
// once. Other warnings (stray bytes, odd markers) leave a usable picture.
void onMessage(j_common_ptr cinfo, int level)
{
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
    {
        CCLog("CCImage: JPEG: data ends early");
        longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
    }
}

// The scans of a file so far, as the file's (or its document's) budget has taken them.
struct ScanProgress
{
    jpeg_progress_mgr base;
    int taken;
};

// Called while libjpeg takes in a progressive file's scans.
void limitScans(j_common_ptr cinfo)
{
    const int scans = reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number;
    if (scans > kMaxScans)
    {
        CCLog("CCImage: JPEG: more than %d scans", kMaxScans);
        longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
    }
    ScanProgress* progress = reinterpret_cast<ScanProgress*>(cinfo->progress);
    if (scans > progress->taken)
    {
        const unsigned long added = static_cast<unsigned long>(scans - progress->taken);
        progress->taken = scans;
        if (!CCDecodeBudget::takeScans(added))
        {
            longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
        }
    }
}

void installErrorManager(ErrorManager& errors)
{
    jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
}

class Decompressor
{
public:
    Decompressor()
    {
        memset(&cinfo, 0, sizeof(cinfo));
        memset(&progress, 0, sizeof(progress));
        installErrorManager(errors);
        cinfo.err = &errors.base;
        progress.base.progress_monitor = limitScans;
    }
    ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    ScanProgress progress;
};

class Compressor
{
public:
    Compressor()
    {
        memset(&cinfo, 0, sizeof(cinfo));
        installErrorManager(errors);
        cinfo.err = &errors.base;
    }
    ~Compressor()
    {
        jpeg_destroy_compress(&cinfo);
        free(buffer);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    jpeg_compress_struct cinfo;
    ErrorManager errors;
    // Grown by libjpeg with malloc while it writes.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

// The functions below that call libjpeg hold no objects with destructors: errors leave
// them through longjmp.

bool readHeader(Decompressor* d, const unsigned char* data, size_t length)
{
    if (setjmp(d->errors.jump))
    {
        return false;
    }
    jpeg_create_decompress(&d->cinfo);
    d->cinfo.progress = &d->progress.base;
    jpeg_mem_src(&d->cinfo, data, static_cast<unsigned long>(length));
    jpeg_read_header(&d->cinfo, TRUE);
    return true;
}

// A progressive file's scans are all taken in here, so one that ends early or holds too many
// stops before the picture's pixels are allocated.
bool startDecompress(Decompressor* d)
{
    if (setjmp(d->errors.jump))
    {
        return false;
    }
    d->cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&d->cinfo);
    // The buffer is sized from the header; output is never scaled, but never trust it blindly.
    return d->cinfo.output_width == d->cinfo.image_width && d->cinfo.output_height == d->cinfo.image_height;
}

bool readRows(Decompressor* d, unsigned char* pixels)
{
    if (setjmp(d->errors.jump))
    {
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(d->cinfo.output_width) * kRgbaBytes;
    while (d->cinfo.output_scanline < d->cinfo.output_height)
    {
        JSAMPROW row = pixels + d->cinfo.output_scanline * rowBytes;
        jpeg_read_scanlines(&d->cinfo, &row, 1);
    }
    jpeg_finish_decompress(&d->cinfo);
    return true;
}

bool writeImage(Compressor* c, const unsigned char* rgb, unsigned int width, unsigned int height, int quality)
{
    if (setjmp(c->errors.jump))
    {
        return false;
    }
    jpeg_create_compress(&c->cinfo);
    jpeg_mem_dest(&c->cinfo, &c->buffer, &c->size);
    c->cinfo.image_width = width;
    c->cinfo.image_height = height;
    c->cinfo.input_components = kRgbComponents;
    c->cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c->cinfo);
    jpeg_set_quality(&c->cinfo, quality, TRUE);
    jpeg_start_compress(&c->cinfo, TRUE);
    const size_t rowBytes = static_cast<size_t>(width) * kRgbComponents;
    while (c->cinfo.next_scanline < c->cinfo.image_height)
    {
        // libjpeg only reads the rows it compresses.
        JSAMPROW row = const_cast<JSAMPROW>(rgb + c->cinfo.next_scanline * rowBytes);
        jpeg_write_scanlines(&c->cinfo, &row, 1);
    }
    jpeg_finish_compress(&c->cinfo);
    return true;
}

}  // namespace

bool CCImageJpegLinux::matches(const unsigned char* data, size_t length)
{
    return data && length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool CCImageJpegLinux::decode(const unsigned char* data, size_t length, size_t maxBytes, CCDecodedImage& out)
{
    Decompressor decompressor;
    if (!readHeader(&decompressor, data, length))
    {
        return false;
    }
    const jpeg_decompress_struct& cinfo = decompressor.cinfo;
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
    {
        CCLog("CCImage: JPEG: CMYK images are not supported");
        return false;
    }
    const size_t bytes = CCImageCodec::decodedBytes(cinfo.image_width, cinfo.image_height, maxBytes);
    const size_t pixelCount = bytes / kRgbaBytes;
    if (bytes == 0)
    {
        CCLog("CCImage: JPEG of %u x %u is too large", cinfo.image_width, cinfo.image_height);
        return false;
    }
    if (!cinfo.arith_code && pixelCount > kMaxHuffmanPixelsPerByte * length)
    {
        CCLog("CCImage: JPEG of %u x %u can not be held in %zu bytes", cinfo.image_width, cinfo.image_height, length);
        return false;
    }
    if (!CCDecodeBudget::takeImageBytes(bytes))
    {
        return false;
    }
    if (!startDecompress(&decompressor))
    {
        return false;
    }
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[bytes]);
    if (!readRows(&decompressor, pixels.get()))
    {
        return false;
    }
    out.pixels = std::move(pixels);
    out.width = cinfo.output_width;
    out.height = cinfo.output_height;
    out.hasAlpha = false;
    return true;
}

bool CCImageJpegLinux::encode(const unsigned char* rgb, unsigned int width, unsigned int height, int quality,
                              std::vector<unsigned char>& out)
{
    if (!rgb || width == 0 || height == 0)
    {
        CCLog("CCImage: JPEG: nothing to encode");
        return false;
    }
    Compressor compressor;
    if (!writeImage(&compressor, rgb, width, height, quality))
    {
        return false;
    }
    out.assign(compressor.buffer, compressor.buffer + compressor.size);
    return true;
}

NS_CC_END
