// Writes the seed folders of the harnesses: small valid inputs of each format, the
// broken inputs that once crashed or exhausted the engine, and a few near misses.
// Usage: fuzz_seed_writer <seeds folder>; each harness's seeds go to <folder>/<harness>/.
#include <hb-subset.h>
#include <minizip/zip.h>
#include <sndfile.h>
#include <tiffio.h>
#include <zlib.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "AudioFixtures.h"
#include "Drosna.h"
#include "FuzzSupport.h"
#include "ImageFixtures.h"
#include "MpegFixtures.h"
#include "OggVorbisFixtures.h"
#include "SoundTagFixtures.h"
#include "platform/linux/CCGlyphLoaderLinux.h"
#include "support/BinaryPropertyList.h"
#include "support/CCBWriter.h"
#include "support/LayoutFixtures.h"
#include "support/SamWriter.h"
#include "support/TrueTypeWriter.h"
#include "support/Utf8Text.h"
#include "support/zip_support/ZipUtils.h"
#include "ZipFixtures.h"

namespace {

using image_test::Bytes;

class SeedFolder
{
public:
    SeedFolder(const std::filesystem::path& root, const std::string& harness) : m_path(root / harness)
    {
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }

    void add(const std::string& name, const Bytes& bytes) const
    {
        std::ofstream out(m_path / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    void add(const std::string& name, const std::string& text) const { add(name, Bytes(text.begin(), text.end())); }

private:
    std::filesystem::path m_path;
};

Bytes fromHex(const std::string& hex)
{
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
    {
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

void putLittle32(Bytes& bytes, size_t offset, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
    {
        bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

void putBig32(Bytes& bytes, size_t offset, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
    {
        bytes[offset + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
    }
}

Bytes zlibOf(const Bytes& data)
{
    uLongf length = compressBound(data.size());
    Bytes out(length);
    compress2(out.data(), &length, data.data(), data.size(), Z_BEST_COMPRESSION);
    out.resize(length);
    return out;
}

Bytes gzipOf(const Bytes& data)
{
    z_stream stream = {};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&stream, data.size()) + 32);
    stream.next_in = const_cast<unsigned char*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

Bytes textBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// ".ccz": magic, compression type and version (big-endian 16-bit), reserved word, then the
// claimed uncompressed length (big-endian) and the zlib body.
Bytes cczOf(const char* magic, const Bytes& body, uint32_t claimedLength)
{
    Bytes file(16, 0);
    memcpy(file.data(), magic, 4);
    putBig32(file, 12, claimedLength);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// A "CCZp" file: the bytes from offset 12 on are enciphered in whole words under the key.
Bytes encipheredCczOf(const Bytes& data)
{
    Bytes file = cczOf("CCZp", zlibOf(data), static_cast<uint32_t>(data.size()));
    const size_t words = (file.size() - 12) / 4;
    std::vector<unsigned int> block(words);
    memcpy(block.data(), file.data() + 12, words * 4);
    const unsigned int* key = lantern_fuzz::kCczKey;
    lantern::ZipUtils::ccSetPvrEncryptionKey(key[0], key[1], key[2], key[3]);
    lantern::ZipUtils::ccDecodeEncodedPvr(block.data(), static_cast<int>(words));
    memcpy(file.data() + 12, block.data(), words * 4);
    return file;
}

Bytes solid(size_t count, Bytes pixel)
{
    Bytes out;
    for (size_t i = 0; i < count; ++i)
    {
        out.insert(out.end(), pixel.begin(), pixel.end());
    }
    return out;
}

const uint32_t kPvrV2Tag = 0x21525650;
const uint32_t kPvrV3Version = 0x03525650;
const uint32_t kPvrV2RGBA8888 = 0x12;
const uint32_t kPvrV3RGBA8888Low = 'r' | 'g' << 8 | 'b' << 16 | 'a' << 24;
const uint32_t kPvrV3RGBA8888High = 0x08080808;

Bytes pvrV2(uint32_t width, uint32_t height, uint32_t mipmaps, const Bytes& levels)
{
    Bytes file(52, 0);
    putLittle32(file, 0, 52);
    putLittle32(file, 4, height);
    putLittle32(file, 8, width);
    putLittle32(file, 12, mipmaps);
    putLittle32(file, 16, kPvrV2RGBA8888);
    putLittle32(file, 20, static_cast<uint32_t>(levels.size()));
    putLittle32(file, 44, kPvrV2Tag);
    file.insert(file.end(), levels.begin(), levels.end());
    return file;
}

Bytes pvrV3(uint32_t width, uint32_t height, uint32_t mipmaps, const Bytes& levels)
{
    Bytes file(52, 0);
    putLittle32(file, 0, kPvrV3Version);
    putLittle32(file, 8, kPvrV3RGBA8888Low);
    putLittle32(file, 12, kPvrV3RGBA8888High);
    putLittle32(file, 24, height);
    putLittle32(file, 28, width);
    putLittle32(file, 32, 1);
    putLittle32(file, 36, 1);
    putLittle32(file, 40, 1);
    putLittle32(file, 44, mipmaps);
    file.insert(file.end(), levels.begin(), levels.end());
    return file;
}

std::string plistXml(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

Bytes binaryPlistOfXml(const std::string& xml)
{
    return textBytes(lantern_test::binaryOfXml(xml));
}

Bytes zipOf(const std::vector<std::pair<std::string, std::string>>& entries, int method)
{
    const std::string path = (std::filesystem::temp_directory_path() / "lantern-seed.zip").string();
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    for (const auto& entry : entries)
    {
        zip_fileinfo info;
        memset(&info, 0, sizeof(info));
        zipOpenNewFileInZip(zip, entry.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                            Z_DEFAULT_COMPRESSION);
        zipWriteInFileInZip(zip, entry.second.data(), static_cast<unsigned>(entry.second.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    Bytes bytes = image_test::readFile(path);
    std::filesystem::remove(path);
    return bytes;
}

Bytes sharedScansTiff()
{
    image_test::JpegTiff spec;
    spec.width = 2048;
    spec.height = 1600;
    return image_test::sharedJpegTiffBytes(spec, image_test::emptyScansJpegBytes(16, 16, 99));
}

// A TIFF of every codec the installed libtiff links, and JBIG streams declaring planes far
// past their 64 x 64 pictures (512 MiB; about 2^61 bytes, which libjbig aborted on).
void addTiffCodecSeeds(const SeedFolder& seeds)
{
    const struct
    {
        const char* name;
        int compression;
        bool bilevel;
    } read[] = {
        {"packbits-bilevel.tif", COMPRESSION_PACKBITS, true},
        {"deflate-old-code-bilevel.tif", COMPRESSION_DEFLATE, true},
        {"ccitt-rle-bilevel.tif", COMPRESSION_CCITTRLE, true},
        {"ccitt-g3-bilevel.tif", COMPRESSION_CCITTFAX3, true},
        {"ccitt-g4-bilevel.tif", COMPRESSION_CCITTFAX4, true},
        {"deflate-rgb.tif", COMPRESSION_ADOBE_DEFLATE, false},
        {"jpeg-rgb.tif", COMPRESSION_JPEG, false},
    };
    for (const auto& r : read)
    {
        seeds.add(r.name, image_test::tiffBytes(r.bilevel ? image_test::bilevelTiff(4, 4, r.compression)
                                                          : image_test::colourTiff(r.compression)));
    }
    for (const image_test::CodecTiff& other : image_test::otherCodecTiffs())
    {
        seeds.add("compression-" + std::to_string(other.compression) + ".tif", other.data);
    }
    seeds.add("jbig-plane-65536-square.tif", image_test::jbigTiffBytes(65536, 65536));
    seeds.add("jbig-plane-almost-4g-square.tif", image_test::jbigTiffBytes(0xFFFFFFF0, 0xFFFFFFF0));
}

// 256 x 1 TIFFs of one JPEG strip of a row whose frame is 256 x 65,500 (libtiff only warns
// of a last strip's taller frame): progressive, or in a scan for each component, libjpeg
// allocated and cleared coefficients for all of it (0.5 to 1.5 GB at 4096 wide); the baseline
// frame in one scan, padded to its rows per strip, is read. And a frame of a whole 256 x 256
// strip in a thousand scans, each decoded over all of it. Narrow, so that the fuzzer explores
// the layouts rather than pictures at the image cap, which cost seconds under the sanitizer
// however honest.
void addTallJpegFrameSeeds(const SeedFolder& seeds)
{
    const uint32_t width = 256;
    const struct
    {
        const char* colours;
        uint16_t photometric;
    } colours[] = {{"grey", PHOTOMETRIC_MINISBLACK}, {"rgb", PHOTOMETRIC_RGB}, {"ycbcr", PHOTOMETRIC_YCBCR}};
    for (const auto& c : colours)
    {
        seeds.add(std::string("jpeg-progressive-frame-taller-than-its-strip-") + c.colours + ".tif",
                  image_test::tallJpegFrameTiffBytes({c.photometric, 0xC2, 1, false, width}));
    }
    seeds.add("jpeg-scan-per-component-frame-taller-than-its-strip.tif",
              image_test::tallJpegFrameTiffBytes({PHOTOMETRIC_RGB, 0xC0, 1, true, width}));
    seeds.add("jpeg-scan-per-component-frame-padded-past-its-row.tif",
              image_test::tallJpegFrameTiffBytes({PHOTOMETRIC_RGB, 0xC0, 65500, true, width}));
    seeds.add("jpeg-last-strip-padded.tif",
              image_test::tallJpegFrameTiffBytes({PHOTOMETRIC_YCBCR, 0xC0, 65500, false, width}));
    seeds.add("jpeg-frame-of-a-thousand-scans.tif", image_test::manyScansJpegTiffBytes(width, 1000));
}

void writeImageSeeds(const std::filesystem::path& root)
{
    image_test::PngSpec rgba;
    rgba.width = 2;
    rgba.height = 2;
    rgba.samples = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 9, 9, 255};
    image_test::PngSpec palette;
    palette.colorType = 3;
    palette.bitDepth = 2;
    palette.width = 3;
    palette.height = 1;
    palette.samples = {0, 1, 2};
    palette.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    palette.trns = {255, 0};
    image_test::PngSpec grey16;
    grey16.colorType = 0;
    grey16.bitDepth = 16;
    grey16.width = 1;
    grey16.height = 2;
    grey16.samples = {0, 65535};
    image_test::PngSpec greyAlpha;
    greyAlpha.colorType = 4;
    greyAlpha.width = 1;
    greyAlpha.samples = {128, 64};
    const Bytes png = image_test::pngBytes(rgba);
    const Bytes rgbPixels = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 90, 90, 90,
                             1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Bytes jpeg = image_test::jpegBytes(rgbPixels, 3, 3, 3, 90);
    const Bytes webp = image_test::webpLosslessBytes(Bytes(16, 200), 2, 2);

    const SeedFolder pngSeeds(root, "image_png");
    pngSeeds.add("rgba-2x2.png", png);
    pngSeeds.add("palette-trns.png", image_test::pngBytes(palette));
    pngSeeds.add("grey16.png", image_test::pngBytes(grey16));
    pngSeeds.add("grey-alpha.png", image_test::pngBytes(greyAlpha));
    pngSeeds.add("truncated.png", Bytes(png.begin(), png.begin() + png.size() / 2));
    // 44 bytes whose chunk claims 2 GiB: libpng once allocated it before reading a byte.
    for (const char* chunk : {"tEXt", "zTXt", "iTXt", "iCCP", "sPLT", "zzZz"})
    {
        pngSeeds.add(std::string("claims-2GiB-") + chunk + ".png", image_test::pngClaimingChunk(chunk, 0x7FFFFFFF));
    }
    image_test::PngSpec annotated = rgba;
    annotated.chunks = {{"tEXt", textBytes(std::string("Title\0a map", 11))}, {"gAMA", {0, 0, 0xB1, 0x8F}}};
    pngSeeds.add("annotated.png", image_test::pngBytes(annotated));

    const SeedFolder jpegSeeds(root, "image_jpeg");
    jpegSeeds.add("rgb-3x3.jpg", jpeg);
    jpegSeeds.add("grey-2x2.jpg", image_test::jpegBytes(Bytes{0, 80, 160, 255}, 2, 2, 1, 75));
    jpegSeeds.add("truncated.jpg", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));
    jpegSeeds.add("progressive-3x3.jpg", image_test::jpegBytes(rgbPixels, 3, 3, 3, 90, true));
    // 8192 x 8192 (past the cap) and 4096 x 4096 in about 10 KiB of scans without data: each
    // walked the whole picture again.
    jpegSeeds.add("empty-scans-8192.jpg", image_test::emptyScansJpegBytes(8192, 8192, 1000));
    jpegSeeds.add("empty-scans-4096.jpg", image_test::emptyScansJpegBytes(4096, 4096, 1000));
    jpegSeeds.add("empty-scans-64.jpg", image_test::emptyScansJpegBytes(64, 64, 200));

    image_test::TiffSpec tiffRgba;
    tiffRgba.width = 2;
    tiffRgba.height = 2;
    tiffRgba.samplesPerPixel = 4;
    tiffRgba.extraSample = 2;  // straight alpha
    tiffRgba.rowsPerStrip = 1;
    tiffRgba.samples = rgba.samples;
    image_test::TiffSpec tiffGrey16;
    tiffGrey16.samplesPerPixel = 1;
    tiffGrey16.bitsPerSample = 16;
    tiffGrey16.photometric = 1;  // black is zero
    tiffGrey16.height = 2;
    tiffGrey16.bigEndian = true;
    tiffGrey16.samples = {0, 65535};
    image_test::TiffSpec tiffLzw;
    tiffLzw.width = 3;
    tiffLzw.compression = 5;  // LZW
    tiffLzw.samples = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    image_test::TiffSpec tiffPalette;
    tiffPalette.width = 3;
    tiffPalette.samplesPerPixel = 1;
    tiffPalette.photometric = 3;
    tiffPalette.samples = {0, 1, 2};
    tiffPalette.colormap.assign(3 * 256, 0);
    tiffPalette.colormap[0] = 0xFFFF;
    tiffPalette.colormap[256 + 1] = 0xFFFF;
    tiffPalette.colormap[512 + 2] = 0xFFFF;
    const Bytes tiff = image_test::tiffBytes(tiffRgba);
    const Bytes greyTiff = image_test::greyTiffBytes(2, 2, Bytes{0, 80, 160, 255});

    // Found by the fuzzer: small files that declared 256 MiB of pixels (now past the cap). A progressive,
    // arithmetic-coded JPEG of 8192 x 8192 that ends in its first scan; a TIFF 33,554,432
    // pixels wide; a lossless WebP that ends in its header.
    jpegSeeds.add("ends-in-first-scan-8192.jpg",
                  Bytes{0xff, 0xd8, 0xff, 0xca, 0x00, 0x0b, 0x08, 0x20, 0x00, 0x20, 0x00, 0x01, 0x01,
                        0x11, 0x00, 0xff, 0xda, 0x00, 0x08, 0x01, 0x01, 0x03, 0x3f, 0x00, 0xff});
    const Bytes wideTiff{0x49, 0x49, 0x2a, 0x00, 0x08, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x01, 0x04, 0x00,
                         0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01, 0x01, 0x04, 0x00, 0x01, 0x00,
                         0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00,
                         0x08, 0x00, 0x00, 0x00, 0x03, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00,
                         0x00, 0x00, 0x06, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                         0x11, 0x01, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x7a, 0x00, 0x00, 0x00, 0x15, 0x01,
                         0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x16, 0x01, 0x04, 0x00,
                         0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0xff, 0x0c, 0x00, 0x00, 0x01, 0x03, 0x00,
                         0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x50};
    const Bytes endsInHeaderWebp{0x2f, 0x01, 0x2d, 0x86, 0x05, 0x46, 0x46, 0x1e, 0x00, 0x00, 0x00,
                                 0x2f, 0x01, 0x40, 0x00, 0x10, 0xa4, 0x00, 0x03, 0x70, 0xff};

    const SeedFolder tiffSeeds(root, "image_tiff");
    tiffSeeds.add("wider-than-any-image.tif", wideTiff);
    tiffSeeds.add("rgba-2x2-strips.tif", tiff);
    tiffSeeds.add("grey16-big-endian.tif", image_test::tiffBytes(tiffGrey16));
    tiffSeeds.add("rgb-lzw.tif", image_test::tiffBytes(tiffLzw));
    tiffSeeds.add("palette.tif", image_test::tiffBytes(tiffPalette));
    tiffSeeds.add("grey-directory-first.tif", greyTiff);
    tiffSeeds.add("truncated-strip.tif", Bytes(greyTiff.begin(), greyTiff.end() - 2));
    tiffSeeds.add("truncated.tif", Bytes(tiff.begin(), tiff.begin() + tiff.size() / 2));
    // 12,800 JPEG tiles sharing one progressive stream of 99 scans: seconds before every
    // scan of every tile counted against one budget.
    tiffSeeds.add("jpeg-tiles-sharing-scans.tif", sharedScansTiff());
    image_test::JpegTiff strips;
    strips.tiled = false;
    strips.width = 64;
    strips.height = 64;
    strips.partWidth = 64;
    strips.partHeight = 8;
    tiffSeeds.add("jpeg-strips-sharing-one-stream.tif",
                  image_test::sharedJpegTiffBytes(strips, image_test::jpegBytes(Bytes(64 * 8, 90), 64, 8, 1, 75)));
    image_test::JpegTiff tiles;
    tiles.width = 32;
    tiles.height = 32;
    const Bytes tileStream = image_test::jpegBytes(Bytes(16 * 16, 40), 16, 16, 1, 75);
    tiffSeeds.add("jpeg-tiles-sharing-one-stream.tif", image_test::sharedJpegTiffBytes(tiles, tileStream));
    // Tiles 2,424,848 pixels wide on a picture of 32 x 32 (found by the fuzzer).
    tiles.partWidth = 2424848;
    tiffSeeds.add("jpeg-tiles-wider-than-the-picture.tif", image_test::sharedJpegTiffBytes(tiles, tileStream));
    addTiffCodecSeeds(tiffSeeds);
    addTallJpegFrameSeeds(tiffSeeds);

    const SeedFolder webpSeeds(root, "image_webp");
    webpSeeds.add("lossless-2x2.webp", webp);
    webpSeeds.add("lossy-4x4.webp", image_test::webpLossyBytes(Bytes(48, 70), 4, 4));
    webpSeeds.add("truncated.webp", Bytes(webp.begin(), webp.begin() + webp.size() / 2));
    webpSeeds.add("ends-in-header-16k.webp", endsInHeaderWebp);

    const SeedFolder autoSeeds(root, "image_auto");
    autoSeeds.add("rgba.png", png);
    autoSeeds.add("rgb.jpg", jpeg);
    autoSeeds.add("lossless.webp", webp);
    autoSeeds.add("rgba.tif", tiff);
    autoSeeds.add("jpeg-tiles-sharing-scans.tif", sharedScansTiff());
    autoSeeds.add("jbig-plane-65536-square.tif", image_test::jbigTiffBytes(65536, 65536));
    autoSeeds.add("jpeg-progressive-frame-taller-than-its-strip.tif",
                  image_test::tallJpegFrameTiffBytes({PHOTOMETRIC_MINISBLACK, 0xC2, 1, false, 256}));
    autoSeeds.add("claims-2GiB-tEXt.png", image_test::pngClaimingChunk("tEXt", 0x7FFFFFFF));
    autoSeeds.add("empty-scans-8192.jpg", image_test::emptyScansJpegBytes(8192, 8192, 1000));
}

void writeTgaSeeds(const std::filesystem::path& root)
{
    const SeedFolder seeds(root, "tga");
    seeds.add("rgb24-2x2.tga", image_test::tgaBytes(2, 2, 2, 24, 0, solid(4, {1, 2, 3})));
    seeds.add("rgba32-top-first.tga", image_test::tgaBytes(2, 2, 1, 32, 0x20, solid(2, {1, 2, 3, 4})));
    seeds.add("grey8.tga", image_test::tgaBytes(3, 3, 1, 8, 0, {0, 128, 255}));
    // A run of three pixels, then a raw packet of one.
    seeds.add("rle24.tga", image_test::tgaBytes(10, 4, 1, 24, 0, {0x82, 9, 8, 7, 0x00, 1, 2, 3}));
    seeds.add("rle-overrun.tga", image_test::tgaBytes(10, 2, 1, 32, 0, {0xFF, 1, 2, 3, 4}));
    seeds.add("indexed.tga", image_test::tgaBytes(1, 1, 1, 8, 0, {0}));
    // 28 bytes of run-length data claiming 3,072 x 16,641 pixels: 204 MiB were allocated.
    seeds.add("claims-51M-pixels.tga", image_test::tgaBytes(10, 3072, 16641, 32, 0, {0x9D, 0, 0x9D, 0, 0, 0x9D}));
    // What some writers put before the pixels: an identification field, a colour map the
    // image type does not use; the pixels were once read from byte 18 whatever they said.
    const Bytes rgb = image_test::tgaBytes(2, 2, 2, 24, 0, solid(4, {1, 2, 3}));
    const Bytes rle = image_test::tgaBytes(10, 4, 1, 24, 0, {0x82, 9, 8, 7, 0x00, 1, 2, 3});
    seeds.add("rgb24-with-id.tga", image_test::tgaWithIdAndColourMap(rgb, "made by a tool", 0, 0, 0));
    seeds.add("rgb24-with-unused-map.tga", image_test::tgaWithIdAndColourMap(rgb, "", 1, 4, 24));
    seeds.add("rle24-with-id-and-map.tga", image_test::tgaWithIdAndColourMap(rle, "id", 1, 3, 15));
    Bytes mapPastTheEnd = rgb;
    mapPastTheEnd[1] = 1;
    mapPastTheEnd[5] = 0xFF;
    mapPastTheEnd[6] = 0xFF;
    mapPastTheEnd[7] = 32;
    seeds.add("map-past-the-end.tga", mapPastTheEnd);
}

// Journals of the move the harness lays out (a.txt moved, b.txt set aside, c.txt added, the
// version not yet moved): the one the commit writes, and what a disk or a person may make
// of it.
void writeUpdateJournalSeeds(const std::filesystem::path& root)
{
    const SeedFolder seeds(root, "update_journal");
    const std::string zero(1, '\0');
    const std::string records = "Fres/a.txt" + zero + "Fres/b.txt" + zero + "Fres/c.txt" + zero + "Fres/version" + zero;
    const std::string journal = records + "E" + zero;
    const auto add = [&seeds](const std::string& name, const std::string& text) {
        seeds.add(name, Bytes(text.begin(), text.end()));
    };
    add("journal", journal);
    add("with-a-folder", "Dres/new" + zero + journal);
    add("cut-short", journal.substr(0, journal.size() / 2));
    add("without-its-end", records);
    add("empty", "");
    add("another-format", "V2" + zero + journal);
    add("a-file-dropped", "Fres/a.txt" + zero + "Fres/c.txt" + zero + "Fres/version" + zero + "E" + zero);
    add("a-file-of-documents-added", "Fres/kept.txt" + zero + journal);
    add("a-name-leading-out", "F../../a.txt" + zero + journal);
    add("a-name-in-the-update-folder", "F.update/backup/res/a.txt" + zero + journal);
    add("a-folder-over-a-file", "Dres/a.txt" + zero + journal);
    // With the list of added files: 'T', what stands as the journal ('G' none, 'W' the one
    // written, else the bytes after the list), the list's length and the list; 'S' the same
    // with a folder of Documents set aside whole where the patch puts a file.
    const auto withList = [&add](const std::string& name, const std::string& head, const std::string& list,
                                 const std::string& rest) {
        add(name, head + std::string(1, static_cast<char>(list.size())) + list + rest);
    };
    const std::string listed = "res/c.txt" + zero;
    withList("list-journal-written", "TW", listed, "");
    withList("list-journal-gone", "TG", listed, "");
    withList("list-empty-journal-written", "TW", "", "");
    withList("list-cut-short-journal-gone", "TG", "res/c.t", "");
    withList("list-naming-a-staged-file-journal-cut", "TJ", listed + "res/version" + zero, journal.substr(0, 9));
    withList("notes-naming-a-folder-of-documents-fresh-journal-gone", "TG", listed + "res" + zero, "");
    withList("notes-naming-the-backups-folder-journal-written", "TW", listed + "res" + zero, "");
    const std::string wholeListed = listed + "res/f2f" + zero;
    withList("whole-folder-journal-written", "SW", wholeListed, "");
    withList("whole-folder-journal-gone", "SG", wholeListed, "");
    withList("whole-folder-list-gone-journal-gone", "SG", "", "");
    withList("whole-folder-list-naming-its-file-journal-gone", "SG", wholeListed + "res/f2f/x.txt" + zero, "");
    withList("whole-folder-journal-cut", "SJ", wholeListed, journal.substr(0, journal.size() / 2));
    withList("whole-folder-journal-naming-it-a-folder", "SJ", wholeListed, "Dres/f2f" + zero + journal);
}

void writePvrSeeds(const std::filesystem::path& root)
{
    const Bytes threeLevels = join({solid(16, {255, 0, 0, 255}), solid(4, {0, 255, 0, 255}), solid(1, {0, 0, 255, 255})});
    const SeedFolder seeds(root, "pvr");
    const Bytes v2 = pvrV2(4, 4, 2, threeLevels);
    const Bytes v3 = pvrV3(4, 4, 3, threeLevels);
    seeds.add("v2-three-levels.pvr", v2);
    seeds.add("v3-three-levels.pvr", v3);
    seeds.add("v2-three-levels.pvr.ccz", cczOf("CCZ!", zlibOf(v2), static_cast<uint32_t>(v2.size())));
    seeds.add("v3-three-levels.pvr.gz", gzipOf(v3));
    // Zero sides once passed the size check with 0 bytes a level and were uploaded as 1.
    seeds.add("v2-zero-width.pvr", pvrV2(0, 4, 0, Bytes(4, 9)));
    seeds.add("v2-zero-height.pvr", pvrV2(4, 0, 0, Bytes(4, 9)));
    seeds.add("v3-zero-width.pvr", pvrV3(0, 4, 1, Bytes(4, 9)));
    seeds.add("v3-zero-height.pvr", pvrV3(4, 0, 1, Bytes(4, 9)));
    // A non-square chain down to 1 x 1: its 2 x 1 level was once read as 2 x 2.
    const Bytes wideChain = join({solid(32, {255, 0, 0, 255}), solid(8, {0, 255, 0, 255}), solid(2, {0, 0, 255, 255}),
                                  solid(1, {255, 255, 255, 255})});
    seeds.add("v2-8x4-four-levels.pvr", pvrV2(8, 4, 4, wideChain));
    seeds.add("v3-8x4-four-levels.pvr", pvrV3(8, 4, 4, wideChain));
    const Bytes zero = pvrV3(0, 4, 1, Bytes(4, 9));
    seeds.add("v3-zero-width.pvr.ccz", cczOf("CCZ!", zlibOf(zero), static_cast<uint32_t>(zero.size())));
}

const char* const kAllTypesDictionary =
    "<dict><key>text</key><string>a &amp; b</string><key>int</key><integer>-42</integer>"
    "<key>real</key><real>1.5e3</real><key>yes</key><true/><key>no</key><false/>"
    "<key>when</key><date>2020-01-02T03:04:05Z</date><key>blob</key><data>aGVsbG8=</data>"
    "<key>list</key><array><string>{1,2}</string><integer>7</integer><dict/></array>"
    "<key>inner</key><dict><key>deep</key><array><array><string>x</string></array></array></dict></dict>";

void writePropertyListSeeds(const std::filesystem::path& root)
{
    const SeedFolder seeds(root, "plist");
    seeds.add("all-types.plist", plistXml(kAllTypesDictionary));
    seeds.add("array.plist", plistXml("<array><string>a</string><real>2</real><array/></array>"));
    seeds.add("all-types-binary.plist", binaryPlistOfXml(plistXml(kAllTypesDictionary)));
    // A dictionary key holding U+0000, stored as UTF-16: libplist aborted on it.
    seeds.add("zero-key.bplist",
              fromHex("62706c6973743030d10102630061000000625178080b12000000000000010100000000000000030000"
                      "0000000000000000000000000014"));
    seeds.add("unclosed.plist", plistXml("<dict><key>a</key>"));
    // Eleven levels of four shared references: libplist once copied four million texts.
    seeds.add("shared-references.bplist", lantern_test::sharedReferencesList(11, 4, true));
    seeds.add("shared-references-array.bplist", lantern_test::sharedReferencesList(11, 4));
    seeds.add("shared-within-budget.bplist", lantern_test::sharedReferencesList(5, 4, true));
    // Seven levels: 21,845 values, half a second a read under the fuzz run's sanitizer.
    seeds.add("shared-seven-levels.bplist", lantern_test::sharedReferencesList(7, 4));
    // One array of 16,384 references to one text: libplist walks its list to each item asked
    // for by index, seconds for such an array under the sanitizer (the benchmark reads one of
    // 65,000, which the sanitizer's allocator takes a second over in this harness).
    seeds.add("shared-array-of-16384.bplist", lantern_test::sharedReferencesList(1, 16384, true));

    const SeedFolder info(root, "info_plist");
    info.add("platform.plist",
             plistXml("<dict><key>Platform_Type</key><string>Demo</string><key>Platform_Host</key><string>h"
                      "</string><key>Platform_Port</key><integer>80</integer><key>GameSet</key><dict><key>"
                      "gameCode</key><string>g</string><key>channel</key><integer>3</integer></dict><key>"
                      "Text_Set</key><array><string>a</string><string>b</string></array><key>Login Logo"
                      "</key><true/><key>Resource_Key</key><string>00112233445566778899aabbccddeeff</string>"
                      "</dict>"));
    info.add("platform-binary.plist",
             binaryPlistOfXml(plistXml("<dict><key>Direction</key><string>Yes</string><key>Resource_Key</key>"
                                       "<string>0011</string></dict>")));
    info.add("shared-references.plist", lantern_test::sharedReferencesList(11, 4, true));
    // A text holding a zero byte: libplist's copying getter once aborted the client on it.
    info.add("text-holding-zero.plist",
             plistXml(std::string("<dict><key>Platform_Host</key><string>a\0b</string><key>Text_Set</key><array>"
                                  "<string>a\0b</string></array></dict>",
                                  111)));
}

void writeInflateSeeds(const std::filesystem::path& root)
{
    const Bytes text = textBytes("hello hello hello hello, a stream that repeats itself");
    const SeedFolder memory(root, "inflate");
    memory.add("zlib", zlibOf(text));
    memory.add("gzip", gzipOf(text));
    memory.add("zeros.zlib", zlibOf(Bytes(4096, 0)));
    memory.add("raw", text);

    const SeedFolder files(root, "compressed_file");
    files.add("plain.ccz", cczOf("CCZ!", zlibOf(text), static_cast<uint32_t>(text.size())));
    files.add("enciphered.ccz", encipheredCczOf(text));
    // Claims 64 MiB where the body inflates to 1 byte: the buffer was once allocated first.
    files.add("claims-64MiB.ccz", cczOf("CCZ!", zlibOf(textBytes("x")), 0x04000000));
    files.add("file.gz", gzipOf(text));
}

void writeTextSeeds(const std::filesystem::path& root)
{
    const SeedFolder base64(root, "base64");
    base64.add("padded", std::string("aGVsbG8gd29ybGQ="));
    base64.add("unpadded", std::string("aGVsbG8"));
    base64.add("lines", std::string("aGVs\nbG8g\r\nd29y bGQ=\n"));
    base64.add("lone", std::string("a="));

    const SeedFolder utf8(root, "utf8");
    utf8.add("ascii", std::string("plain text  "));
    utf8.add("mixed", std::string("caf\xc3\xa9 \xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x98\x80\xe3\x80\x80"));
    utf8.add("overlong", std::string("\xc0\x80\xe0\x80\x80"));
    utf8.add("cut", std::string("ab\xe4\xb8"));
    utf8.add("stray", std::string("\x80\xbf\xfe\xff\xfc\x80"));

    const SeedFolder geometry(root, "geometry");
    geometry.add("point", std::string("{1,2}"));
    geometry.add("rect", std::string("{{1.5,-2},{30,4e2}}"));
    geometry.add("spaces", std::string("{ {0 , 0} , { 8 ,9 } }"));
    geometry.add("broken", std::string("{{,},{}"));

    const SeedFolder sax(root, "sax");
    sax.add("nested.xml", std::string("<?xml version=\"1.0\"?><map a=\"1\" b='x&lt;'><layer name=\"n\">"
                                      "<data encoding=\"base64\">AAAA</data></layer><![CDATA[raw]]></map>"));
    sax.add("entities.xml", std::string("<r>&amp;&#65;&#x42;</r>"));
    sax.add("broken.xml", std::string("<a><b></a>"));

    const SeedFolder json(root, "json");
    json.add("object.json", std::string("{\"name\":\"a\\u00e9\\n\",\"n\":-12.5e2,\"list\":[1,true,false,null,"
                                        "{\"inner\":[[]]}],\"big\":99999999999}"));
    json.add("escapes.json", std::string("[\"\\\"\\\\\\/\\b\\f\\r\\t\\ud83d\"]"));
    json.add("cut.json", std::string("{\"a\":\"\\"));
    // A quote right after "\u" once let the escape run on past the end of the string.
    json.add("quote-after-u.json", std::string("{\"a\":\"\\u\"bcdefgh\"}"));
}

void writeSheetSeeds(const std::filesystem::path& root)
{
    const SeedFolder sheets(root, "sprite_frames");
    sheets.add("format0.plist",
               plistXml("<dict><key>frames</key><dict><key>a</key><dict><key>x</key><real>0</real><key>y</key>"
                        "<real>1</real><key>width</key><real>2</real><key>height</key><real>2</real>"
                        "<key>offsetX</key><real>0.5</real><key>offsetY</key><real>0</real>"
                        "<key>originalWidth</key><integer>-3</integer><key>originalHeight</key><integer>3</integer>"
                        "</dict></dict><key>metadata</key><dict><key>format</key><integer>0</integer></dict></dict>"));
    sheets.add("format2.plist",
               plistXml("<dict><key>frames</key><dict><key>a</key><dict><key>frame</key><string>{{0,0},{2,3}}"
                        "</string><key>offset</key><string>{1,0}</string><key>rotated</key><true/>"
                        "<key>sourceSize</key><string>{4,4}</string></dict></dict><key>metadata</key><dict>"
                        "<key>format</key><integer>2</integer><key>textureFileName</key><string>t.png</string>"
                        "</dict></dict>"));
    // The texture its metadata names lies beside it in the harness.
    sheets.add("names-sheet.plist",
               plistXml("<dict><key>frames</key><dict><key>b</key><dict><key>frame</key><string>{{0,0},{8,8}}"
                        "</string><key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{8,8}"
                        "</string></dict></dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                        "<key>textureFileName</key><string>sheet.png</string></dict></dict>"));
    sheets.add("format3.plist",
               plistXml("<dict><key>frames</key><dict><key>b</key><dict><key>aliases</key><array><string>a</string>"
                        "</array><key>spriteSize</key><string>{2,2}</string><key>textureRect</key><string>"
                        "{{1,1},{2,2}}</string><key>textureRotated</key><false/><key>spriteOffset</key><string>"
                        "{0,0}</string><key>spriteSourceSize</key><string>{3,3}</string></dict></dict>"
                        "<key>metadata</key><dict><key>format</key><integer>3</integer></dict></dict>"));

    const SeedFolder animations(root, "animations");
    animations.add("format1.plist",
                   plistXml("<dict><key>animations</key><dict><key>walk</key><dict><key>frames</key><array>"
                            "<string>f0</string><string>f1</string><string>missing</string></array>"
                            "<key>delay</key><real>0.1</real></dict></dict></dict>"));
    animations.add("format2.plist",
                   plistXml("<dict><key>animations</key><dict><key>run</key><dict><key>loops</key><integer>3"
                            "</integer><key>restoreOriginalFrame</key><true/><key>delayPerUnit</key><real>0.2"
                            "</real><key>frames</key><array><dict><key>spriteframe</key><string>f2</string>"
                            "<key>delayUnits</key><real>2</real><key>notification</key><dict><key>k</key>"
                            "<string>v</string></dict></dict></array></dict></dict><key>properties</key><dict>"
                            "<key>format</key><integer>2</integer><key>spritesheets</key><array><string>"
                            "no-such-sheet.plist</string></array></dict></dict>"));
}

// A folder of its own under the system's temporary folder, removed with the object.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "lantern-seeds-XXXXXX").string();
        if (mkdtemp(&pattern[0]))
        {
            m_path = pattern;
        }
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// An entry of every compression method, read or not: a bzip2 one was handed back as its
// compressed bytes.
void addZipMethodSeeds(const SeedFolder& seeds)
{
    const ScratchFolder scratch;
    const std::string path = scratch.file("method.zip");
    for (const lantern_test::ZipMethodCase& c : lantern_test::zipMethodCases())
    {
        if (lantern_test::writeZipOfMethod(path, c))
        {
            seeds.add("method-" + std::to_string(c.method) + (c.compressedAbove ? "-compressed-above" : "") + ".zip",
                      image_test::readFile(path));
        }
    }
}

void writeZipSeeds(const std::filesystem::path& root)
{
    const SeedFolder seeds(root, "zip_entries");
    seeds.add("stored.zip", zipOf({{"a", "x"}, {"dir/b.txt", "bee"}}, 0));
    seeds.add("deflated.zip", zipOf({{"a", std::string(300, 'z')}}, Z_DEFLATED));
    // Entry "a" = "x" claiming 500000000 bytes in both headers: the reader once allocated
    // them before refusing the entry.
    Bytes claims = zipOf({{"a", "x"}}, 0);
    const std::string text(claims.begin(), claims.end());
    const size_t central = text.find(std::string("PK\x01\x02", 4));
    putLittle32(claims, 22, 500000000);
    putLittle32(claims, central + 24, 500000000);
    seeds.add("claims-500MB.zip", claims);
    seeds.add("escaping-name.zip", zipOf({{"../up", "x"}}, 0));
    // A directory entry claiming 64 KiB of extra field and of comment past the end of the
    // file: minizip read them four bytes at a time, a seek and a read of the file each.
    Bytes extra = zipOf({{"a", "x"}, {"dir/b.txt", "bee"}}, 0);
    const size_t record = std::string(extra.begin(), extra.end()).find(std::string("PK\x01\x02", 4));
    for (size_t field : {size_t(30), size_t(32)})
    {
        extra[record + field] = 0xFF;
        extra[record + field + 1] = 0xFF;
    }
    seeds.add("claims-64KiB-extra.zip", extra);
    addZipMethodSeeds(seeds);
}

void writePatchArchiveSeeds(const std::filesystem::path& root)
{
    const SeedFolder seeds(root, "drosna");
    seeds.add("patch.zip", zipOf({{"res/version", "2"}, {"res\\sub\\a.txt", std::string(300, 'a')},
                                  {"empty/", ""}}, Z_DEFLATED));
    seeds.add("stored.zip", zipOf({{"a", "stored"}}, 0));
    seeds.add("escaping-name.zip", zipOf({{"ok", "x"}, {"..\\up", "x"}}, 0));
    seeds.add("update-folder.zip", zipOf({{"./.update/journal", "x"}}, 0));
    Bytes cut = zipOf({{"a", std::string(2000, 'q')}}, Z_DEFLATED);
    cut.resize(cut.size() - 10);
    seeds.add("cut.zip", cut);
    Bytes crc = zipOf({{"a", "crc checked"}}, 0);
    const std::string text(crc.begin(), crc.end());
    crc[text.find("crc checked")] ^= 0x01;
    seeds.add("crc-mismatch.zip", crc);
    addZipMethodSeeds(seeds);
    const ScratchFolder scratch;
    // 69 listings of one 31,000,000-byte entry of zeros: 33.9 KiB that once wrote 2.14 GB.
    const std::string shared = scratch.file("shared.zip");
    lantern_test::writeSharedEntryZip(shared, 69, 31000000);
    seeds.add("shared-entry.zip", image_test::readFile(shared));
    const std::string lying = scratch.file("lying.zip");
    lantern_test::writeLyingSizeZip(lying, std::string(100, 'l'), 100000000);
    seeds.add("lying-size.zip", image_test::readFile(lying));
    // Encrypted with the harness's password by the archive class's own writing side.
    const std::string source = scratch.file("entry.txt");
    const std::string encrypted = scratch.file("encrypted.zip");
    {
        std::ofstream(source, std::ios::binary) << std::string(500, 'e');
        Drosna writer;
        writer.CreateZipFile2(encrypted, "fuzz");
        writer.addFileToZip(source, "res/encrypted.txt");
        writer.CloseZipFile2();
    }
    seeds.add("encrypted.zip", image_test::readFile(encrypted));
}

std::string base64Of(const Bytes& bytes)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        const size_t left = bytes.size() - i;
        const unsigned int n = (bytes[i] << 16) | (left > 1 ? bytes[i + 1] << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += left > 1 ? kAlphabet[(n >> 6) & 63] : '=';
        out += left > 2 ? kAlphabet[n & 63] : '=';
    }
    return out;
}

Bytes cellBytes(const std::vector<uint32_t>& cells)
{
    Bytes bytes(cells.size() * 4);
    for (size_t i = 0; i < cells.size(); ++i)
    {
        putLittle32(bytes, i * 4, cells[i]);
    }
    return bytes;
}

// A map of 8-pixel tiles over the harness's input.png; the body follows the tileset.
std::string tmxOf(const std::string& orientation, int width, int height, const std::string& body)
{
    return "<?xml version=\"1.0\"?><map version=\"1.0\" orientation=\"" + orientation + "\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" tilewidth=\"8\" tileheight=\"8\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" "
           "tileheight=\"8\"><image source=\"input.png\"/></tileset>" + body + "</map>";
}

std::string layerOf(const std::string& name, int width, int height, const std::vector<uint32_t>& cells,
                    const std::string& compression, const std::string& attributes = "")
{
    Bytes data = cellBytes(cells);
    std::string encoding = "encoding=\"base64\"";
    if (compression == "zlib" || compression == "gzip")
    {
        data = compression == "zlib" ? zlibOf(data) : gzipOf(data);
        encoding += " compression=\"" + compression + "\"";
    }
    return "<layer name=\"" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\" " + attributes + "><properties><property name=\"cc_vertexz\" "
           "value=\"automatic\"/></properties><data " + encoding + ">" + base64Of(data) + "</data></layer>";
}

// A TSX file over the harness's input.png; inner follows its image.
std::string tsxOf(const std::string& name, const std::string& inner)
{
    return "<tileset name=\"" + name + "\" tilewidth=\"8\" tileheight=\"8\"><image source=\"input.png\"/>" +
           inner + "</tileset>";
}

// Namings of one TSX file, each with a GID range of its own.
std::string namingsOf(const std::string& file, int count)
{
    std::string namings;
    for (int i = 0; i < count; ++i)
    {
        namings += "<tileset firstgid=\"" + std::to_string(1 + i * 64) + "\" source=\"" + file + "\"/>";
    }
    return namings;
}

std::string repeatedText(const std::string& text, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
    {
        out += text;
    }
    return out;
}

// Maps that bring their TSX files: the harness writes the text after each "--8<--" line to
// t1.tsx, t2.tsx and so on.
void writeExternalTilesetSeeds(const SeedFolder& seeds)
{
    const std::string cut = "\n--8<--\n";
    const std::string layers = layerOf("a", 2, 2, {1, 2, 3, 0}, "") + layerOf("b", 2, 2, {20, 21, 23 | 0x10000000u, 22}, "zlib");
    seeds.add("two-files.tmx",
              tmxOf("orthogonal", 2, 2, "<tileset firstgid=\"5\" source=\"t1.tsx\"/><tileset firstgid=\"20\" "
                                        "source=\"t2.tsx\"/>" + layers) +
                  cut + tsxOf("one", "<tile id=\"2\"><properties><property name=\"p\" value=\"1\"/></properties></tile>") +
                  cut + tsxOf("two", "<objectgroup><object x=\"1\" y=\"2\"><polygon points=\"0,0 8,8\"/></object>"
                                     "</objectgroup>"));
    // One file named hundreds of times: tiles, tilesets or objects made at every naming
    // once cost seconds and gigabytes; now the file is read once.
    std::string tiles;
    for (int id = 0; id < 400; ++id)
    {
        tiles += "<tile id=\"" + std::to_string(id) + "\"/>";
    }
    seeds.add("one-file-of-tiles-named-800-times.tmx",
              tmxOf("orthogonal", 2, 2, namingsOf("t1.tsx", 800) + layers) + cut + tsxOf("tiles", tiles));
    seeds.add("one-file-of-tilesets-named-700-times.tmx",
              tmxOf("orthogonal", 2, 2, namingsOf("t1.tsx", 700)) + cut +
                  tsxOf("sets", repeatedText("<tileset tilewidth=\"8\" tileheight=\"8\"/>", 300)));
    seeds.add("one-file-of-objects-named-600-times.tmx",
              tmxOf("orthogonal", 2, 2, "<objectgroup name=\"g\"/>" + namingsOf("t1.tsx", 600)) + cut +
                  tsxOf("objects", "<objectgroup>" + repeatedText("<object/>", 300) +
                                       "<object><polygon points=\"" + repeatedText("1,1 ", 200) + "\"/></object>"
                                       "</objectgroup>"));
    // The same file under other spellings: still read once.
    seeds.add("one-file-spelt-three-ways.tmx",
              tmxOf("orthogonal", 2, 2, "<tileset firstgid=\"1\" source=\"t1.tsx\"/><tileset firstgid=\"9\" "
                                        "source=\"./t1.tsx\"/><tileset firstgid=\"17\" source=\"x/..//t1.tsx\"/>" +
                                            layers) +
                  cut + tsxOf("spelt", "<tile id=\"1\"><properties><property name=\"p\" value=\"1\"/></properties></tile>"));
    // Tilesets in the folder "sets": a picture beside the file, one up from it, and one only
    // beside the map (the map's folder, as maps made for it expect).
    seeds.add("tilesets-in-another-folder.tmx",
              tmxOf("orthogonal", 2, 2, "<tileset firstgid=\"9\" source=\"sets/t1.tsx\"/><tileset firstgid=\"30\" "
                                        "source=\"sets/t2.tsx\"/><tileset firstgid=\"40\" source=\"sets/t3.tsx\"/>" +
                                            layerOf("a", 2, 2, {9, 10, 30, 40}, "")) +
                  cut + tsxOf("beside", "") + cut +
                  "<tileset name=\"up\" tilewidth=\"8\" tileheight=\"8\"><image source=\"../input.png\"/></tileset>" +
                  cut +
                  "<tileset name=\"old\" tilewidth=\"8\" tileheight=\"8\"><tile id=\"0\"><image "
                  "source=\"input.png\"/></tile><tile id=\"1\"><image source=\"map.png\"/></tile></tileset>");
    // Files naming each other: not followed from inside a file.
    seeds.add("files-naming-files.tmx",
              tmxOf("orthogonal", 2, 2, namingsOf("t1.tsx", 2) + layers) + cut +
                  tsxOf("a", "<tileset firstgid=\"9\" source=\"t2.tsx\"/>") + cut +
                  tsxOf("b", "<tileset firstgid=\"9\" source=\"t1.tsx\"/>"));
}

void writeTileMapSeeds(const std::filesystem::path& root)
{
    const SeedFolder seeds(root, "tmx");
    const uint32_t h = 0x80000000u;
    const uint32_t v = 0x40000000u;
    const uint32_t d = 0x20000000u;
    const std::vector<uint32_t> cells = {1, 2 | h, 3 | v, 4 | d, 0, 5 | h | v | d, 6, 7 | d | h, 8};
    seeds.add("plain.tmx", tmxOf("orthogonal", 3, 3, layerOf("a", 3, 3, cells, "")));
    seeds.add("zlib-then-plain.tmx",
              tmxOf("isometric", 3, 3, layerOf("a", 3, 3, cells, "zlib") + layerOf("b", 3, 3, cells, "", "x=\"1\"")));
    seeds.add("gzip-hex.tmx", tmxOf("hexagonal", 3, 3, layerOf("a", 3, 3, cells, "gzip", "opacity=\"0.5\"")));
    seeds.add("external.tmx",
              tmxOf("orthogonal", 2, 2,
                    "<tileset firstgid=\"20\" source=\"input.tsx\"/>" +
                        layerOf("a", 2, 2, {21, 22, 0, 20}, "zlib")));
    // A map naming itself as its tileset file: read once as a TSX, and not again from there.
    seeds.add("names-itself.tmx",
              tmxOf("orthogonal", 1, 1, "<tileset firstgid=\"9\" source=\"input.tmx\"/>" +
                                            layerOf("a", 1, 1, {9}, "")));
    seeds.add("objects.tmx",
              tmxOf("orthogonal", 4, 4,
                    "<properties><property name=\"p\" value=\"1\"/></properties>"
                    "<objectgroup name=\"g\" x=\"1\" y=\"2\"><object name=\"o\" type=\"t\" x=\"3\" "
                    "y=\"4\" width=\"5\" height=\"6\" gid=\"1\"><properties><property name=\"q\" "
                    "value=\"2\"/></properties><polygon points=\"0,0 4,5  6\"/></object></objectgroup>"));
    seeds.add("short-data.tmx", tmxOf("orthogonal", 3, 3, layerOf("a", 3, 3, {1, 2}, "zlib")));
    // A layer of height -1 with cell data: the refused layer's data was once read with its size.
    seeds.add("negative-layer.tmx", tmxOf("orthogonal", 3, 3, layerOf("b", 3, -1, {1, 2, 3}, "")));
    // 250 full layers of 128 x 128 in 55 KiB: once 1.75 GB of quads.
    const std::string fullCells = base64Of(zlibOf(cellBytes(std::vector<uint32_t>(128 * 128, 1))));
    std::string full;
    for (int i = 0; i < 250; ++i)
    {
        full += "<layer name=\"l\" width=\"128\" height=\"128\"><data encoding=\"base64\" compression=\"zlib\">" +
                fullCells + "</data></layer>";
    }
    seeds.add("250-full-layers.tmx", tmxOf("orthogonal", 128, 128, full));
    // Layers of kinds not drawn, and elements under parents whose records they are not: an
    // image layer (after the tilesets, as editors write it), a group, a tile's shapes, cells
    // as tile elements and the members of a property of a class type.
    seeds.add("elements-of-other-parents.tmx",
              tmxOf("orthogonal", 2, 2,
                    "<tileset firstgid=\"20\" name=\"s\" tilewidth=\"8\" tileheight=\"8\"><image "
                    "source=\"map.png\"/><tile id=\"1\"><properties><property name=\"k\" value=\"v\"/>"
                    "</properties><objectgroup><object x=\"0\" y=\"0\" width=\"8\" height=\"8\"><polygon "
                    "points=\"0,0 8,8\"/></object></objectgroup></tile><wangsets><wangset name=\"w\"><properties>"
                    "<property name=\"e\" value=\"1\"/></properties></wangset></wangsets></tileset>"
                    "<imagelayer name=\"back\"><image source=\"input.png\"/><properties><property name=\"far\" "
                    "value=\"1\"/></properties></imagelayer>"
                    "<group name=\"g\" visible=\"0\" offsetx=\"4\"><properties><property name=\"m\" value=\"1\"/>"
                    "</properties>" + layerOf("a", 2, 2, {1, 2, 20, 21}, "zlib") +
                        "<objectgroup name=\"o\"><object name=\"p\" x=\"1\" y=\"1\"><image source=\"x.png\"/>"
                        "<properties><property name=\"c\" type=\"class\"><properties><property name=\"d\" "
                        "value=\"2\"/></properties></property></properties></object></objectgroup></group>"
                        "<layer name=\"b\" width=\"2\" height=\"2\"><data><tile gid=\"21\"/><tile gid=\"1\"/>"
                        "<tile/><tile gid=\"2\"/></data></layer>"));
    seeds.add("owners-missing.tmx",
              "<map width=\"1\" height=\"1\"><tile id=\"1\"/><object/><polygon points=\"1,1\"/>"
              "<data encoding=\"base64\">AQAAAA==</data></map>");
    writeExternalTilesetSeeds(seeds);
}

}

void writeFontSeeds(const std::filesystem::path& root)
{
    const SeedFolder seeds(root, "bmfont");
    seeds.add("font.fnt",
              std::string("info face=\"Demo\" size=16 bold=0 italic=0 padding=1,2,3,4 spacing=1,1\n"
                          "common lineHeight=18 base=14 scaleW=64 scaleH=64 pages=1 packed=0\n"
                          "page id=0 file=\"demo.png\"\n"
                          "chars count=3\n"
                          "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=2 xadvance=9 page=0\n"
                          "char id=66 x=8 y=0 width=8 height=10 xoffset=-1 yoffset=2 xadvance=9 page=0\n"
                          "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=4 page=0\n"
                          "kernings count=1\n"
                          "kerning first=65 second=66 amount=-1\n"));
    seeds.add("crlf.fnt", std::string("common lineHeight=9\r\npage id=0 file=\"a b.png\"\r\nchar id=97 width=3\r\n"));
    seeds.add("out-of-range.fnt",
              std::string("char id=4294967296 x=5 width=6\nchar id=70 xoffset=40000 xadvance=-32769\n"
                          "kerning first=-1 second=99999999999 amount=7\npage id=0 file=\"../../up.png\"\n"));
    seeds.add("cut.fnt", std::string("page id=0 file=\"unterminated\nchar id="));
    // Laid out as "A\nA", the line height once overflowed the label's sums.
    seeds.add("huge-line-height.fnt",
              std::string("common lineHeight=2147483647\npage id=0 file=\"page.png\"\n"
                          "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=2 xadvance=9\n"
                          "kerning first=65 second=65 amount=2147483647\n"));
}

void writeParticleSeeds(const std::filesystem::path& root)
{
    image_test::PngSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.samples = {255, 255, 255, 255, 255, 0, 0, 128, 0, 255, 0, 64, 0, 0, 255, 0};
    const std::string texture = base64Of(gzipOf(image_test::pngBytes(spec)));
    const std::string common =
        "<key>maxParticles</key><integer>20</integer><key>duration</key><real>-1</real>"
        "<key>particleLifespan</key><real>1</real><key>particleLifespanVariance</key><real>0.5</real>"
        "<key>startParticleSize</key><real>8</real><key>finishParticleSize</key><real>-1</real>"
        "<key>startColorRed</key><real>1</real><key>startColorAlpha</key><real>1</real>"
        "<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>"
        "<key>rotationStart</key><real>0</real><key>rotationEnd</key><real>90</real>"
        "<key>sourcePositionVariancex</key><real>10</real><key>angleVariance</key><real>360</real>";
    const SeedFolder seeds(root, "particle_list");
    seeds.add("gravity.plist",
              plistXml("<dict>" + common +
                       "<key>emitterType</key><integer>0</integer><key>gravityx</key><real>0</real>"
                       "<key>gravityy</key><real>-50</real><key>speed</key><real>60</real>"
                       "<key>radialAcceleration</key><real>5</real><key>tangentialAcceleration</key><real>3</real>"
                       "<key>rotationIsDir</key><true/><key>textureFileName</key><string>embedded.png</string>"
                       "<key>textureImageData</key><string>" + texture + "</string></dict>"));
    seeds.add("radius.plist",
              plistXml("<dict>" + common +
                       "<key>emitterType</key><integer>1</integer><key>maxRadius</key><real>40</real>"
                       "<key>minRadius</key><real>2</real><key>rotatePerSecond</key><real>180</real>"
                       "<key>textureFileName</key><string>embedded.png</string>"
                       "<key>textureImageData</key><string>" + texture + "</string></dict>"));
    seeds.add("huge-count.plist",
              plistXml("<dict><key>maxParticles</key><integer>4000000000</integer>"
                       "<key>particleLifespan</key><real>nan</real><key>emitterType</key><integer>7</integer>"
                       "</dict>"));
    // A 1 KB list embedding the TIFF of 12,800 JPEG tiles that share 99 scans.
    seeds.add("embedded-tiff-sharing-scans.plist",
              plistXml("<dict>" + common +
                       "<key>emitterType</key><integer>0</integer><key>textureFileName</key><string>t.tif</string>"
                       "<key>textureImageData</key><string>" + base64Of(gzipOf(sharedScansTiff())) +
                       "</string></dict>"));
    seeds.add("not-base64.plist",
              plistXml("<dict>" + common + "<key>textureFileName</key><string>x.png</string>"
                       "<key>textureImageData</key><string>!!!!</string></dict>"));
}

void writeNetSeeds(const std::filesystem::path& root)
{
    // Each packet: its length (u16, header included), a u16 id, then the body.
    auto packet = [](uint16_t id, const Bytes& body) {
        const size_t length = 4 + body.size();
        Bytes bytes = {static_cast<unsigned char>(length & 0xff), static_cast<unsigned char>(length >> 8),
                       static_cast<unsigned char>(id & 0xff), static_cast<unsigned char>(id >> 8)};
        bytes.insert(bytes.end(), body.begin(), body.end());
        return bytes;
    };
    const SeedFolder seeds(root, "net_packets");
    seeds.add("one", join({{0}, packet(1, {12, 3, 0, 0, 0, 'a', 'b', 'c'})}));
    seeds.add("two-in-pieces", join({{1}, packet(2, {5, 6, 1, 2, 3, 4}), packet(3, {14, 2, 0, 0, 0, 9, 9})}));
    seeds.add("count-past-end", join({{3}, packet(4, {13, 255, 255, 0, 0, 1})}));
    seeds.add("length-3", join({{0}, {3, 0, 0, 0}}));
    seeds.add("long", join({{63}, packet(5, Bytes(300, 7))}));
}

void writeLayoutSeeds(const std::filesystem::path& root)
{
    const SeedFolder seeds(root, "layout");
    const std::vector<uint8_t> rich = lantern_test::richLayoutDocument();
    seeds.add("rich", Bytes(rich.begin(), rich.end()));
    lantern_test::CCBWriter smallest;
    smallest.writeSequences({}, -1).writeNode(lantern_test::CCBNodeSpec{"CCNode"});
    const std::vector<uint8_t> small = smallest.document();
    seeds.add("smallest", Bytes(small.begin(), small.end()));
    // A string count of 10^9 after the header.
    const std::vector<uint8_t> billion = lantern_test::CCBWriter::unsignedBytes(1000000000);
    seeds.add("string-count", join({fromHex("69626363" "0C00"), Bytes(billion.begin(), billion.end())}));
    lantern_test::CCBWriter typed;
    typed.writeSequences({}, -1);
    lantern_test::CCBNodeSpec sprite{"CCSprite"};
    sprite.properties = {{28, "x", nullptr}};
    typed.writeNode(sprite);
    const std::vector<uint8_t> type28 = typed.document();
    seeds.add("type-28", Bytes(type28.begin(), type28.end()));
    // 1,100 placeholders of the harness's 6,500-node "tree": once 5.6 million nodes.
    const std::vector<uint8_t> placeholders = lantern_test::placeholdersDocument("tree", 1100);
    seeds.add("tree-placeholders", Bytes(placeholders.begin(), placeholders.end()));
    const std::vector<uint8_t> cards = lantern_test::placeholdersDocument("card", 3);
    seeds.add("card-placeholders", Bytes(cards.begin(), cards.end()));
    const std::vector<uint8_t> riches = lantern_test::placeholdersDocument("rich", 2);
    seeds.add("rich-placeholders", Bytes(riches.begin(), riches.end()));
    // Labels with 8192-pixel boxes, and one whose box is set ten times: 1.4 GiB; 7 s.
    const std::vector<uint8_t> boxes = lantern_test::boxedLabelsDocument(4, 8192);
    seeds.add("boxed-labels", Bytes(boxes.begin(), boxes.end()));
    const std::vector<uint8_t> changing = lantern_test::changingBoxLabelDocument(10, 8192);
    seeds.add("changing-box-label", Bytes(changing.begin(), changing.end()));
    // Bitmap-font labels over the harness's glyphs.fnt: a long text in many labels made a
    // node of every glyph past the node budget, 800,000 in 9.7 KB and 4 million in 18 KB.
    const struct
    {
        const char* name;
        int labels;
        size_t glyphs;
    } fontLabels[] = {{"bitmap-font-labels", 1000, 800}, {"long-bitmap-font-labels", 250, 16000},
                      {"one-bitmap-font-label", 1, 12}};
    for (const auto& labels : fontLabels)
    {
        const std::vector<uint8_t> document =
            lantern_test::bitmapFontLabelsDocument(labels.labels, "glyphs.fnt", std::string(labels.glyphs, 'A') + "B\nAB");
        seeds.add(labels.name, Bytes(document.begin(), document.end()));
    }
    const std::vector<uint8_t> labelPlaceholders = lantern_test::placeholdersDocument("labels", 50);
    seeds.add("labels-placeholders", Bytes(labelPlaceholders.begin(), labelPlaceholders.end()));
    // A long text set again and again laid out its glyphs each time; colour segments were
    // nodes the budget did not count.
    const std::vector<uint8_t> setAgain =
        lantern_test::bitmapFontTextSetAgainDocument("glyphs.fnt", std::string(8000, 'A'), 11000);
    seeds.add("bitmap-font-text-set-again", Bytes(setAgain.begin(), setAgain.end()));
    const std::vector<uint8_t> segments = lantern_test::colourSegmentLabelsDocument(700, 7000);
    seeds.add("colour-segment-labels", Bytes(segments.begin(), segments.end()));
    // Colour segments are TTF labels made: the node budget of them took some 1 s.
    const std::vector<uint8_t> segmentsOfTheNodeBudget = lantern_test::colourSegmentLabelsDocument(4, 8000);
    seeds.add("colour-segments-of-the-node-budget", Bytes(segmentsOfTheNodeBudget.begin(), segmentsOfTheNodeBudget.end()));
    // A TTF label in an 8 x 8 box rendered its whole text at each setting of its text, font
    // size or box: 28 s, 82 s and 102 s. A text set a few times reads.
    const struct
    {
        const char* name;
        lantern_test::LabelChange change;
        int length;
        int times;
    } labelChanges[] = {{"label-text-set-again", lantern_test::LabelChange::Text, 8000, 9000},
                        {"label-font-size-set-again", lantern_test::LabelChange::FontSize, 8000, 5000},
                        {"label-box-set-again", lantern_test::LabelChange::Box, 8000, 4000},
                        {"label-text-set-a-few-times", lantern_test::LabelChange::Text, 200, 3}};
    for (const auto& labelChange : labelChanges)
    {
        const std::vector<uint8_t> document =
            lantern_test::labelChangedAgainDocument(labelChange.change, labelChange.length, labelChange.times);
        seeds.add(labelChange.name, Bytes(document.begin(), document.end()));
    }
    // Keyframes at time 0 on a label of 8,000 glyphs each touched every glyph in the first
    // frame: 9.7 s and 15.5 s; a label timeline of a hundred keyframes plays.
    const struct
    {
        const char* name;
        const char* property;
        size_t glyphs;
        int keyframes;
        float spacing;
    } timelines[] = {{"glyph-colour-timeline", "color", 8000, 11000, 0},
                     {"glyph-opacity-timeline", "opacity", 8000, 18000, 0},
                     {"glyph-scale-timeline", "scale", 8000, 11000, 0},
                     {"label-timeline", "color", 20, 100, 1.0f / 60}};
    for (const auto& timeline : timelines)
    {
        const std::vector<uint8_t> document = lantern_test::bitmapFontTimelineDocument(
            "glyphs.fnt", std::string(timeline.glyphs, 'A') + "B", timeline.property, timeline.keyframes, timeline.spacing);
        seeds.add(timeline.name, Bytes(document.begin(), document.end()));
    }
    // Each larger particle count allocated and cleared the buffers again.
    const std::vector<uint8_t> particles = lantern_test::growingParticlesDocument(8000, 2);
    seeds.add("particle-count-grown-again", Bytes(particles.begin(), particles.end()));
    // Each frame sliced a nine-slice sprite anew.
    const std::vector<uint8_t> frames = lantern_test::frameSetAgainDocument("CCScale9Sprite", "spriteFrame", "glyphs.png", 8000);
    seeds.add("nine-slice-frame-set-again", Bytes(frames.begin(), frames.end()));
    // Buttons whose titles wait while their records lay them out, in one order or another.
    const std::vector<uint8_t> buttons = lantern_test::buttonsInRecordOrdersDocument("glyphs.png");
    seeds.add("buttons-in-record-orders", Bytes(buttons.begin(), buttons.end()));
    // A menu of three-state buttons in the editor's order; a long title and hundreds of sizes
    // waiting for it, rendered at once after the record: 301,000 characters in 3.5 KB.
    const std::vector<uint8_t> menu = lantern_test::threeStateButtonMenuDocument(300, "glyphs.png");
    seeds.add("three-state-button-menu", Bytes(menu.begin(), menu.end()));
    const std::vector<uint8_t> sizes = lantern_test::buttonWaitingSizesDocument(1000, 300, false);
    seeds.add("button-waiting-sizes", Bytes(sizes.begin(), sizes.end()));
    const std::vector<uint8_t> anchoredSizes = lantern_test::buttonWaitingSizesDocument(2000, 90, true);
    seeds.add("button-waiting-anchored-sizes", Bytes(anchoredSizes.begin(), anchoredSizes.end()));
    // Labels whose held text renders after records that its render replaces, in one order or another.
    const std::vector<uint8_t> labels = lantern_test::labelsInRecordOrdersDocument();
    seeds.add("labels-in-record-orders", Bytes(labels.begin(), labels.end()));
}

void writeTableSeeds(const std::filesystem::path& root)
{
    // The first byte picks the separator: 0 a comma, 1 a tab.
    const SeedFolder seeds(root, "csv_table");
    seeds.add("plain", std::string("\0id,name,level\r\n1,Zo\xC3\xAB,3\r\n\r\n2,\"a, \"\"b\"\"\",4\n", 43));
    seeds.add("comments-and-blanks", std::string("\0// header note\n,,\n  x  ,\"//y\",z\n\n", 34));
    seeds.add("byte-order-mark", std::string("\1\xEF\xBB\xBF" "a\tb\nc\td", 11));
    seeds.add("unclosed-quote", std::string("\0h\n\"a,b\nc", 9));
    seeds.add("quotes-only", std::string("\0\"\n\"\"\n\"\"\"\"\n\"", 12));
    seeds.add("zero-bytes", std::string("\0a\0b,c\nd\0", 9));
}

void writeAccountReplySeeds(const std::filesystem::path& root)
{
    const SeedFolder seeds(root, "account_reply");
    seeds.add("login", "%7B%22returnStatus%22%3A0%2C%22accessToken%22%3A%22t%22%2C%22gameAreaPropses%22%3A%22%5B%5D%22"
                       "%2C%22gameVersionInfos%22%3A%22%7B%5C%22appNeedUpdate%5C%22%3Afalse%7D%22%7D");
    seeds.add("error", "%7B%22returnStatus%22%3A%221%22%2C%22errorCode%22%3A1003%2C%22errorMessage%22%3A%22no+way%22%7D");
    seeds.add("plain", "{\"returnStatus\": 0, \"userId\": 5}");
    seeds.add("invalid-escape", "%7B%7D%G1");
    seeds.add("not-utf8", "%FF%FE%7B%7D");
    seeds.add("not-object", "%5B1%2C2%5D");
    seeds.add("broken-update", "{\"gameVersionInfos\": \"{\"}");
    seeds.add("huge-status", "{\"returnStatus\": 1e300, \"errorCode\": \"-99999999999\"}");
    // Update information nested beyond the JSON reader's limit once ended the client; just
    // within it, it is read.
    for (const int depth : {1100, 900})
    {
        const size_t levels = static_cast<size_t>(depth);
        const std::string nested = std::string(levels, '[') + std::string(levels, ']');
        seeds.add("nested-update-" + std::to_string(depth),
                  "{\"returnStatus\": 0, \"gameVersionInfos\": \"{\\\"appVerDesc\\\": " + nested + "}\"}");
    }
    seeds.add("nested-reply-1100", std::string(1100, '[') + std::string(1100, ']'));
}

// A file whose first frame adds the objects, lasting the frames.
lantern_test::SamFile objectsOverFrames(uint16_t objects, int16_t frames)
{
    lantern_test::SamFile file;
    lantern_test::SamFrame adds;
    for (uint16_t id = 0; id < objects; ++id)
    {
        adds.additions.push_back({id, 0});
    }
    file.frames = {adds};
    file.frameCount = frames;
    return file;
}

void writeSuperAnimSeeds(const std::filesystem::path& root)
{
    using namespace lantern_test;
    const SeedFolder seeds(root, "superanim");
    SamFile file;
    file.frameRate = 24;
    file.width = 2000;
    file.height = 1600;
    SamImage image;
    image.name = "body";
    image.width = 20;
    image.height = 10;
    file.images = {image, image};
    SamFrame first;
    first.additions = {{1, 0}, {2, 1}, {1500, 0}, {3, 9}};
    SamMove matrix;
    matrix.word = 1;
    matrix.matrix = SamMatrix{65536, INT32_MIN, 65536, 65536};
    matrix.tx = 400;
    first.moves = {matrix};
    first.label = "idle";
    SamFrame second;
    SamMove turn;
    turn.word = 2;
    turn.rotation = 1571;
    turn.longTranslation = true;
    turn.tx = 100000;
    turn.color = SamColor{10, 20, 30, 40};
    SamMove absent;
    absent.word = 700;
    absent.matrix = SamMatrix{};
    absent.color = SamColor{};
    second.moves = {turn, absent};
    SamFrame third;
    third.removals = {1, 9};
    third.label = "walk";
    file.frames = {first, second, third};
    seeds.add("two-sections", samBytes(file));
    Bytes cut = samBytes(file);
    cut.resize(cut.size() / 2);
    seeds.add("cut", cut);
    seeds.add("many-frames", samBytes(objectsOverFrames(40, 300)));
    SamFile negative;
    negative.imageCount = -1;
    seeds.add("negative-count", samBytes(negative));
    // Nine objects over 32767 frames the cut file does not hold: 2^18 copies and more.
    seeds.add("many-copies", samBytes(objectsOverFrames(9, 32767)));
}

// The glyphs, and the substitutions and positions between them, of an installed font (one of
// the tests' set) that the text needs: a small font HarfBuzz shapes the text with.
Bytes subsetFont(const char* path, const std::u32string& text)
{
    Bytes font;
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    hb_face_t* subset = nullptr;
    if (input)
    {
        for (char32_t c : text)
        {
            hb_set_add(hb_subset_input_unicode_set(input), c);
        }
        subset = hb_subset_or_fail(face, input);
        hb_subset_input_destroy(input);
    }
    if (subset)
    {
        hb_blob_t* bytes = hb_face_reference_blob(subset);
        unsigned int length = 0;
        const char* data = hb_blob_get_data(bytes, &length);
        font.assign(data, data + length);
        hb_blob_destroy(bytes);
        hb_face_destroy(subset);
    }
    else
    {
        fprintf(stderr, "hb-subset can not cut %s\n", path);
    }
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return font;
}

// The harness reads a text, a zero byte, then the font.
Bytes textAndFont(const std::string& text, const Bytes& font)
{
    Bytes input(text.begin(), text.end());
    input.push_back(0);
    input.insert(input.end(), font.begin(), font.end());
    return input;
}

void writeFontFileSeeds(const std::filesystem::path& root)
{
    const SeedFolder seeds(root, "ttf_font");
    const std::vector<uint8_t> written = lantern_test::trueTypeFont(0x20, 0x7E);
    const Bytes font(written.begin(), written.end());
    seeds.add("ascii.ttf", textAndFont("", font));
    seeds.add("cut.ttf", textAndFont("", Bytes(font.begin(), font.begin() + font.size() / 2)));
    // Fonts asking FreeType's hinting and glyph loading for more than honest fonts do: a maxp
    // asking some 40,000 of each hinting field, programs running until FreeType stops them, a
    // glyph ('~') of 64 parts of 64 parts four levels deep; and one at the hinting bounds (its
    // programs of 16 KiB, within an input's 64 KiB).
    using Loader = lantern::CCGlyphLoaderLinux;
    const auto hostile = [&seeds](const std::string& name, const lantern_test::TrueTypeExtras& extras) {
        const std::vector<uint8_t> bytes = lantern_test::trueTypeFont(0x20, 0x7E, extras);
        seeds.add(name, textAndFont("Ag ~ Wg", Bytes(bytes.begin(), bytes.end())));
    };
    hostile("hinting-asking-too-much.ttf", lantern_test::hintingAsking(43520));
    hostile("hinting-running-long.ttf", lantern_test::hintingRunningLong());
    lantern_test::TrueTypeExtras nested;
    nested.fanOut = 64;
    nested.levels = 4;
    hostile("glyph-of-too-many-parts.ttf", nested);
    hostile("hinting-at-the-bounds.ttf", lantern_test::hintingOf(Loader::kMaxTwilightPoints, Loader::kMaxStorage, Loader::kMaxFunctionDefs,
                                                                     Loader::kMaxInstructionDefs, Loader::kMaxStackElements,
                                                                     Loader::kMaxCvtBytes, 16 << 10));
    // A bitmap font: FreeType opens it, and the renderer draws no bitmaps. No zero byte: all font.
    seeds.add("bitmap.bdf", std::string("STARTFONT 2.1\nFONT -x-y-medium-r-normal--8-80-75-75-c-80-iso10646-1\n"
                                        "SIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 0\nCHARS 1\nSTARTCHAR A\n"
                                        "ENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\n"
                                        "18\n24\n42\n7E\n42\n42\n42\n00\nENDCHAR\nENDFONT\n"));

    // Texts ordered and shaped on the fonts the ASCII font falls back to.
    const std::string deepEmbedding = [] {
        std::string text;
        for (int i = 0; i < 130; ++i)
        {
            text += i % 2 ? "\u202b" : "\u202a";
        }
        text += "abc \u05d0\u05d1";
        for (int i = 0; i < 130; ++i)
        {
            text += "\u202c";
        }
        return text;
    }();
    const std::string deepIsolates = [] {
        std::string text;
        for (int i = 0; i < 130; ++i)
        {
            text += i % 3 == 0 ? "\u2067" : i % 3 == 1 ? "\u2066" : "\u2068";
        }
        return text + "\u05d0 1 a" + std::string("\u2069\u2069\u2069");
    }();
    const struct
    {
        const char* name;
        std::string text;
    } texts[] = {
        {"hebrew", "\u05e9\u05dc\u05d5\u05dd \u05dc\u05db\u05dd"},
        {"arabic", "\u0633\u0644\u0627\u0645 \u0639\u0644\u064a\u0643\u0645 \u0661\u0662"},
        {"devanagari", "\u0915\u093f \u0939\u093f\u0928\u094d\u0926\u0940 \u0915\u094d\u200d\u0937"},
        {"mixed", "abc \u05d0\u05d1\u05d2 123 (\u0628\u0628] \u4e2d\u6587 \u05d0\n\u05d1 x"},
        {"overrides", "\u202eabc\u202c \u202dxyz \u05d0\u05d1\u202c \u202b123\u202c\u200f\u200e"},
        {"isolates", "\u2067abc\u2069 \u2066\u05d0\u2069 \u2068\u0628 1\u2069 \u2069\u2067"},
        {"unshaped-right-to-left", "\u05e9 \u202e(AV) [x] \u0416\u4e2d\u202c \u2066AVAWAY\u2069 \u202b{\u03a9}\u202c"},
        {"deep-embedding", deepEmbedding},
        {"deep-isolates", deepIsolates},
        {"invalid-utf8", "\u0628\xd8\u0628 \xe0\xa4 \u05d0\xff\xfe\x80 \xf0\x9f"},
        {"joiners", "\u0628\u200d \u200c\u0628\u200c\u0628 \u0915\u094d\u200c\u0937"},
        {"marks", "\u05d1\u05bc\u05b8 \u0628\u0651\u064e e\u0301 \u093f\u0915"},
        // Direction controls at random among letters, marks and brackets, and 83 openers of
        // every kind nested past the deepest level.
        {"direction-controls", lantern_test::directionControlText(16 << 10, 80)},
        {"nested-openers",
         lantern_test::nestedOpeners(std::u32string(std::begin(lantern_test::kDirectionOpeners),
                                                    std::end(lantern_test::kDirectionOpeners)),
                                     83)},
        // Text to compose: Vietnamese written decomposed, marks out of order, a letter with
        // more marks than a composed segment takes, conjoining jamo that compose and some that do not.
        {"decomposed", "Ngu\u031bo\u031b\u0300i cho\u031bi e\u0302\u0323 q\u031b\u0301 o\u031b"
                       "\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301"
                       "\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301"},
        {"jamo", "\u1112\u1161\u11ab\u1100\u116e\u11a8 \u1161\u1161\u11a8 \u1100\u1100\u1161 \uac00\u11a8"},
        // Paragraph separators inside a line, between text of both directions and embeddings.
        {"paragraph-separators", "\u05d0\u0085abc\u2029\u05d1 \r\x1c\u0627 \u202b\u05d2\u2029x\u202c \x1e" "1"},
    };
    for (const auto& t : texts)
    {
        seeds.add(std::string("ascii-") + t.name, textAndFont(t.text, font));
    }
    // Break characters before a text, 16 KB of each, and what draws nothing before a word wider
    // than the box; Chinese quotation marks, spaces before Chinese and Korean characters.
    const struct
    {
        const char* name;
        std::string text;
    } lines[] = {
        {"leading-spaces", lantern_test::repeatedTo(" ", 16 << 10) + "Hello world"},
        {"leading-zero-width-spaces", lantern_test::repeatedTo("\u200b", 16 << 10) + "Hello world"},
        {"leading-soft-hyphens", lantern_test::repeatedTo("\u00ad", 16 << 10) + "Hello world"},
        {"trailing-spaces", "Hello world" + lantern_test::repeatedTo(" ", 16 << 10) + "\n\u05e9\u05dc\u05d5\u05dd" + lantern_test::repeatedTo(" ", 4 << 10)},
        {"invisible-before-a-long-word",
         "\u200bSupercalifragilistic\n\tSupercalifragilistic\n\u00adSupercalifragilistic\n\u2028Supercalifragilistic\n"
         "\u2009Supercalifragilistic Go \u00adSupercalifragilistic"},
        {"chinese-quotes", "\u4ec5\u80fd\u8bc6\u522b\u201cpackage\u201d\u548c\u201cflatpak\u201d\u3002 \u4ed6\u8bf4 \u201c\u597d \u201d"},
        {"spaces-before-wide", "\ub85c\uc6b0 \ub2e8\uc704 \ubcf4\uc548 \u540d\u7a31\uff1a%s \u57fa\u65bc\uff1a%x \u3000\u4e00 \u200b\u4e8c"},
    };
    for (const auto& t : lines)
    {
        seeds.add(std::string("ascii-") + t.name, textAndFont(t.text, font));
    }

    // Fonts with their own substitutions and positions, cut from the tests' fonts.
    const std::u32string arabicHebrew = U"\u0628\u0633\u0644\u0627\u0645 \u0639\u064a\u0643\u0651\u064e"
                                        U"\u05d0\u05d1\u05d2\u05bc\u05b8abc123";
    const std::u32string devanagari = U"\u0915\u093f\u0939\u0928\u094d\u0926\u0940\u0937\u200d\u200c ";
    seeds.add("dejavu-arabic-hebrew.ttf",
              textAndFont("\u0633\u0644\u0627\u0645 \u0628\u0651\u064e\u0628 abc \u05d1\u05bc\u05b8\u05d0 123",
                          subsetFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", arabicHebrew)));
    seeds.add("lohit-devanagari.ttf",
              textAndFont("\u0915\u093f \u0939\u093f\u0928\u094d\u0926\u0940 \u0915\u094d\u0937",
                          subsetFont("/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf", devanagari)));
}

// Frames of a tone at 8000 Hz in the format, as libsndfile writes it.
Bytes soundBytes(int format, int channels, int frames)
{
    const std::string path = (std::filesystem::temp_directory_path() / "lantern-seed-sound").string();
    const lantern_test::Tone tone{format, channels, 8000, frames / 8000.0, 440, 0.5};
    Bytes bytes;
    if (lantern_test::writeTone(path, tone))
    {
        bytes = image_test::readFile(path);
    }
    else
    {
        fprintf(stderr, "libsndfile can not write format %x\n", format);
    }
    std::filesystem::remove(path);
    return bytes;
}

// Every format the effects' loaders open by content, and headers that claim more than they hold.
void addFormatAndClaimSeeds(const SeedFolder& seeds)
{
    const Bytes wav = soundBytes(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 800);
    seeds.add("pcm16-mono.wav", wav);
    seeds.add("pcm8-stereo.wav", soundBytes(SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, 400));
    seeds.add("pcm16.aiff", soundBytes(SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 400));
    seeds.add("float.au", soundBytes(SF_FORMAT_AU | SF_FORMAT_FLOAT, 1, 300));
    seeds.add("pcm16.caf", soundBytes(SF_FORMAT_CAF | SF_FORMAT_PCM_16, 1, 300));
    seeds.add("tone.flac", soundBytes(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 800));
    seeds.add("tone.ogg", soundBytes(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 800));
    // Headers claiming 32 MiB of samples, and eight million frames, in a few dozen bytes and
    // a tenth of a second: the loaders once allocated what they claimed before reading.
    Bytes claims(wav.begin(), wav.begin() + 44);
    putLittle32(claims, 40, 32u * 1024 * 1024);
    seeds.add("claims-32MiB.wav", claims);
    // A broken last page hides the stream's length: libsndfile reports the largest count.
    Bytes unknown = soundBytes(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 800);
    if (unknown.size() > 3)
    {
        unknown[unknown.size() - 3] ^= 0x5A;
        seeds.add("unknown-length.ogg", unknown);
    }
    const std::string claiming = (std::filesystem::temp_directory_path() / "lantern-seed-claims.flac").string();
    if (lantern_test::writeClaimingFlac(claiming, 800, 8u * 1024 * 1024))
    {
        seeds.add("claims-8M-frames.flac", image_test::readFile(claiming));
    }
    // A metadata block claiming 16 MiB, which libFLAC allocated before reading.
    if (lantern_test::writeClaimingFlac(claiming, 800, 800) && lantern_test::claimFlacMetadata(claiming, 16282632))
    {
        seeds.add("claims-16MiB-metadata.flac", image_test::readFile(claiming));
    }
    std::filesystem::remove(claiming);
}

// A short tone in the format, written by libsndfile through a file of its own, then broken
// by the fixture given.
Bytes toneFile(const std::filesystem::path& scratch, int format, int channels,
               bool (*breakFile)(const std::string&) = nullptr)
{
    const std::string path = (scratch / "tone").string();
    if (!lantern_test::writeTone(path, {format, channels, 8000, 0.05, 440, 0.5}) || (breakFile && !breakFile(path)))
    {
        return Bytes();
    }
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Vorbis setup headers: books of every layout at real sizes, and the declarations libvorbis
// can not set up, alone, behind an ID3 tag and beside a stream of real books.
void addVorbisSetupSeeds(const SeedFolder& seeds)
{
    using lantern_test::Codebook;
    const Bytes real = lantern_test::vorbisHeaders({Codebook{300, 1, Codebook::kPlain}, Codebook{81, 4, Codebook::kSparse, 1},
                                                    Codebook{100, 3, Codebook::kOrdered, 2}, Codebook{256}},
                                                   true);
    seeds.add("vorbis-books-of-every-layout.ogg", real);
    seeds.add("vorbis-books-cut.ogg", lantern_test::vorbisHeaders({Codebook{300, 1, Codebook::kSparse}}, false));
    const Bytes overflowing = lantern_test::stackOverflowingVorbis();
    seeds.add("vorbis-8388607-entries.ogg", overflowing);
    seeds.add("vorbis-255-books-cut.ogg", lantern_test::gigabyteVorbis());
    seeds.add("vorbis-books-at-the-bounds.ogg",
              lantern_test::vorbisHeaders(std::vector<Codebook>(4, Codebook{65536}), true));
    Bytes tagged = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
    tagged.insert(tagged.end(), overflowing.begin(), overflowing.end());
    seeds.add("vorbis-behind-id3.ogg", tagged);
    // libsndfile skips a tag by its size and hands libvorbis the pages behind it, where a walk
    // from the start meets a page cut short, or one page spanning the real ones.
    seeds.add("vorbis-behind-id3-cut-page.ogg", lantern_test::behindId3Tag(lantern_test::cutOggPageHeader(), overflowing));
    seeds.add("vorbis-behind-id3-page-over.ogg",
              lantern_test::behindId3Tag(lantern_test::oggPageHeaderOver(overflowing), overflowing));
    seeds.add("vorbis-behind-id3-page-over-255-books.ogg",
              lantern_test::behindId3Tag(lantern_test::oggPageHeaderOver(lantern_test::gigabyteVorbis()),
                                         lantern_test::gigabyteVorbis()));
    // A few kilobytes that decode to just under the effects' cap.
    seeds.add("vorbis-one-byte-packets.ogg", lantern_test::silentVorbisPackets(2040));
    seeds.add("opus-empty-packets.opus", lantern_test::emptyOpusPackets(1456));
    Bytes chained = real;
    chained.insert(chained.end(), overflowing.begin(), overflowing.end());
    seeds.add("vorbis-chained.ogg", chained);
}

// Sounds among the tags taggers write, and many tags before a stream: libsndfile skips any
// number of ID3v2 tags, where the tag walk once stopped at 16 and let the rest on unchecked.
void addTaggedSoundSeeds(const SeedFolder& seeds, const std::filesystem::path& scratch)
{
    using lantern_test::behindTags;
    using lantern_test::followedBy;
    const int flac = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    const Bytes flacTone = toneFile(scratch, flac, 1);
    const Bytes unwritten = toneFile(scratch, flac, 1, [](const std::string& path) {
        return lantern_test::setFlacTotalFrames(path, 0);
    });
    const Bytes v1 = lantern_test::id3v1Tag();
    const Bytes ape = lantern_test::apeTag();
    seeds.add("flac-id3v1-after", followedBy(flacTone, v1));
    seeds.add("flac-ape-id3v1-after", followedBy(followedBy(flacTone, ape), v1));
    seeds.add("flac-zero-padding-after", followedBy(flacTone, Bytes(256, 0)));
    seeds.add("flac-unwritten-length-id3v1-after", followedBy(unwritten, v1));
    seeds.add("flac-unwritten-length-zero-padding-after", followedBy(unwritten, Bytes(256, 0)));
    seeds.add("flac-behind-cover-art-id3v1-after",
              followedBy(followedBy(lantern_test::coverArtTag(8000), flacTone), v1));
    seeds.add("ogg-vorbis-id3v1-after", followedBy(toneFile(scratch, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1), v1));
    // Padding after an Ogg stream's last page, which the opener leaves out, and after a lost
    // last page, which it keeps.
    const Bytes opus = toneFile(scratch, SF_FORMAT_OGG | SF_FORMAT_OPUS, 2);
    seeds.add("opus-zero-padding-after", followedBy(opus, Bytes(1000, 0)));
    seeds.add("opus-junk-id3v1-after", followedBy(followedBy(opus, Bytes(300, 0x55)), v1));
    seeds.add("ogg-unended-zero-padding-after",
              followedBy(toneFile(scratch, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, lantern_test::breakLastOggPage),
                         Bytes(1000, 0)));
    seeds.add("wav-behind-40-tags-ape-after",
              followedBy(behindTags(40, toneFile(scratch, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1)), ape));
    seeds.add("flac-behind-17-tags", behindTags(17, flacTone));
    seeds.add("flac-behind-v24-tag-with-footer", followedBy(lantern_test::id3v2Tag(4, Bytes(16, 0), true), flacTone));
    const Bytes overflowing = lantern_test::stackOverflowingVorbis();
    seeds.add("vorbis-8388607-entries-behind-17-tags.wav", behindTags(17, overflowing));
    seeds.add("vorbis-255-books-behind-17-tags.ogg", behindTags(17, lantern_test::gigabyteVorbis()));
    seeds.add("vorbis-8388607-entries-behind-300-tags.ogg", behindTags(300, overflowing));
    const std::string claims = (scratch / "claims.flac").string();
    if (lantern_test::writeClaimingFlac(claims, 800, 800) && lantern_test::claimFlacMetadata(claims, 16282632))
    {
        seeds.add("flac-claims-16MiB-metadata-behind-17-tags", behindTags(17, image_test::readFile(claims)));
    }
}

// MP3 as LAME writes it, with its Xing header and without (read to the end, whatever
// libsndfile guesses), as CBR with no header and in free format, behind a VBRI header, among
// tags, with a Xing header giving no count or behind a checksum, with a Xing header
// claiming 4,294,967,295 frames, behind bytes before its first frame and cut mid-frame, and
// free-format headers too close to hold a frame.
void addMpegSeeds(const SeedFolder& seeds, const std::filesystem::path& scratch)
{
    using lantern_test::followedBy;
    using lantern_test::withoutXingFrame;
    const std::string path = (scratch / "tone.mp3").string();
    const auto lame = [&path](int channels, int rate, int mode) {
        const std::vector<float> samples = lantern_test::burstThenTone(channels, rate, 0.1);
        return lantern_test::writeMp3(path, channels, rate, samples, mode, 1.0) ? image_test::readFile(path) : Bytes();
    };
    const Bytes vbr = lame(2, 44100, SF_BITRATE_MODE_VARIABLE);
    const Bytes headless = withoutXingFrame(vbr);
    seeds.add("mp3-vbr-xing", vbr);
    seeds.add("mp3-vbr-no-xing", headless);
    seeds.add("mp3-vbr-vbri", lantern_test::behindVbriFrame(headless));
    seeds.add("mp3-no-xing-behind-cover-art-id3v1-after",
              followedBy(followedBy(lantern_test::coverArtTag(2000), headless), lantern_test::id3v1Tag()));
    seeds.add("mp3-mono-8000-no-xing", withoutXingFrame(lame(1, 8000, SF_BITRATE_MODE_VARIABLE)));
    const Bytes cbr = lame(2, 44100, SF_BITRATE_MODE_CONSTANT);
    seeds.add("mp3-cbr-no-info", cbr);
    seeds.add("mp3-free-format", lantern_test::asFreeFormat(cbr));
    seeds.add("mp3-xing-without-count", lantern_test::withXingUncounted(vbr));
    seeds.add("mp3-xing-behind-checksum", lantern_test::withXingFrameChecksummed(vbr));
    // Bytes before the first frame: zeros, text, a capture begun mid-frame, a cut last frame.
    seeds.add("mp3-behind-zeros", followedBy(Bytes(1000, 0), vbr));
    const std::string text = "a station's stream, recorded\n";
    seeds.add("mp3-behind-text", followedBy(Bytes(text.begin(), text.end()), headless));
    const std::vector<lantern_test::MpegFrame> frames = lantern_test::mpegFrames(headless);
    if (frames.size() >= 3)
    {
        seeds.add("mp3-begun-mid-frame", Bytes(headless.begin() + frames[0].bytes / 2, headless.end()));
        seeds.add("mp3-cut-mid-frame", Bytes(headless.begin(), headless.begin() + frames[2].offset + 10));
    }
    // Free-format headers too close to hold a frame, to the largest input, from the first byte
    // and behind 4 zero bytes.
    const Bytes word = {0xFF, 0xFB, 0x00, 0x44};
    seeds.add("mp3-free-format-headers-4-bytes-apart", lantern_test::repeatedTo({}, word, 65536));
    seeds.add("mp3-free-format-headers-4-bytes-apart-behind-zeros", lantern_test::repeatedTo(Bytes(4, 0), word, 65536));
    const char xing[] = "Xing";
    Bytes claims = vbr;
    const auto tag = std::search(claims.begin(), claims.end(), xing, xing + 4);
    if (claims.end() - tag >= 12)
    {
        std::fill(tag + 8, tag + 12, 0xFF);
        seeds.add("mp3-xing-claims-4G-frames", claims);
    }
}

void writeSoundSeeds(const std::filesystem::path& root)
{
    const SeedFolder seeds(root, "sound_file");
    std::string folder = (std::filesystem::temp_directory_path() / "lantern-sound-seeds-XXXXXX").string();
    if (!mkdtemp(folder.data()))
    {
        return;
    }
    const std::filesystem::path scratch(folder);
    const int flac = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    const int ogg = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    seeds.add("wav-16-mono", toneFile(scratch, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1));
    seeds.add("wav-8-stereo", toneFile(scratch, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2));
    seeds.add("ogg-vorbis", toneFile(scratch, ogg, 1));
    seeds.add("flac", toneFile(scratch, flac, 2));
    // Claims its frames and holds none: looped, the music once read it for ever.
    seeds.add("flac-header-only", toneFile(scratch, flac, 2, lantern_test::cutFlacAfterMetadata));
    // Claims SF_COUNT_MAX frames, which the effects' byte count once overflowed.
    seeds.add("ogg-unended", toneFile(scratch, ogg, 1, lantern_test::breakLastOggPage));
    seeds.add("opus-unended", toneFile(scratch, SF_FORMAT_OGG | SF_FORMAT_OPUS, 2, lantern_test::breakLastOggPage));
    // Its length not written, as streaming encoders leave it: sized by reading it.
    seeds.add("flac-unwritten-length", toneFile(scratch, flac, 1, [](const std::string& path) {
                  return lantern_test::setFlacTotalFrames(path, 0);
              }));
    // Files libsndfile finds behind an ID3 tag, and an Ogg stream it refuses there.
    const Bytes tagBody(20, 0);
    seeds.add("flac-behind-id3", lantern_test::behindId3Tag(tagBody, toneFile(scratch, flac, 1)));
    seeds.add("wav-behind-id3", lantern_test::behindId3Tag(tagBody, toneFile(scratch, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1)));
    seeds.add("opus-behind-id3", lantern_test::behindId3Tag(tagBody, toneFile(scratch, SF_FORMAT_OGG | SF_FORMAT_OPUS, 1)));
    addTaggedSoundSeeds(seeds, scratch);
    addMpegSeeds(seeds, scratch);
    std::filesystem::remove_all(scratch);
    addFormatAndClaimSeeds(seeds);
    addVorbisSetupSeeds(seeds);
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <seeds folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    writeImageSeeds(root);
    writeTgaSeeds(root);
    writePvrSeeds(root);
    writeUpdateJournalSeeds(root);
    writePropertyListSeeds(root);
    writeInflateSeeds(root);
    writeTextSeeds(root);
    writeSheetSeeds(root);
    writeZipSeeds(root);
    writePatchArchiveSeeds(root);
    writeTileMapSeeds(root);
    writeFontSeeds(root);
    writeParticleSeeds(root);
    writeNetSeeds(root);
    writeAccountReplySeeds(root);
    writeLayoutSeeds(root);
    writeTableSeeds(root);
    writeSuperAnimSeeds(root);
    writeFontFileSeeds(root);
    writeSoundSeeds(root);
    return 0;
}
