/*
 * Builds image files in memory for the image tests, as PNG, JPEG, WebP, TIFF and TGA bytes. Some
 * are written through zlib, libjpeg, libwebp or libtiff, and some are laid out byte by byte so
 * that a header or field holds exactly what a test needs. Spec structs carry sizes and samples
 * into each builder. Hand-laid TIFFs go through laidOutStripTiff or laidOutTiff, while libtiff
 * writes into a MemoryFile through client callbacks. Streams from emptyJpegBytes feed the
 * JPEG-in-TIFF builders, and the rest of the file checks decoded RGBA pixels, gives a temporary
 * folder that is removed with its object, and turns descrambling on for a scope.
 */
#include "ImageFixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

#include <jpeglib.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/encode.h>
#include <zlib.h>

#include "platform/CCFileUtils.h"

namespace image_test {

namespace {

// Most significant byte first, as PNG stores lengths, sizes and CRCs; e.g. 0x00000104 appends 00
// 00 01 04.
void appendBigEndian32(Bytes& out, uint32_t value)
{
    out.push_back(static_cast<unsigned char>(value >> 24));
    out.push_back(static_cast<unsigned char>(value >> 16));
    out.push_back(static_cast<unsigned char>(value >> 8));
    out.push_back(static_cast<unsigned char>(value));
}

// The length counts the data only, but the CRC-32 covers type and data together, which is why the
// type is copied in front of the data before crc32 runs. Only the first four chars of type are
// used.
void appendChunk(Bytes& out, const char* type, const Bytes& data)
{
    appendBigEndian32(out, static_cast<uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    appendBigEndian32(out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// Samples per pixel for a PNG colour type: 0 grey, 2 RGB, 3 palette index, 4 grey with alpha; any
// other type, 6 included, counts as four.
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
    // Samples in one row, e.g. width 3 of colour type 2 gives 9. samples.at throws
    // std::out_of_range if spec holds fewer than height * perRow samples.
    const unsigned int perRow = spec.width * channelsOf(spec.colorType);
    Bytes raw;
    for (unsigned int y = 0; y < spec.height; ++y)
    {
        // PNG starts each row with its filter type; 0 leaves the bytes as they are.
        raw.push_back(0);
        // Sixteen-bit samples take two bytes each, high byte first.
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
        // Narrower samples gather in acc until 8 bits are full; each is masked to bitDepth bits so
        // a large value cannot spill into its neighbour. At depth 8 each sample fills a byte on
        // its own.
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
        // A row ending inside a byte is padded with zero low bits; e.g. depth 2, width 3, grey
        // leaves 6 bits, shifted left by 2.
        if (bits > 0)
        {
            raw.push_back(static_cast<unsigned char>(acc << (8 - bits)));
        }
    }
    return raw;
}

}  // namespace

// Signature, IHDR, PLTE and tRNS when given, spec.chunks in their order, one IDAT, then IEND, so
// extra chunks always sit before the image data.
Bytes pngBytes(const PngSpec& spec)
{
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    appendBigEndian32(header, spec.width);
    appendBigEndian32(header, spec.height);
    header.push_back(static_cast<unsigned char>(spec.bitDepth));
    header.push_back(static_cast<unsigned char>(spec.colorType));
    // Compression, filter and interlace methods all 0, so the rows are never interlaced.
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
    // compressBound gives the worst-case size; compress overwrites compressedSize with the real
    // length, which the resize then trims to.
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

// A PNG cut right after IHDR (8 signature bytes plus a 25-byte chunk: length, type, 13 data bytes,
// CRC), followed by a chunk header claiming claimedLength bytes but holding three bytes and no
// CRC.
Bytes pngClaimingChunk(const char* type, uint32_t claimedLength)
{
    PngSpec spec;
    spec.width = 4;
    spec.height = 4;
    // Enough samples for four channels at 4 x 4; only the signature and IHDR of this image are
    // kept.
    spec.samples.assign(4 * 4 * 4, 0);
    const Bytes png = pngBytes(spec);
    const size_t signatureAndHeader = 8 + 25;
    Bytes out(png.begin(), png.begin() + signatureAndHeader);
    appendBigEndian32(out, claimedLength);
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), {'a', 'b', 'c'});
    return out;
}

namespace {

// The pixels through libjpeg, its defaults for the channels changed by arrange.
template <typename Arrange>
Bytes encodeJpeg(const Bytes& pixels, unsigned int width, unsigned int height, int channels, int quality,
                 Arrange arrange)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates buffer as the output grows and sets size; the bytes are copied out and the
    // buffer freed with free below.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = channels;
    // Any channel count other than 1 is taken as RGB.
    cinfo.in_color_space = channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so that must be set first; arrange runs after the
    // defaults and quality so its changes are not overwritten by them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    arrange(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        // Rows are packed tightly, row y starting at y * width * channels; the cast only drops
        // const for libjpeg's row type, which it reads from.
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + cinfo.next_scanline * width * channels);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

}  // namespace

Bytes jpegBytes(const Bytes& pixels, unsigned int width, unsigned int height, int channels, int quality,
                bool progressive)
{
    return encodeJpeg(pixels, width, height, channels, quality, [&](jpeg_compress_struct& cinfo) {
        if (progressive)
        {
            // Replaces the sequential scan with libjpeg's default progressive scan script.
            jpeg_simple_progression(&cinfo);
        }
    });
}

// Always three components; the layout picks RGB sample storage, one sequential scan per component,
// and a restart marker every MCU row.
Bytes jpegBytes(const Bytes& rgb, unsigned int width, unsigned int height, int quality, const JpegLayout& layout)
{
    const int kComponents = 3;
    // Each entry scans one component over all coefficients (Ss and the approximation bits stay 0
    // from the zero initialiser, Se 63). The array lives until encodeJpeg returns, which is all
    // libjpeg needs it for.
    jpeg_scan_info scans[kComponents] = {};
    for (int i = 0; i < kComponents; ++i)
    {
        scans[i].comps_in_scan = 1;
        scans[i].component_index[0] = i;
        scans[i].Se = 63;
    }
    return encodeJpeg(rgb, width, height, kComponents, quality, [&](jpeg_compress_struct& cinfo) {
        if (layout.rgbSamples)
        {
            // Stores the samples as RGB instead of converting them to YCbCr.
            jpeg_set_colorspace(&cinfo, JCS_RGB);
        }
        if (layout.scanPerComponent)
        {
            cinfo.scan_info = scans;
            cinfo.num_scans = kComponents;
        }
        // 1 puts a restart interval after every MCU row; 0 gives none.
        cinfo.restart_in_rows = layout.restarts ? 1 : 0;
    });
}

namespace {

// A JPEG marker segment: FF, marker, a big-endian length that counts its own two bytes but not the
// marker, then contents; a 65-byte table gives length 67, bytes 00 43.
void appendSegment(Bytes& out, unsigned char marker, const Bytes& contents)
{
    out.push_back(0xFF);
    out.push_back(marker);
    const size_t length = contents.size() + 2;
    out.push_back(static_cast<unsigned char>(length >> 8));
    out.push_back(static_cast<unsigned char>(length));
    out.insert(out.end(), contents.begin(), contents.end());
}

void appendEmptyJpegTables(Bytes& out)
{
    // A DQT body: precision and id byte, then 64 entries, all 1.
    Bytes quantisation(65, 1);
    quantisation[0] = 0;  // 8-bit table 0
    appendSegment(out, 0xDB, quantisation);
    // DC table 0 and AC table 0, each of one code of one bit: a difference of zero, an
    // end of band.
    for (unsigned char tableClass : {0x00, 0x10})
    {
        // Byte 0 is class and id, bytes 1 to 16 count the codes of each length 1 to 16 (here one
        // code of length 1), and the pushed byte is that code's symbol.
        Bytes table(17, 0);
        table[0] = tableClass;
        table[1] = 1;
        table.push_back(0x00);
        appendSegment(out, 0xC4, table);
    }
}

// SOF markers of the progressive frames: C2 Huffman, C6 differential Huffman, CA arithmetic, CE
// differential arithmetic.
bool isProgressiveFrame(unsigned char marker)
{
    return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

}  // namespace

// SOI, optional tables, a frame under spec.frameMarker, scan headers with no entropy-coded data
// between them, and EOI. The frame keeps only the low 16 bits of each side, big-endian.
Bytes emptyJpegBytes(const EmptyJpeg& spec)
{
    Bytes out = {0xFF, 0xD8};
    if (spec.tables)
    {
        appendEmptyJpegTables(out);
    }
    Bytes frame = {8, static_cast<unsigned char>(spec.height >> 8), static_cast<unsigned char>(spec.height),
                   static_cast<unsigned char>(spec.width >> 8), static_cast<unsigned char>(spec.width),
                   static_cast<unsigned char>(spec.components)};
    // Component 1 is sampled 2 x 2 when subsampled, leaving the others at half its resolution.
    for (int c = 1; c <= spec.components; ++c)
    {
        // Identifier, sampling, quantisation table 0.
        frame.insert(frame.end(), {static_cast<unsigned char>(c),
                                   static_cast<unsigned char>(c == 1 && spec.subsampled ? 0x22 : 0x11), 0});
    }
    appendSegment(out, spec.frameMarker, frame);
    // A copy, so that an empty list can become one scan of every component in order.
    std::vector<std::vector<int>> scans = spec.scans;
    if (scans.empty())
    {
        scans.emplace_back();
        for (int c = 1; c <= spec.components; ++c)
        {
            scans.back().push_back(c);
        }
    }
    const bool progressive = isProgressiveFrame(spec.frameMarker);
    for (size_t i = 0; i < scans.size(); ++i)
    {
        // Each scan: its component count, each component with selector 0x00 (DC and AC table 0),
        // then Ss, Se and approximation 0.
        Bytes scan = {static_cast<unsigned char>(scans[i].size())};
        for (int c : scans[i])
        {
            scan.insert(scan.end(), {static_cast<unsigned char>(c), 0x00});
        }
        // Spectral selection: all of it, or a progressive frame's DC first and AC after.
        const bool dc = progressive && i == 0;
        // A progressive frame's first scan is DC only (Ss 0, Se 0) and later scans are AC 1 to 63;
        // every scan of any other frame covers 0 to 63. E.g. progressive with three scans gives
        // (0, 0), (1, 63), (1, 63).
        scan.insert(scan.end(), {static_cast<unsigned char>(progressive && !dc ? 1 : 0),
                                 static_cast<unsigned char>(dc ? 0 : 63), 0});
        appendSegment(out, 0xDA, scan);
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// SOI, the same tables, EOI, with no frame: a stream of tables alone.
Bytes emptyJpegTablesBytes()
{
    Bytes out = {0xFF, 0xD8};
    appendEmptyJpegTables(out);
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// A progressive one-component stream of scans AC-only scans with nothing between them; scans of
// zero or less gives a frame with no scan.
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
    // Class 1 (AC), id 0.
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
    // libwebp allocated output, so it is released with WebPFree after the copy.
    Bytes out(output, output + size);
    WebPFree(output);
    return out;
}
}  // namespace

Bytes webpLosslessBytes(const Bytes& rgba, unsigned int width, unsigned int height)
{
    uint8_t* output = nullptr;
    // Stride width * 4: the RGBA rows are packed with no padding.
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), static_cast<int>(width), static_cast<int>(height),
                                               static_cast<int>(width * 4), &output);
    return takeWebpOutput(output, size);
}

Bytes webpLossyBytes(const Bytes& rgb, unsigned int width, unsigned int height)
{
    uint8_t* output = nullptr;
    // Quality 100, stride width * 3.
    const size_t size = WebPEncodeRGB(rgb.data(), static_cast<int>(width), static_cast<int>(height),
                                      static_cast<int>(width * 3), 100.0f, &output);
    return takeWebpOutput(output, size);
}

Bytes oneColourWebpBytes(unsigned int width, unsigned int height)
{
    // A lossless stream (found by the fuzzer) whose codes spend no bit on a pixel; after its
    // signature byte, 14 bits of width - 1 and 14 of height - 1, little-endian.
    Bytes webp = {0x2f, 0x01, 0xbf, 0xff, 0x10, 0x07, 0x50, 0xe4, 0x22, 0x17, 0xb9, 0xc8, 0x81, 0x88, 0xe8, 0x7f, 0x00};
    // Bytes 1 to 4 read as one little-endian 32-bit word.
    uint32_t header = webp[1] | webp[2] << 8 | webp[3] << 16 | static_cast<uint32_t>(webp[4]) << 24;
    // Keeps the top four bits and replaces both 14-bit fields; width 16, height 8 gives 15 | 7 <<
    // 14, 0x1C00F in the low 28 bits. Sides above 16384 wrap through the mask.
    header = (header & ~0x0FFFFFFFu) | ((width - 1) & 0x3FFF) | ((height - 1) & 0x3FFF) << 14;
    for (int i = 0; i < 4; ++i)
    {
        // Written back little-endian into the same four bytes.
        webp[1 + i] = static_cast<unsigned char>(header >> (8 * i));
    }
    return webp;
}

namespace {

// A file libtiff writes into memory.
struct MemoryFile
{
    // bytes grows with writes; offset is where the next read or write starts, shared by both.
    Bytes bytes;
    size_t offset = 0;
};

MemoryFile* fileOf(thandle_t handle)
{
    return static_cast<MemoryFile*>(handle);
}

tmsize_t readMemory(thandle_t handle, void* out, tmsize_t count)
{
    MemoryFile* file = fileOf(handle);
    // left is 0 when offset is past the end, so a read after seeking beyond the data returns
    // nothing.
    const size_t left = file->bytes.size() - std::min(file->offset, file->bytes.size());
    const size_t n = std::min(static_cast<size_t>(count), left);
    memcpy(out, file->bytes.data() + file->offset, n);
    file->offset += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t writeMemory(thandle_t handle, void* data, tmsize_t count)
{
    MemoryFile* file = fileOf(handle);
    const size_t n = static_cast<size_t>(count);
    // A write past the end grows the buffer; a gap left by seeking beyond the end is filled with
    // zeros by resize.
    if (file->bytes.size() < file->offset + n)
    {
        file->bytes.resize(file->offset + n);
    }
    memcpy(file->bytes.data() + file->offset, data, n);
    file->offset += n;
    return count;
}

toff_t seekMemory(thandle_t handle, toff_t offset, int whence)
{
    MemoryFile* file = fileOf(handle);
    // SEEK_SET, and any whence other than SEEK_CUR or SEEK_END, counts from 0.
    const toff_t base = whence == SEEK_CUR ? file->offset : whence == SEEK_END ? file->bytes.size() : 0;
    file->offset = static_cast<size_t>(base + offset);
    return file->offset;
}

// Nothing to close: the bytes stay in the MemoryFile, which belongs to the caller.
int closeMemory(thandle_t)
{
    return 0;
}

toff_t memorySize(thandle_t handle)
{
    return fileOf(handle)->bytes.size();
}

// Returning 0 says no mapping is given, so libtiff reads through readMemory instead.
int mapNothing(thandle_t, void**, toff_t*)
{
    return 0;
}

void unmapNothing(thandle_t, void*, toff_t)
{
}

// The samples packed as the file holds them: rows of whole bytes, narrow samples high bits
// first, 16-bit ones in native order (libtiff swaps as the file asks).
Bytes packedRows(const TiffSpec& spec)
{
    // A row rounds up to whole bytes; 3 samples of 1 bit take 1 byte, 5 samples of 4 bits take 3.
    const size_t rowSamples = static_cast<size_t>(spec.width) * spec.samplesPerPixel;
    const size_t rowBytes = (rowSamples * spec.bitsPerSample + 7) / 8;
    Bytes packed(rowBytes * spec.height, 0);
    for (unsigned int y = 0; y < spec.height; ++y)
    {
        unsigned char* row = &packed[y * rowBytes];
        for (size_t i = 0; i < rowSamples; ++i)
        {
            const unsigned int value = spec.samples.at(y * rowSamples + i);
            if (spec.bitsPerSample == 16)
            {
                // memcpy of a uint16_t keeps the machine's byte order.
                const uint16_t wide = static_cast<uint16_t>(value);
                memcpy(&row[i * 2], &wide, 2);
            }
            else if (spec.bitsPerSample == 8)
            {
                row[i] = static_cast<unsigned char>(value);
            }
            else
            {
                const size_t bit = i * spec.bitsPerSample;
                // Narrow samples are ORed into the zeroed row at their bit offset; at 4 bits,
                // sample 0 shifts by 4 into the high nibble and sample 1 by 0 into the low one.
                // Values here are not masked to bitsPerSample.
                row[bit / 8] |= static_cast<unsigned char>(value << (8 - spec.bitsPerSample - bit % 8));
            }
        }
    }
    return packed;
}

// Little-endian, the low size bytes of value.
void putLittle(Bytes& bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
    {
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

// The directory first, then the strip, of byteCount bytes as the directory says.
Bytes laidOutStripTiff(const StripTiff& spec, uint32_t byteCount)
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
    // 8 header bytes, a 2-byte entry count, nine 12-byte entries and a 4-byte next offset: 8 + 2 +
    // 108 + 4 = 122, where the strip starts.
    const uint32_t stripOffset = 8 + 2 + entryCount * 12 + 4;
    const Entry entries[] = {
        {256, kLong, spec.width},
        {257, kLong, spec.height},
        {258, kShort, spec.bitsPerSample},
        {259, kShort, spec.compression},
        {262, kShort, spec.photometric},
        {273, kLong, stripOffset},  // strip offsets
        {277, kShort, spec.samplesPerPixel},
        {278, kLong, spec.height},  // rows per strip
        {279, kLong, byteCount},    // strip byte counts
    };
    // "II" marks little-endian, then 42, then the directory's offset, 8.
    Bytes bytes = {'I', 'I', 42, 0};
    putLittle(bytes, 8, 4);
    putLittle(bytes, entryCount, 2);
    for (const Entry& entry : entries)
    {
        putLittle(bytes, entry.tag, 2);
        putLittle(bytes, entry.type, 2);
        // Every entry has count 1 and its value inline; a SHORT takes the first two value bytes,
        // padded with two zeros.
        putLittle(bytes, 1, 4);
        putLittle(bytes, entry.value, entry.type == kShort ? 2 : 4);
        if (entry.type == kShort)
        {
            putLittle(bytes, 0, 2);
        }
    }
    putLittle(bytes, 0, 4);  // no next directory
    bytes.insert(bytes.end(), spec.strip.begin(), spec.strip.end());
    return bytes;
}

// Square tiles of whole bytes, cut from the packed rows; past the picture's edges its last
// column and row repeat, as writers pad them.
bool writeTiles(TIFF* tiff, const TiffSpec& spec, const Bytes& packed)
{
    // Pixels here are whole bytes, so a packed row is width * pixelBytes, as packedRows laid it
    // out.
    const size_t pixelBytes = static_cast<size_t>(spec.samplesPerPixel) * spec.bitsPerSample / 8;
    const size_t rowBytes = spec.width * pixelBytes;
    const unsigned int side = spec.tileSide;
    Bytes tile(static_cast<size_t>(side) * side * pixelBytes);
    for (unsigned int top = 0; top < spec.height; top += side)
    {
        for (unsigned int left = 0; left < spec.width; left += side)
        {
            for (unsigned int y = 0; y < side; ++y)
            {
                for (unsigned int x = 0; x < side; ++x)
                {
                    // Clamped to the last row and column; with width 5 and side 4 the second
                    // tile's columns 5 to 7 repeat column 4.
                    const size_t from = std::min(top + y, spec.height - 1) * rowBytes +
                                        std::min(left + x, spec.width - 1) * pixelBytes;
                    memcpy(&tile[(y * side + x) * pixelBytes], &packed[from], pixelBytes);
                }
            }
            // TIFFWriteTile returns -1 on error.
            if (TIFFWriteTile(tiff, tile.data(), left, top, 0, 0) < 0)
            {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Each plane's strips after the one before, a plane holding one sample of every pixel.
bool writePlaneStrips(TIFF* tiff, const TiffSpec& spec, const Bytes& packed, unsigned int rowsPerStrip)
{
    // One plane per sample, each plane one byte per pixel.
    const unsigned int planes = static_cast<unsigned int>(spec.samplesPerPixel);
    Bytes plane(static_cast<size_t>(spec.width) * spec.height);
    bool written = true;
    for (unsigned int sample = 0; sample < planes; ++sample)
    {
        for (size_t i = 0; i < plane.size(); ++i)
        {
            // Picks every planes-th byte, starting at sample, out of the interleaved packed bytes.
            plane[i] = packed[i * planes + sample];
        }
        // The first strip of this plane, so each plane's strips follow the previous plane's.
        const uint32_t firstStrip = TIFFComputeStrip(tiff, 0, static_cast<uint16_t>(sample));
        for (unsigned int first = 0, strip = firstStrip; first < spec.height; first += rowsPerStrip, ++strip)
        {
            // The last strip may be shorter: height 5 with 2 rows per strip gives 2, 2, 1.
            const size_t rows = std::min(rowsPerStrip, spec.height - first);
            // After a failure the && skips further writes, but the loops still run to the end.
            written = written && TIFFWriteEncodedStrip(tiff, strip, &plane[static_cast<size_t>(first) * spec.width],
                                                       static_cast<tmsize_t>(rows * spec.width)) >= 0;
        }
    }
    return written;
}

Bytes tiffBytes(const TiffSpec& spec)
{
    MemoryFile file;
    // "wb" or "wl" writes big- or little-endian; file is the handle passed to every callback, and
    // it outlives tiff here.
    TIFF* tiff = TIFFClientOpen("memory", spec.bigEndian ? "wb" : "wl", &file, readMemory, writeMemory, seekMemory,
                                closeMemory, memorySize, mapNothing, unmapNothing);
    if (!tiff)
    {
        throw std::runtime_error("TIFFClientOpen failed");
    }
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, spec.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, spec.height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, spec.samplesPerPixel);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, spec.bitsPerSample);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, spec.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, spec.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, spec.compression);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // rowsPerStrip 0 means one strip for the whole picture.
    const unsigned int rowsPerStrip = spec.rowsPerStrip ? spec.rowsPerStrip : spec.height;
    if (spec.tileSide)
    {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, spec.tileSide);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, spec.tileSide);
    }
    else
    {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    }
    if (spec.compression == COMPRESSION_JPEG)
    {
        // Quality 100 keeps the JPEG round trip as close as libjpeg allows.
        TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 100);
    }
    if (spec.compression == COMPRESSION_JPEG && spec.photometric == PHOTOMETRIC_YCBCR)
    {
        // libtiff then takes RGB samples and converts them to YCbCr itself while encoding.
        TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    if (spec.extraSample >= 0)
    {
        const uint16_t kind = static_cast<uint16_t>(spec.extraSample);
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    if (!spec.colormap.empty())
    {
        // colormap holds all reds, then all greens, then all blues, each entries long.
        const size_t entries = spec.colormap.size() / 3;
        TIFFSetField(tiff, TIFFTAG_COLORMAP, spec.colormap.data(), spec.colormap.data() + entries,
                     spec.colormap.data() + 2 * entries);
    }
    // Whole strips: some codecs (JBIG) write no single rows.
    Bytes packed = packedRows(spec);
    // Bytes per row; height 0 gives 0 instead of dividing by zero.
    const size_t rowBytes = spec.height ? packed.size() / spec.height : 0;
    if (spec.separatePlanes)
    {
        const bool planesWritten = writePlaneStrips(tiff, spec, packed, rowsPerStrip);
        // TIFFClose writes the directory into file.bytes, so it runs before any return or throw.
        TIFFClose(tiff);
        if (!planesWritten)
        {
            throw std::runtime_error("TIFFWriteEncodedStrip failed");
        }
        return file.bytes;
    }
    // With tiles writeTiles does all the writing, and the strip loop below runs no times.
    bool written = spec.tileSide ? writeTiles(tiff, spec, packed) : true;
    for (unsigned int first = 0, strip = 0; !spec.tileSide && first < spec.height; first += rowsPerStrip, ++strip)
    {
        const size_t rows = std::min(rowsPerStrip, spec.height - first);
        written = written && TIFFWriteEncodedStrip(tiff, strip, &packed[first * rowBytes],
                                                   static_cast<tmsize_t>(rows * rowBytes)) >= 0;
    }
    TIFFClose(tiff);
    if (!written)
    {
        throw std::runtime_error("TIFFWriteEncodedStrip failed");
    }
    return file.bytes;
}

TiffSpec bilevelTiff(unsigned int width, unsigned int height, int compression)
{
    TiffSpec spec;
    spec.width = width;
    spec.height = height;
    spec.samplesPerPixel = 1;
    spec.bitsPerSample = 1;
    spec.photometric = PHOTOMETRIC_MINISWHITE;
    spec.compression = compression;
    for (unsigned int y = 0; y < height; ++y)
    {
        for (unsigned int x = 0; x < width; ++x)
        {
            // A diagonal pattern: pixels where (x + y) % 3 == 0 are set, so row 0 reads 1, 0, 0,
            // 1, 0, 0 and so on.
            spec.samples.push_back((x + y) % 3 == 0 ? 1 : 0);
        }
    }
    return spec;
}

Bytes jbigTiffBytes(uint32_t planeWidth, uint32_t planeHeight)
{
    // 64 fits in one byte, so it can stand as the last byte of each big-endian side.
    const unsigned char side = 64;
    Bytes bytes = tiffBytes(bilevelTiff(side, side, COMPRESSION_JBIG));
    // The stream's header: one layer of one plane, then its sides, big-endian; libtiff keeps
    // JBIG streams with the bits of each byte reversed.
    Bytes header = {0, 0, 1, 0, 0, 0, 0, side, 0, 0, 0, side};
    // Reversed as libtiff stores the stream, so the search matches the bytes in the file.
    TIFFReverseBits(header.data(), static_cast<tmsize_t>(header.size()));
    const auto at = std::search(bytes.begin(), bytes.end(), header.begin(), header.end());
    if (at == bytes.end())
    {
        throw std::runtime_error("no JBIG header");
    }
    // The sides, and the plane in one stripe: its few bytes decode the whole of it.
    const size_t sides = static_cast<size_t>(at - bytes.begin()) + 4;
    // After the two sides comes the stripe height, set to planeHeight as well so one stripe holds
    // the whole plane.
    const uint32_t fields[] = {planeWidth, planeHeight, planeHeight};
    for (int field = 0; field < 3; ++field)
    {
        for (int i = 0; i < 4; ++i)
        {
            // Each field big-endian, written unreversed for now.
            bytes[sides + 4 * field + i] = static_cast<unsigned char>(fields[field] >> (24 - 8 * i));
        }
    }
    // Reversed in place to match how the rest of the stream is stored.
    TIFFReverseBits(&bytes[sides], 12);
    return bytes;
}

Bytes stripTiffBytes(const StripTiff& spec)
{
    // The byte count is the strip's real size.
    return laidOutStripTiff(spec, static_cast<uint32_t>(spec.strip.size()));
}

Bytes greyTiffBytes(uint32_t width, uint32_t height, const Bytes& pixels)
{
    StripTiff spec;
    spec.width = width;
    spec.height = height;
    spec.strip = pixels;
    // The byte count is width * height whatever pixels.size() is, so a shorter pixels gives a
    // count larger than the strip.
    return laidOutStripTiff(spec, static_cast<uint32_t>(width * height));
}

namespace {

// A 4 x 2 picture of one strip laid out by hand.
Bytes laidTiffBytes(uint16_t compression, uint16_t photometric, uint16_t samplesPerPixel, uint16_t bitsPerSample,
                    Bytes strip)
{
    StripTiff spec;
    spec.width = 4;
    spec.height = 2;
    spec.compression = compression;
    spec.photometric = photometric;
    spec.samplesPerPixel = samplesPerPixel;
    spec.bitsPerSample = bitsPerSample;
    spec.strip = std::move(strip);
    return stripTiffBytes(spec);
}

}  // namespace

TiffSpec colourTiff(int compression)
{
    TiffSpec spec;
    spec.width = 4;
    spec.height = 2;
    spec.compression = compression;
    // Twenty-four samples, three per pixel of the 4 x 2 picture, valued 0, 10, up to 230 so each
    // fits a byte.
    for (unsigned int i = 0; i < 4 * 2 * 3; ++i)
    {
        spec.samples.push_back(i * 10);
    }
    return spec;
}

std::vector<CodecTiff> otherCodecTiffs()
{
    StripTiff oldJpeg;
    oldJpeg.width = 8;
    oldJpeg.height = 8;
    oldJpeg.compression = COMPRESSION_OJPEG;
    // The strip is a whole 8 x 8 flat grey JPEG stream of quality 90; laidOutStripTiff adds no
    // JPEG-specific fields.
    oldJpeg.strip = jpegBytes(Bytes(64, 100), 8, 8, 1, 90);
    return {
        {"JBIG", COMPRESSION_JBIG, tiffBytes(bilevelTiff(16, 8, COMPRESSION_JBIG))},
        {"LZMA", COMPRESSION_LZMA, tiffBytes(bilevelTiff(16, 8, COMPRESSION_LZMA))},
        {"ZSTD", COMPRESSION_ZSTD, tiffBytes(colourTiff(COMPRESSION_ZSTD))},
        {"WebP", COMPRESSION_WEBP, tiffBytes(colourTiff(COMPRESSION_WEBP))},
        {"LERC", COMPRESSION_LERC, tiffBytes(colourTiff(COMPRESSION_LERC))},
        {"PixarLog", COMPRESSION_PIXARLOG, tiffBytes(colourTiff(COMPRESSION_PIXARLOG))},
        {"old-style JPEG", COMPRESSION_OJPEG, stripTiffBytes(oldJpeg)},
        // Each row a literal one.
        {"NeXT", COMPRESSION_NEXT, laidTiffBytes(COMPRESSION_NEXT, PHOTOMETRIC_MINISWHITE, 1, 2, {0, 0x1B, 0, 0xE4})},
        // Each pixel a raw one.
        {"ThunderScan", COMPRESSION_THUNDERSCAN,
         laidTiffBytes(COMPRESSION_THUNDERSCAN, PHOTOMETRIC_MINISWHITE, 1, 4,
                       {0xC0, 0xC5, 0xCA, 0xCF, 0xCF, 0xCA, 0xC5, 0xC0})},
        // Rows of run lengths, each ending on a 16-bit word: white 2, black 2; white 4.
        {"CCITT run lengths in words", COMPRESSION_CCITTRLEW,
         laidTiffBytes(COMPRESSION_CCITTRLEW, PHOTOMETRIC_MINISWHITE, 1, 1, {0x7C, 0, 0xB0, 0})},
        {"SGILog", COMPRESSION_SGILOG, laidTiffBytes(COMPRESSION_SGILOG, PHOTOMETRIC_LOGL, 1, 16, Bytes(16, 0x81))},
        {"SGILog24", COMPRESSION_SGILOG24,
         laidTiffBytes(COMPRESSION_SGILOG24, PHOTOMETRIC_LOGLUV, 3, 8, Bytes(24, 0x40))},
        {"unknown", 40000, laidTiffBytes(40000, PHOTOMETRIC_MINISBLACK, 1, 8, Bytes(8, 7))},
    };
}

namespace {

// The TIFF field types SHORT, LONG and UNDEFINED.
const uint16_t kShortType = 3;
const uint16_t kLongType = 4;
const uint16_t kUndefinedType = 7;

// A directory entry: its values, or the bytes it points at (JPEG tables).
struct TiffField
{
    uint16_t tag;
    uint16_t type;
    std::vector<uint32_t> values;
    // A non-zero blobBytes makes the entry's count blobBytes and its offset blobAt; values is then
    // ignored.
    uint32_t blobAt = 0;
    uint32_t blobBytes = 0;
};

size_t typeBytes(uint16_t type)
{
    // SHORT is 2 bytes, LONG 4, and every other type is taken as one byte, UNDEFINED included.
    return type == kShortType ? 2 : type == kLongType ? 4 : 1;
}

// The header, the blobs (at byte 8), the directory of the fields in tag order, then the
// values that do not fit in their entries.
Bytes laidOutTiff(std::vector<TiffField> fields, const Bytes& blobs)
{
    // A TIFF directory lists its entries in ascending tag order; sorting lets callers add fields
    // in any order.
    std::sort(fields.begin(), fields.end(), [](const TiffField& a, const TiffField& b) { return a.tag < b.tag; });
    // The directory follows the blobs at an even offset: 101 blob bytes put it at 8 + 101 + 1 =
    // 110.
    const uint32_t directoryAt = 8 + static_cast<uint32_t>(blobs.size() + (blobs.size() & 1));
    // The values area starts right after the directory: count, 12 bytes per entry, next offset.
    uint32_t valuesAt = directoryAt + 2 + static_cast<uint32_t>(fields.size()) * 12 + 4;
    Bytes bytes = {'I', 'I', 42, 0};
    putLittle(bytes, directoryAt, 4);
    bytes.insert(bytes.end(), blobs.begin(), blobs.end());
    // Fills the odd pad byte, if any, with zero.
    bytes.resize(directoryAt, 0);
    putLittle(bytes, static_cast<uint32_t>(fields.size()), 2);
    Bytes values;
    for (const TiffField& field : fields)
    {
        const size_t width = typeBytes(field.type);
        const uint32_t count = field.blobBytes ? field.blobBytes : static_cast<uint32_t>(field.values.size());
        putLittle(bytes, field.tag, 2);
        putLittle(bytes, field.type, 2);
        putLittle(bytes, count, 4);
        if (field.blobBytes)
        {
            putLittle(bytes, field.blobAt, 4);
            continue;
        }
        // Values of 4 bytes or less stay in the entry; two SHORTs fit inline, three go to the
        // values area and the entry holds their offset.
        Bytes& into = count * width <= 4 ? bytes : values;
        if (&into == &values)
        {
            putLittle(bytes, valuesAt + static_cast<uint32_t>(values.size()), 4);
        }
        for (uint32_t value : field.values)
        {
            putLittle(into, value, static_cast<int>(width));
        }
        if (&into == &bytes)
        {
            // Inline values are padded to four bytes; a field with no values gets four zeros.
            putLittle(bytes, 0, static_cast<int>(4 - count * width));
        }
    }
    putLittle(bytes, 0, 4);  // no next directory
    bytes.insert(bytes.end(), values.begin(), values.end());
    return bytes;
}

}  // namespace

JpegTiff jpegStrips(uint32_t width, uint32_t height, uint32_t rowsPerStrip, uint16_t photometric)
{
    JpegTiff spec;
    spec.tiled = false;
    spec.width = spec.partWidth = width;
    spec.height = height;
    spec.partHeight = rowsPerStrip;
    spec.photometric = photometric;
    // Grey has one sample per pixel; any other photometric gets three.
    spec.samplesPerPixel = photometric == PHOTOMETRIC_MINISBLACK ? 1 : 3;
    return spec;
}

Bytes sharedJpegTiffBytes(const JpegTiff& spec, const Bytes& stream)
{
    return jpegTiffBytes(spec, {stream});
}

Bytes jpegTiffBytes(const JpegTiff& spec, const std::vector<Bytes>& streams)
{
    // Parts across and down, rounded up; width 100 with 64-wide tiles gives 2 across. Strips
    // always span the full width.
    const uint32_t across = spec.tiled ? (spec.width + spec.partWidth - 1) / spec.partWidth : 1;
    const uint32_t down = (spec.height + spec.partHeight - 1) / spec.partHeight;
    const uint32_t parts = across * down;
    // The streams, then the tables, each from an even byte.
    Bytes blobs;
    std::vector<uint32_t> streamAt;
    for (const Bytes& stream : streams)
    {
        // Offsets are absolute in the file, and the blobs start at byte 8.
        streamAt.push_back(8 + static_cast<uint32_t>(blobs.size()));
        blobs.insert(blobs.end(), stream.begin(), stream.end());
        blobs.resize(blobs.size() + (blobs.size() & 1), 0);
    }
    const uint32_t tablesAt = 8 + static_cast<uint32_t>(blobs.size());
    blobs.insert(blobs.end(), spec.jpegTables.begin(), spec.jpegTables.end());
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> counts;
    for (uint32_t i = 0; i < parts; ++i)
    {
        // A single stream is shared by every part; otherwise part i takes stream i, and at throws
        // if there are fewer streams than parts.
        const size_t which = streams.size() == 1 ? 0 : i;
        offsets.push_back(streamAt.at(which));
        counts.push_back(static_cast<uint32_t>(streams.at(which).size()));
    }
    // SHORT offsets and counts when every blob byte sits below 65536 from the file's start, LONG
    // otherwise.
    const bool small = blobs.size() < 0x10000 - 8;
    const uint16_t tableType = small ? kShortType : kLongType;
    std::vector<TiffField> fields = {
        {256, kLongType, {spec.width}},
        {257, kLongType, {spec.height}},
        {258, kShortType, std::vector<uint32_t>(spec.samplesPerPixel, 8)},  // bits per sample
        {259, kShortType, {COMPRESSION_JPEG}},
        {262, kShortType, {spec.photometric}},
        {277, kShortType, {spec.samplesPerPixel}},
        {284, kShortType, {PLANARCONFIG_CONTIG}},
        {static_cast<uint16_t>(spec.tiled ? 324 : 273), tableType, offsets},
        {static_cast<uint16_t>(spec.tiled ? 325 : 279), tableType, counts},
    };
    if (spec.tiled)
    {
        fields.push_back({322, kLongType, {spec.partWidth}});
        fields.push_back({323, kLongType, {spec.partHeight}});
    }
    else
    {
        fields.push_back({278, kLongType, {spec.partHeight}});  // rows per strip
    }
    if (spec.photometric == PHOTOMETRIC_YCBCR)
    {
        // 2 x 2, matching the frames built with component 1 sampled 2 x 2.
        fields.push_back({530, kShortType, {2, 2}});  // subsampling
    }
    if (!spec.jpegTables.empty())
    {
        // JPEGTables as UNDEFINED bytes pointing into the blobs.
        fields.push_back({347, kUndefinedType, {}, tablesAt, static_cast<uint32_t>(spec.jpegTables.size())});
    }
    return laidOutTiff(fields, blobs);
}

// The TIFF claims one row while its single shared stream's frame claims 65500 rows, with no scan
// data in it.
Bytes tallJpegFrameTiffBytes(const TallJpegFrame& spec)
{
    const bool grey = spec.photometric == PHOTOMETRIC_MINISBLACK;
    EmptyJpeg frame;
    frame.frameMarker = spec.frameMarker;
    frame.width = spec.width;
    frame.height = 65500;
    frame.components = grey ? 1 : 3;
    frame.subsampled = spec.photometric == PHOTOMETRIC_YCBCR;
    // With scanPerComponent each component gets a scan of its own; otherwise emptyJpegBytes makes
    // one scan of all.
    for (int c = 1; spec.scanPerComponent && c <= frame.components; ++c)
    {
        frame.scans.push_back({c});
    }
    return sharedJpegTiffBytes(jpegStrips(spec.width, 1, spec.rowsPerStrip, spec.photometric), emptyJpegBytes(frame));
}

Bytes manyScansJpegTiffBytes(unsigned int side, int extraScans)
{
    EmptyJpeg frame;
    frame.width = frame.height = side;
    frame.components = 3;
    frame.scans = {{1}, {2}, {3}};
    // Three component scans, then extraScans more of component 1, all empty, in one strip of side
    // rows.
    frame.scans.insert(frame.scans.end(), static_cast<size_t>(extraScans), {1});
    return sharedJpegTiffBytes(jpegStrips(side, side, side, PHOTOMETRIC_RGB), emptyJpegBytes(frame));
}

// An 18-byte TGA header: image type at 2, little-endian width and height at 12 to 15, depth 16,
// descriptor 17; with the ID length and colour map fields zero, data follows at once. Only the low
// 16 bits of each side are kept.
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
    // tga must hold at least its 18-byte header; the ID length in byte 0 keeps only the low 8 bits
    // of id.size().
    Bytes out(tga.begin(), tga.begin() + 18);
    out[0] = static_cast<unsigned char>(id.size());
    out[1] = static_cast<unsigned char>(mapType);
    out[5] = static_cast<unsigned char>(entries & 0xFF);
    out[6] = static_cast<unsigned char>((entries >> 8) & 0xFF);
    out[7] = static_cast<unsigned char>(entryBits);
    out.insert(out.end(), id.begin(), id.end());
    if (mapType == 1)
    {
        // Entries round up to whole bytes, 15-bit entries taking 2 each, filled with 0xA0 to 0xAF
        // repeating. Any map type other than 1 is written into the header with no map bytes.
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
    // Four bytes per pixel, rows packed, with no bounds check.
    const unsigned char* p = rgba + (static_cast<size_t>(y) * width + x) * 4;
    return Rgba{p[0], p[1], p[2], p[3]};
}

bool hasInk(const unsigned char* rgba, unsigned int width, unsigned int x0, unsigned int y0,
            unsigned int x1, unsigned int y1, int threshold)
{
    // Scans the half-open box x0 to x1, y0 to y1 and stops at the first alpha above threshold.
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
    // Starts inverted (left width, top height, right and bottom -1) so the first inked pixel sets
    // all four edges; on false out stays so.
    out = InkBounds{static_cast<int>(width), static_cast<int>(height), -1, -1};
    for (unsigned int y = 0; y < height; ++y)
    {
        for (unsigned int x = 0; x < width; ++x)
        {
            // Any non-zero alpha counts as ink.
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

std::vector<unsigned char> inkedPart(const unsigned char* rgba, unsigned int width, unsigned int height)
{
    InkBounds ink = {};
    std::vector<unsigned char> part;
    if (!inkBounds(rgba, width, height, ink))
    {
        return part;
    }
    for (int y = ink.top; y <= ink.bottom; ++y)
    {
        const unsigned char* row = rgba + (static_cast<size_t>(y) * width + ink.left) * 4;
        part.insert(part.end(), row, row + static_cast<size_t>(ink.right - ink.left + 1) * 4);
    }
    // One last byte, right - left, so crops with the same bytes but different widths differ; it
    // wraps for crops over 256 wide. No ink gives an empty vector.
    part.push_back(static_cast<unsigned char>(ink.right - ink.left));
    return part;
}

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "lantern-image-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer itself, so the string's writable data is passed.
    if (!mkdtemp(pattern.data()))
    {
        throw std::runtime_error("mkdtemp failed");
    }
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    // The error_code overload, so removal failing cannot throw from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempFolder::write(const std::string& relativePath, const Bytes& bytes) const
{
    const std::filesystem::path full = std::filesystem::path(m_path) / relativePath;
    // Makes the folders relativePath names under the temporary folder first.
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return full.string();
}

Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields no bytes.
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
    // The switch always answers true; the destructor sets it back to nullptr, not to a switch set
    // before.
    lantern::CCFileUtils::setDescrambleSwitch(&descramblingOn);
}

ScopedDescrambling::~ScopedDescrambling()
{
    lantern::CCFileUtils::setDescrambleSwitch(nullptr);
}

}  // namespace image_test
