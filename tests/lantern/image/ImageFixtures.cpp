#include "ImageFixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <jpeglib.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/encode.h>
#include <zlib.h>

#include "platform/CCFileUtils.h"

namespace image_test {

namespace {

void appendBigEndian32(Bytes& out, uint32_t value)
{
    out.push_back(static_cast<unsigned char>(value >> 24));
    out.push_back(static_cast<unsigned char>(value >> 16));
    out.push_back(static_cast<unsigned char>(value >> 8));
    out.push_back(static_cast<unsigned char>(value));
}

void appendChunk(Bytes& out, const char* type, const Bytes& data)
{
    appendBigEndian32(out, static_cast<uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    appendBigEndian32(out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

int channelsOf(int colorType)
{
    switch (colorType)
    {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    default: return 4;
    }
}

// Rows with a leading "no filter" byte and samples packed most significant bits first.
Bytes packRows(const PngSpec& spec)
{
    const unsigned int perRow = spec.width * channelsOf(spec.colorType);
    Bytes raw;
    for (unsigned int y = 0; y < spec.height; ++y)
    {
        raw.push_back(0);
        if (spec.bitDepth == 16)
        {
            for (unsigned int i = 0; i < perRow; ++i)
            {
                const unsigned int v = spec.samples.at(y * perRow + i);
                raw.push_back(static_cast<unsigned char>(v >> 8));
                raw.push_back(static_cast<unsigned char>(v));
            }
            continue;
        }
        unsigned int acc = 0;
        int bits = 0;
        for (unsigned int i = 0; i < perRow; ++i)
        {
            acc = (acc << spec.bitDepth) | (spec.samples.at(y * perRow + i) & ((1u << spec.bitDepth) - 1));
            bits += spec.bitDepth;
            if (bits == 8)
            {
                raw.push_back(static_cast<unsigned char>(acc));
                acc = 0;
                bits = 0;
            }
        }
        if (bits > 0)
        {
            raw.push_back(static_cast<unsigned char>(acc << (8 - bits)));
        }
    }
    return raw;
}

}  // namespace

Bytes pngBytes(const PngSpec& spec)
{
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    appendBigEndian32(header, spec.width);
    appendBigEndian32(header, spec.height);
    header.push_back(static_cast<unsigned char>(spec.bitDepth));
    header.push_back(static_cast<unsigned char>(spec.colorType));
    header.push_back(0);
    header.push_back(0);
    header.push_back(0);
    appendChunk(out, "IHDR", header);
    if (!spec.palette.empty())
    {
        appendChunk(out, "PLTE", spec.palette);
    }
    if (!spec.trns.empty())
    {
        appendChunk(out, "tRNS", spec.trns);
    }
    for (const auto& chunk : spec.chunks)
    {
        appendChunk(out, chunk.first.c_str(), chunk.second);
    }
    const Bytes raw = packRows(spec);
    uLongf compressedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes compressed(compressedSize);
    if (compress(compressed.data(), &compressedSize, raw.data(), static_cast<uLong>(raw.size())) != Z_OK)
    {
        throw std::runtime_error("zlib compress failed");
    }
    compressed.resize(compressedSize);
    appendChunk(out, "IDAT", compressed);
    appendChunk(out, "IEND", Bytes());
    return out;
}

Bytes pngClaimingChunk(const char* type, uint32_t claimedLength)
{
    PngSpec spec;
    spec.width = 4;
    spec.height = 4;
    spec.samples.assign(4 * 4 * 4, 0);
    const Bytes png = pngBytes(spec);
    const size_t signatureAndHeader = 8 + 25;
    Bytes out(png.begin(), png.begin() + signatureAndHeader);
    appendBigEndian32(out, claimedLength);
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), {'a', 'b', 'c'});
    return out;
}

Bytes jpegBytes(const Bytes& pixels, unsigned int width, unsigned int height, int channels, int quality,
                bool progressive)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = channels;
    cinfo.in_color_space = channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive)
    {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + cinfo.next_scanline * width * channels);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

namespace {

void appendSegment(Bytes& out, unsigned char marker, const Bytes& contents)
{
    out.push_back(0xFF);
    out.push_back(marker);
    const size_t length = contents.size() + 2;
    out.push_back(static_cast<unsigned char>(length >> 8));
    out.push_back(static_cast<unsigned char>(length));
    out.insert(out.end(), contents.begin(), contents.end());
}

}  // namespace

Bytes emptyScansJpegBytes(unsigned int width, unsigned int height, int scans)
{
    Bytes out = {0xFF, 0xD8};
    Bytes quantisation(65, 1);
    quantisation[0] = 0;  // 8-bit table 0
    appendSegment(out, 0xDB, quantisation);
    // Progressive frame: 8-bit samples, one component, no subsampling, table 0.
    appendSegment(out, 0xC2, {8, static_cast<unsigned char>(height >> 8), static_cast<unsigned char>(height),
                              static_cast<unsigned char>(width >> 8), static_cast<unsigned char>(width), 1, 1, 0x11,
                              0});
    // AC table 0 with one code of one bit: an end-of-band run. A scan without data reads it
    // again and again.
    Bytes table(17, 0);
    table[0] = 0x10;
    table[1] = 1;
    table.push_back(0x00);
    appendSegment(out, 0xC4, table);
    for (int i = 0; i < scans; ++i)
    {
        // Component 1 with AC table 0, coefficients 1 to 63, first pass.
        appendSegment(out, 0xDA, {1, 1, 0x00, 1, 63, 0});
    }
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

namespace {
// Copies the encoder's output and frees it.
Bytes takeWebpOutput(uint8_t* output, size_t size)
{
    Bytes out(output, output + size);
    WebPFree(output);
    return out;
}
}  // namespace

Bytes webpLosslessBytes(const Bytes& rgba, unsigned int width, unsigned int height)
{
    uint8_t* output = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), static_cast<int>(width), static_cast<int>(height),
                                               static_cast<int>(width * 4), &output);
    return takeWebpOutput(output, size);
}

Bytes webpLossyBytes(const Bytes& rgb, unsigned int width, unsigned int height)
{
    uint8_t* output = nullptr;
    const size_t size = WebPEncodeRGB(rgb.data(), static_cast<int>(width), static_cast<int>(height),
                                      static_cast<int>(width * 3), 100.0f, &output);
    return takeWebpOutput(output, size);
}

Bytes tiffBytes(const TiffSpec& spec)
{
    std::string path = (std::filesystem::temp_directory_path() / "lantern-tiff-XXXXXX").string();
    const int fd = mkstemp(path.data());
    if (fd < 0)
    {
        throw std::runtime_error("mkstemp failed");
    }
    close(fd);
    TIFF* tiff = TIFFOpen(path.c_str(), spec.bigEndian ? "wb" : "wl");
    if (!tiff)
    {
        std::filesystem::remove(path);
        throw std::runtime_error("TIFFOpen failed");
    }
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, spec.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, spec.height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, spec.samplesPerPixel);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, spec.bitsPerSample);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, spec.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, spec.compression);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, spec.rowsPerStrip ? spec.rowsPerStrip : spec.height);
    if (spec.extraSample >= 0)
    {
        const uint16_t kind = static_cast<uint16_t>(spec.extraSample);
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    if (!spec.colormap.empty())
    {
        const size_t entries = spec.colormap.size() / 3;
        TIFFSetField(tiff, TIFFTAG_COLORMAP, spec.colormap.data(), spec.colormap.data() + entries,
                     spec.colormap.data() + 2 * entries);
    }
    const size_t rowSamples = static_cast<size_t>(spec.width) * spec.samplesPerPixel;
    const size_t sampleBytes = spec.bitsPerSample / 8;
    std::vector<unsigned char> row(rowSamples * sampleBytes);
    for (unsigned int y = 0; y < spec.height; ++y)
    {
        for (size_t i = 0; i < rowSamples; ++i)
        {
            const unsigned int value = spec.samples.at(y * rowSamples + i);
            if (sampleBytes == 2)
            {
                const uint16_t wide = static_cast<uint16_t>(value);
                memcpy(&row[i * 2], &wide, 2);  // native order: libtiff swaps as the file asks
            }
            else
            {
                row[i] = static_cast<unsigned char>(value);
            }
        }
        TIFFWriteScanline(tiff, row.data(), y, 0);
    }
    TIFFClose(tiff);
    Bytes bytes = readFile(path);
    std::filesystem::remove(path);
    return bytes;
}

namespace {

void putLittle(Bytes& bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
    {
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

}  // namespace

Bytes greyTiffBytes(uint32_t width, uint32_t height, const Bytes& pixels)
{
    const uint16_t kShort = 3;
    const uint16_t kLong = 4;
    struct Entry
    {
        uint16_t tag;
        uint16_t type;
        uint32_t value;
    };
    const uint32_t entryCount = 9;
    const uint32_t stripOffset = 8 + 2 + entryCount * 12 + 4;
    const Entry entries[] = {
        {256, kLong, width},
        {257, kLong, height},
        {258, kShort, 8},                                 // bits per sample
        {259, kShort, 1},                                 // no compression
        {262, kShort, 1},                                 // black is zero
        {273, kLong, stripOffset},                        // strip offsets
        {277, kShort, 1},                                 // samples per pixel
        {278, kLong, height},                             // rows per strip
        {279, kLong, static_cast<uint32_t>(width * height)},  // strip byte counts
    };
    Bytes bytes = {'I', 'I', 42, 0};
    putLittle(bytes, 8, 4);
    putLittle(bytes, entryCount, 2);
    for (const Entry& entry : entries)
    {
        putLittle(bytes, entry.tag, 2);
        putLittle(bytes, entry.type, 2);
        putLittle(bytes, 1, 4);
        putLittle(bytes, entry.value, entry.type == kShort ? 2 : 4);
        if (entry.type == kShort)
        {
            putLittle(bytes, 0, 2);
        }
    }
    putLittle(bytes, 0, 4);  // no next directory
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    return bytes;
}

Bytes tgaBytes(int type, int width, int height, int depth, int descriptor, const Bytes& data)
{
    Bytes out(18, 0);
    out[2] = static_cast<unsigned char>(type);
    out[12] = static_cast<unsigned char>(width & 0xFF);
    out[13] = static_cast<unsigned char>((width >> 8) & 0xFF);
    out[14] = static_cast<unsigned char>(height & 0xFF);
    out[15] = static_cast<unsigned char>((height >> 8) & 0xFF);
    out[16] = static_cast<unsigned char>(depth);
    out[17] = static_cast<unsigned char>(descriptor);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes tgaWithIdAndColourMap(const Bytes& tga, const std::string& id, int mapType, int entries, int entryBits)
{
    Bytes out(tga.begin(), tga.begin() + 18);
    out[0] = static_cast<unsigned char>(id.size());
    out[1] = static_cast<unsigned char>(mapType);
    out[5] = static_cast<unsigned char>(entries & 0xFF);
    out[6] = static_cast<unsigned char>((entries >> 8) & 0xFF);
    out[7] = static_cast<unsigned char>(entryBits);
    out.insert(out.end(), id.begin(), id.end());
    if (mapType == 1)
    {
        const size_t mapBytes = static_cast<size_t>(entries) * ((entryBits + 7) / 8);
        for (size_t i = 0; i < mapBytes; ++i)
        {
            out.push_back(static_cast<unsigned char>(0xA0 + i % 16));
        }
    }
    out.insert(out.end(), tga.begin() + 18, tga.end());
    return out;
}

Rgba pixelAt(const unsigned char* rgba, unsigned int width, unsigned int x, unsigned int y)
{
    const unsigned char* p = rgba + (static_cast<size_t>(y) * width + x) * 4;
    return Rgba{p[0], p[1], p[2], p[3]};
}

bool hasInk(const unsigned char* rgba, unsigned int width, unsigned int x0, unsigned int y0,
            unsigned int x1, unsigned int y1, int threshold)
{
    for (unsigned int y = y0; y < y1; ++y)
    {
        for (unsigned int x = x0; x < x1; ++x)
        {
            if (pixelAt(rgba, width, x, y).a > threshold)
            {
                return true;
            }
        }
    }
    return false;
}

bool inkBounds(const unsigned char* rgba, unsigned int width, unsigned int height, InkBounds& out)
{
    bool found = false;
    out = InkBounds{static_cast<int>(width), static_cast<int>(height), -1, -1};
    for (unsigned int y = 0; y < height; ++y)
    {
        for (unsigned int x = 0; x < width; ++x)
        {
            if (pixelAt(rgba, width, x, y).a == 0)
            {
                continue;
            }
            found = true;
            out.left = std::min(out.left, static_cast<int>(x));
            out.right = std::max(out.right, static_cast<int>(x));
            out.top = std::min(out.top, static_cast<int>(y));
            out.bottom = std::max(out.bottom, static_cast<int>(y));
        }
    }
    return found;
}

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "lantern-image-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
    {
        throw std::runtime_error("mkdtemp failed");
    }
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempFolder::write(const std::string& relativePath, const Bytes& bytes) const
{
    const std::filesystem::path full = std::filesystem::path(m_path) / relativePath;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return full.string();
}

Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string& path)
{
    return std::filesystem::exists(path);
}

namespace {
bool descramblingOn()
{
    return true;
}
}  // namespace

ScopedDescrambling::ScopedDescrambling()
{
    lantern::CCFileUtils::setDescrambleSwitch(&descramblingOn);
}

ScopedDescrambling::~ScopedDescrambling()
{
    lantern::CCFileUtils::setDescrambleSwitch(nullptr);
}

}  // namespace image_test
