/*
 * Checks the PVR reader and CCTexture2D's PVR path against files built byte by byte: version 2 and
 * version 3 headers, levels of solid colour, and gzip or CCZ wrappings made with zlib. Each file
 * is written into the bundle and loaded either through a bare CCTexturePVR, to inspect level
 * count, width and format, or through CCTexture2D or the texture cache, to check the GL upload.
 * Drawing a texture at each level's size with nearest mipmap sampling and reading pixels back
 * tells the levels apart by colour. Tables of malformed files check that every refusal leaves no
 * GL texture, and a per-format chain table checks level sizes for non-square and one-pixel-thin
 * textures in both versions.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CCConfiguration.h"
#include "platform/CCGL.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "support/GLPixels.h"
#include "support/TextureTestFixture.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"
#include "textures/CCTexturePVR.h"

using namespace lantern;
using lantern_test::RGBAImage;

namespace {

typedef std::vector<uint8_t> Bytes;

const unsigned int kV2Tag = 0x21525650;
const unsigned int kV3Version = 0x03525650;
const unsigned int kV2RGBA8888 = 0x12;
const unsigned int kV2RGBA4444 = 0x10;
const unsigned int kV2BGRA8888 = 0x1A;
const unsigned int kV2PVRTC4 = 0x19;

// Writes value as four little-endian bytes, e.g. 52 becomes 34 00 00 00. The vector is not grown,
// so offset + 4 must be within it.
void putWord(Bytes& bytes, size_t offset, unsigned int value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Repeats one pixel's bytes, e.g. 16 RGBA pixels give 64 bytes.
Bytes solidLevel(unsigned int pixels, const Bytes& pixel)
{
    Bytes level;
    for (unsigned int i = 0; i < pixels; ++i)
    {
        level.insert(level.end(), pixel.begin(), pixel.end());
    }
    return level;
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

// A 52-byte header followed by levels. Height is written before width, the other header words stay
// zero, and dataLength is taken as given rather than from levels, so tests can state a length the
// data does not match.
Bytes pvrV2(unsigned int width, unsigned int height, unsigned int pixelType, unsigned int dataLength,
            const Bytes& levels)
{
    Bytes file(52, 0);
    putWord(file, 0, 52);
    putWord(file, 4, height);
    putWord(file, 8, width);
    putWord(file, 16, pixelType);
    putWord(file, 20, dataLength);
    putWord(file, 44, kV2Tag);
    file.insert(file.end(), levels.begin(), levels.end());
    return file;
}

// Channel letters in the low word, bits per channel in the high word.
struct V3Format
{
    unsigned int low;
    unsigned int high;
};
// Channel letters r, g, b, a in the low word and 8 bits for each channel in the high word.
const V3Format kV3RGBA8888 = {'r' | 'g' << 8 | 'b' << 16 | 'a' << 24, 0x08080808};
// A format given by number in the low word with a zero high word; used only for the unsupported
// PVRTC case.
const V3Format kV3PVRTC4RGBA = {3, 0};

// A 52-byte header, metadataSize bytes of 0xEE filler, then the levels. The filler differs from
// zero, so a reader that fails to skip exactly metadataSize bytes reads wrong level data.
Bytes pvrV3(V3Format format, unsigned int width, unsigned int height, unsigned int mipmaps,
            unsigned int metadataSize, const Bytes& levels)
{
    Bytes file(52 + metadataSize, 0xEE);
    // The buffer starts as all filler; only the header part is zeroed before its words are set.
    std::fill(file.begin(), file.begin() + 52, 0);
    putWord(file, 0, kV3Version);
    putWord(file, 8, format.low);
    putWord(file, 12, format.high);
    putWord(file, 24, height);
    putWord(file, 28, width);
    putWord(file, 32, 1);
    putWord(file, 36, 1);
    putWord(file, 40, 1);
    putWord(file, 44, mipmaps);
    putWord(file, 48, metadataSize);
    file.insert(file.end(), levels.begin(), levels.end());
    return file;
}

const Bytes kRedPixel = {255, 0, 0, 255};
const Bytes kGreenPixel = {0, 255, 0, 255};
const Bytes kBluePixel = {0, 0, 255, 255};

// 4 x 4 red, 2 x 2 green, 1 x 1 blue: 84 bytes of RGBA8888 levels.
Bytes threeLevels()
{
    return join({solidLevel(16, kRedPixel), solidLevel(4, kGreenPixel), solidLevel(1, kBluePixel)});
}

// windowBits of 15 + 16 makes zlib write a gzip wrapper. The output buffer is deflateBound plus 32
// bytes of margin for that wrapper, so one Z_FINISH call must end the stream; failures are
// reported by EXPECT and do not stop the test.
Bytes gzipOf(const Bytes& data)
{
    z_stream stream = {};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    Bytes out(deflateBound(&stream, data.size()) + 32);
    stream.next_in = const_cast<Bytes::value_type*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A plain "CCZ!" file: big-endian header, then the zlib stream.
Bytes cczOf(const Bytes& data)
{
    // compress2 writes a zlib stream; bytes 4 to 11 of the header stay zero, and the uncompressed
    // length goes in bytes 12 to 15, e.g. 84 becomes 00 00 00 54.
    uLongf length = compressBound(data.size());
    Bytes body(length);
    EXPECT_EQ(compress2(body.data(), &length, data.data(), data.size(), Z_BEST_COMPRESSION), Z_OK);
    body.resize(length);
    Bytes file(16, 0);
    memcpy(file.data(), "CCZ!", 4);
    const unsigned int size = static_cast<unsigned int>(data.size());
    file[12] = static_cast<uint8_t>(size >> 24);
    file[13] = static_cast<uint8_t>(size >> 16);
    file[14] = static_cast<uint8_t>(size >> 8);
    file[15] = static_cast<uint8_t>(size);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

class TexturePVR : public lantern_test::TextureTest
{
protected:
    // Loads through a reader; on success returns it (retained) for inspection.
    CCTexturePVR* loadReader(const std::string& path)
    {
        // The returned reader is retained and the caller must release it.
        CCTexturePVR* reader = new CCTexturePVR();
        // A failing reader releases itself.
        return reader->initWithContentsOfFile(path.c_str()) ? reader : nullptr;
    }

    // Draws the texture at 4, 2 and 1 pixels wide with nearest mipmap sampling and returns
    // the colour of each.
    std::vector<Bytes> sampleLevels(CCTexture2D* texture)
    {
        // The rects are 4, 2 and 1 pixels wide, matching the three levels of a 4 x 4 texture, so
        // nearest mipmap sampling picks level 0, 1 and 2 in turn. Placing them 10 pixels apart
        // keeps the draws from overlapping, and x = 1, 10 and 20 fall inside each.
        texture->setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture));
        const ccTexParams nearest = {GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
        texture->setTexParameters(nearest);
        clearSurface();
        texture->drawInRect(CCRect(0, 0, 4, 4));
        texture->drawInRect(CCRect(10, 0, 2, 2));
        texture->drawInRect(CCRect(20, 0, 1, 1));
        std::vector<Bytes> colors;
        for (int x : {1, 10, 20})
        {
            const RGBAImage pixel = lantern_test::readPixels(x, 0, 1, 1);
            colors.push_back(Bytes(pixel.pixels.begin(), pixel.pixels.end()));
        }
        return colors;
    }
};

}

TEST_F(TexturePVR, Version2FileFindsItsLevelsByWalkingTheData)
{
    // The header carries only the total of 84 bytes; the reader splits it as 64 for 4 x 4, 16 for
    // 2 x 2 and 4 for 1 x 1, giving three levels.
    const std::string path = writeBytes("levels.pvr", pvrV2(4, 4, kV2RGBA8888, 84, threeLevels()));
    CCTexturePVR* reader = loadReader(path);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->getNumberOfMipmaps(), 3u);
    EXPECT_EQ(reader->getWidth(), 4u);
    EXPECT_EQ(reader->getFormat(), kCCTexture2DPixelFormat_RGBA8888);
    // The name is read before the release so the check after it can show the reader deleted its GL
    // texture.
    const GLuint name = reader->getName();
    EXPECT_NE(name, 0u);
    reader->release();
    EXPECT_FALSE(glIsTexture(name));
}

TEST_F(TexturePVR, Version2TextureUploadsEveryLevel)
{
    const std::string path = writeBytes("levels.pvr", pvrV2(4, 4, kV2RGBA8888, 84, threeLevels()));
    CCTexture2D texture;
    ASSERT_TRUE(texture.initWithPVRFile(path.c_str()));
    EXPECT_TRUE(glIsTexture(texture.getName()));
    EXPECT_TRUE(texture.hasMipmaps());
    EXPECT_EQ(texture.getPixelsWide(), 4u);
    // A power-of-two width of 4 needs no padding, so maxS is 1; the load assigns no shader, and
    // premultiplied alpha stays off by default.
    EXPECT_FLOAT_EQ(texture.getMaxS(), 1.0f);
    EXPECT_EQ(texture.getShaderProgram(), nullptr);
    EXPECT_FALSE(texture.hasPremultipliedAlpha());
    GLint minFilter = 0;
    glBindTexture(GL_TEXTURE_2D, texture.getName());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    // A texture with mipmaps gets GL_LINEAR_MIPMAP_NEAREST as its minification filter.
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_NEAREST);

    const std::vector<Bytes> colors = sampleLevels(&texture);
    EXPECT_EQ(colors[0], kRedPixel);
    EXPECT_EQ(colors[1], kGreenPixel);
    EXPECT_EQ(colors[2], kBluePixel);
}

TEST_F(TexturePVR, Version3FileSkipsItsMetadataAndUploadsEveryLevel)
{
    // Fifteen bytes of filler sit between header and levels. The premultiplied-alpha flag is
    // class-wide, so it is set only around this load and cleared before any ASSERT can end the
    // test and leave it on for later ones.
    const std::string path = writeBytes("levels3.pvr", pvrV3(kV3RGBA8888, 4, 4, 3, 15, threeLevels()));
    CCTexture2D::PVRImagesHavePremultipliedAlpha(true);
    CCTexture2D texture;
    const bool loaded = texture.initWithPVRFile(path.c_str());
    CCTexture2D::PVRImagesHavePremultipliedAlpha(false);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(texture.hasMipmaps());
    EXPECT_TRUE(texture.hasPremultipliedAlpha());
    const std::vector<Bytes> colors = sampleLevels(&texture);
    EXPECT_EQ(colors[0], kRedPixel);
    EXPECT_EQ(colors[1], kGreenPixel);
    EXPECT_EQ(colors[2], kBluePixel);
}

TEST_F(TexturePVR, SingleLevelGetsLinearFilteringAndItsFormat)
{
    // At 2 bytes per pixel a 4 x 4 RGBA4444 level takes 32 bytes: one level only, so no mipmaps
    // and plain GL_LINEAR filtering.
    const Bytes level(4 * 4 * 2, 0xF0);
    const std::string path = writeBytes("one.pvr", pvrV2(4, 4, kV2RGBA4444, 32, level));
    CCTexture2D texture;
    ASSERT_TRUE(texture.initWithPVRFile(path.c_str()));
    EXPECT_FALSE(texture.hasMipmaps());
    EXPECT_EQ(texture.getPixelFormat(), kCCTexture2DPixelFormat_RGBA4444);
    GLint minFilter = 0;
    glBindTexture(GL_TEXTURE_2D, texture.getName());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_LINEAR);
}

TEST_F(TexturePVR, EmptyVersion2FileLoadsWithoutATexture)
{
    // A stated data length of 0 still counts as a successful load, but no GL texture is made, so
    // the name stays 0.
    const std::string path = writeBytes("empty.pvr", pvrV2(4, 4, kV2RGBA8888, 0, Bytes()));
    CCTexture2D texture;
    ASSERT_TRUE(texture.initWithPVRFile(path.c_str()));
    EXPECT_EQ(texture.getName(), 0u);
    EXPECT_FALSE(texture.hasMipmaps());
}

TEST_F(TexturePVR, CompressedContainersAreInflatedFirst)
{
    const Bytes file = pvrV2(4, 4, kV2RGBA8888, 84, threeLevels());
    for (const std::string& name : {std::string("packed.pvr.ccz"), std::string("packed.pvr.gz")})
    {
        // Each file's wrapping matches its suffix: CCZ for ".ccz", gzip for ".gz".
        const bool ccz = name.find(".ccz") != std::string::npos;
        const std::string path = writeBytes(name, ccz ? cczOf(file) : gzipOf(file));
        CCTexturePVR* reader = loadReader(path);
        ASSERT_NE(reader, nullptr) << name;
        EXPECT_EQ(reader->getNumberOfMipmaps(), 3u) << name;
        reader->release();
    }
}

TEST_F(TexturePVR, BGRA8888FollowsTheRendererSupport)
{
    // In BGRA order these bytes are opaque red, so a correct upload draws kRedPixel.
    const Bytes bgraRed = {0, 0, 255, 255};
    const std::string path = writeBytes("bgra.pvr", pvrV2(2, 2, kV2BGRA8888, 16, solidLevel(4, bgraRed)));
    CCTexture2D texture;
    const bool loaded = texture.initWithPVRFile(path.c_str());
    // The load succeeds exactly when the configuration reports BGRA8888 support; without it the
    // refusal is the whole check.
    ASSERT_EQ(loaded, CCConfiguration::sharedConfiguration()->supportsBGRA8888());
    if (!loaded)
    {
        return;
    }
    texture.setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture));
    clearSurface();
    texture.drawAtPoint(CCPoint(0, 0));
    const RGBAImage pixel = lantern_test::readPixels(0, 0, 1, 1);
    EXPECT_EQ(Bytes(pixel.pixels.begin(), pixel.pixels.end()), kRedPixel);
}

TEST_F(TexturePVR, TextureCacheLoadsPvrFilesThroughTheReader)
{
    const std::string path = writeBytes("cached.pvr", pvrV2(4, 4, kV2RGBA8888, 84, threeLevels()));
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    CCTexture2D* texture = cache->addImage("cached.pvr");
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->hasMipmaps());
    // The full path and the bundle-relative name share one entry, and addPVRImage finds that same
    // entry.
    EXPECT_EQ(cache->addImage(path.c_str()), texture);
    EXPECT_EQ(cache->textureForKey("cached.pvr"), texture);
    EXPECT_EQ(cache->addPVRImage(path.c_str()), texture);
}

TEST_F(TexturePVR, HostileFilesAreRefused)
{
    // Precondition: PVRTC is unsupported here, so both PVRTC cases must be refused.
    ASSERT_FALSE(CCConfiguration::sharedConfiguration()->supportsPVRTC());
    Bytes wrongTag = pvrV2(4, 4, kV2RGBA8888, 84, threeLevels());
    // A tag that differs from kV2Tag in its lowest bit.
    putWord(wrongTag, 44, 0x21525651);
    // Sides of 0xFFFFFFFF, whose pixel count cannot fit in 32 bits.
    Bytes hugeSide = pvrV2(0xFFFFFFFF, 0xFFFFFFFF, kV2RGBA8888, 64, solidLevel(16, kRedPixel));
    // Seventeen 1 x 1 levels overflow the level table.
    const Bytes seventeenLevels = pvrV2(1, 1, kV2RGBA8888, 17 * 4, Bytes(17 * 4, 7));
    Bytes wrongVersion = pvrV3(kV3RGBA8888, 4, 4, 1, 0, solidLevel(16, kRedPixel));
    // A version word other than kV3Version.
    putWord(wrongVersion, 0, 0x04525650);
    Bytes metadataPastFile = pvrV3(kV3RGBA8888, 4, 4, 1, 0, Bytes());
    // Metadata of 1000 bytes in a file that ends right after its 52-byte header.
    putWord(metadataPastFile, 48, 1000);
    Bytes metadataWraps = pvrV3(kV3RGBA8888, 1, 1, 1, 0, Bytes(16, 1));
    // 52 + 0xFFFFFFF0 wraps in 32 bits to 36, an offset inside this 68-byte file, so only an
    // overflow-aware check refuses it.
    putWord(metadataWraps, 48, 0xFFFFFFF0);

    struct Case
    {
        const char* what;
        Bytes file;
    };
    // The inline cases: pixel type 0x14 and a two-channel r, g layout are formats the reader
    // refuses; version 2 states 84 bytes but holds 64, or states 32 where a 4 x 4 RGBA8888 level
    // needs 64; version 3 names 17 mipmaps, or 3 levels with only the first present, or one level
    // of 40 bytes instead of 64.
    const std::vector<Case> cases = {
        {"empty file", Bytes()},
        {"shorter than a header", Bytes(51, 0)},
        {"wrong tag", wrongTag},
        {"wrong version", wrongVersion},
        {"unknown version 2 pixel type", pvrV2(4, 4, 0x14, 64, solidLevel(16, kRedPixel))},
        {"unknown version 3 pixel format", pvrV3({'r' | 'g' << 8, 0x0808}, 4, 4, 1, 0, Bytes(64, 1))},
        {"version 2 PVRTC without support", pvrV2(8, 8, kV2PVRTC4, 32, Bytes(32, 1))},
        {"version 3 PVRTC without support", pvrV3(kV3PVRTC4RGBA, 8, 8, 1, 0, Bytes(32, 1))},
        {"version 2 data length past the file", pvrV2(4, 4, kV2RGBA8888, 84, solidLevel(16, kRedPixel))},
        {"version 2 level shorter than its upload", pvrV2(4, 4, kV2RGBA8888, 32, Bytes(32, 1))},
        {"version 2 side larger than any texture", hugeSide},
        {"more levels than the table holds", seventeenLevels},
        {"version 3 metadata past the file", metadataPastFile},
        {"version 3 metadata size wraps", metadataWraps},
        {"version 3 mipmap count past the table", pvrV3(kV3RGBA8888, 4, 4, 17, 0, threeLevels())},
        {"version 3 levels past the file", pvrV3(kV3RGBA8888, 4, 4, 3, 0, solidLevel(16, kRedPixel))},
        {"version 3 level shorter than its upload", pvrV3(kV3RGBA8888, 4, 4, 1, 0, Bytes(40, 1))},
    };
    for (const Case& c : cases)
    {
        const std::string path = writeBytes("hostile.pvr", c.file);
        CCTexture2D texture;
        // Each file must be refused both by CCTexture2D, which keeps name 0, and by the cache; the
        // same path is overwritten case by case.
        EXPECT_FALSE(texture.initWithPVRFile(path.c_str())) << c.what;
        EXPECT_EQ(texture.getName(), 0u) << c.what;
        EXPECT_EQ(CCTextureCache::sharedTextureCache()->addPVRImage(path.c_str()), nullptr) << c.what;
    }
    CCTexture2D missing;
    // A path with no file behind it is refused as well.
    EXPECT_FALSE(missing.initWithPVRFile((m_bundle + "/missing.pvr").c_str()));
}

TEST_F(TexturePVR, ZeroSideIsRefusedPlainOrCompressed)
{
    // A zero side needs no bytes by its own size, but GL is handed a side of at least 1:
    // the 4 bytes of level data here are far short of a 1 x 4 upload.
    struct Case
    {
        const char* what;
        Bytes file;
    };
    const std::vector<Case> cases = {
        {"version 2, zero width", pvrV2(0, 4, kV2RGBA8888, 4, Bytes(4, 9))},
        {"version 2, zero height", pvrV2(4, 0, kV2RGBA8888, 4, Bytes(4, 9))},
        {"version 2, both zero", pvrV2(0, 0, kV2RGBA8888, 4, Bytes(4, 9))},
        {"version 3, zero width", pvrV3(kV3RGBA8888, 0, 4, 1, 0, Bytes(4, 9))},
        {"version 3, zero height", pvrV3(kV3RGBA8888, 4, 0, 1, 0, Bytes(4, 9))},
    };
    for (const Case& c : cases)
    {
        // Each case is tried plain and inside CCZ and gzip, so the refusal must hold after
        // inflation too.
        const std::vector<std::pair<std::string, Bytes>> containers = {
            {"zero.pvr", c.file}, {"zero.pvr.ccz", cczOf(c.file)}, {"zero.pvr.gz", gzipOf(c.file)}};
        for (const auto& container : containers)
        {
            const std::string path = writeBytes(container.first, container.second);
            // Stdout is captured around the load alone so its log can be searched for the refusal
            // message.
            testing::internal::CaptureStdout();
            CCTexture2D texture;
            const bool loaded = texture.initWithPVRFile(path.c_str());
            const std::string log = testing::internal::GetCapturedStdout();
            EXPECT_FALSE(loaded) << c.what << " in " << container.first;
            EXPECT_EQ(texture.getName(), 0u) << c.what << " in " << container.first;
            EXPECT_NE(log.find("has a side of 0"), std::string::npos) << c.what << ": " << log;
        }
    }
}

namespace {

// One pixel layout of the chain table: how a level's colour is stored and how it draws.
struct ChainFormat
{
    // Label used in failure messages.
    const char* name;
    // The version 2 pixel type written for this layout.
    unsigned int v2Type;
    // The version 3 channel letters and bit widths written for this layout.
    V3Format v3;
    // The stored bytes of one pixel of the level's colour, and the colour it draws as.
    Bytes (*stored)(const Bytes& rgba);
    Bytes (*drawn)(const Bytes& rgba);
};

// For layouts that store and draw a colour unchanged.
Bytes same(const Bytes& rgba)
{
    return rgba;
}

// For layouts without alpha, which draw fully opaque.
Bytes opaque(const Bytes& rgba)
{
    return {rgba[0], rgba[1], rgba[2], 255};
}

// Low byte first, e.g. 0xF00F gives 0F F0.
Bytes littleEndian16(unsigned int value)
{
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
}

// The lambdas pack the top bits of each channel. For RGBA4444, red 255, 0, 0, 255 packs to 0xF00F;
// for RGB565, green packs to 63 << 5 = 0x07E0, stored E0 07. I8 keeps only the first channel and
// draws it as opaque grey; AI88 keeps the first channel and alpha.
const ChainFormat kChainFormats[] = {
    {"RGBA8888", kV2RGBA8888, kV3RGBA8888, same, same},
    {"RGBA4444", kV2RGBA4444, {'r' | 'g' << 8 | 'b' << 16 | 'a' << 24, 0x04040404},
     [](const Bytes& c) { return littleEndian16((c[0] >> 4) << 12 | (c[1] >> 4) << 8 | (c[2] >> 4) << 4 | c[3] >> 4); },
     same},
    {"RGB565", 0x13, {'r' | 'g' << 8 | 'b' << 16, 0x050605},
     [](const Bytes& c) { return littleEndian16((c[0] >> 3) << 11 | (c[1] >> 2) << 5 | c[2] >> 3); }, opaque},
    {"RGB888", 0x15, {'r' | 'g' << 8 | 'b' << 16, 0x080808},
     [](const Bytes& c) { return Bytes{c[0], c[1], c[2]}; }, opaque},
    {"I8", 0x16, {'l', 0x08}, [](const Bytes& c) { return Bytes{c[0]}; },
     [](const Bytes& c) { return Bytes{c[0], c[0], c[0], 255}; }},
    {"AI88", 0x17, {'l' | 'a' << 8, 0x0808}, [](const Bytes& c) { return Bytes{c[0], c[3]}; },
     [](const Bytes& c) { return Bytes{c[0], c[0], c[0], c[3]}; }},
};

// A colour per level, each channel 0 or 255 so that every layout holds it exactly; the
// alpha differs too, for the layouts that keep only grey and alpha.
const Bytes kLevelColours[] = {
    {255, 0, 0, 255}, {0, 255, 0, 0}, {255, 255, 255, 255}, {0, 0, 255, 0}, {255, 255, 0, 255},
};

// One level per halving of the longer side until it reaches 1: 8 x 4 gives 8, 4, 2, 1, so 4
// levels; 2 x 1 gives 2; 1 x 4 gives 3. kLevelColours holds 5 colours, enough for a longer side of
// up to 16.
unsigned int chainLength(unsigned int width, unsigned int height)
{
    unsigned int levels = 1;
    for (unsigned int side = std::max(width, height); side > 1; side /= 2)
    {
        ++levels;
    }
    return levels;
}

// Every level down to 1 x 1, each filled with its colour of kLevelColours.
Bytes chainOf(const ChainFormat& format, unsigned int width, unsigned int height)
{
    // Each side halves and stops at 1, e.g. 8 x 1 gives 8 x 1, 4 x 1, 2 x 1, 1 x 1; for RGBA8888
    // an 8 x 4 chain is 128 + 32 + 8 + 4 = 172 bytes.
    Bytes levels;
    for (unsigned int level = 0; level < chainLength(width, height); ++level)
    {
        const unsigned int w = std::max(width >> level, 1u);
        const unsigned int h = std::max(height >> level, 1u);
        const Bytes pixels = solidLevel(w * h, format.stored(kLevelColours[level]));
        levels.insert(levels.end(), pixels.begin(), pixels.end());
    }
    return levels;
}

// Every channel may differ by at most tolerance, and the sizes must match.
bool closeTo(const Bytes& actual, const Bytes& expected, int tolerance)
{
    for (size_t i = 0; i < expected.size(); ++i)
    {
        if (std::abs(static_cast<int>(actual[i]) - static_cast<int>(expected[i])) > tolerance)
        {
            return false;
        }
    }
    return actual.size() == expected.size();
}

std::string hex(const Bytes& bytes)
{
    std::string text;
    char byte[4];
    for (uint8_t b : bytes)
    {
        // Each byte prints as two hex digits and a space, 3 characters plus the terminator, which
        // fits the 4-byte buffer.
        snprintf(byte, sizeof(byte), "%02x ", b);
        text += byte;
    }
    return text;
}

}

// Levels of a chain are their own width x height whatever the shape: a non-square texture's
// 2 x 1 level once took the bytes of 2 x 2, its 1 x 1 level was never read, and the
// incomplete chain drew black.
TEST_F(TexturePVR, EveryLevelOfAnUncompressedChainIsReadAndDrawn)
{
    // Longer width, longer height, square, and sides of 1, so some levels halve only one side once
    // the other has stopped at 1.
    const unsigned int sizes[][2] = {{8, 4}, {4, 8}, {8, 8}, {8, 1}, {1, 4}, {2, 1}, {4, 4}};
    for (const ChainFormat& format : kChainFormats)
    {
        for (const auto& size : sizes)
        {
            for (const int version : {2, 3})
            {
                const unsigned int width = size[0];
                const unsigned int height = size[1];
                const std::string what = std::string(format.name) + " " + std::to_string(width) + " x "
                    + std::to_string(height) + " version " + std::to_string(version);
                const Bytes levels = chainOf(format, width, height);
                const unsigned int count = chainLength(width, height);
                // Version 2 states the chain's total bytes and leaves the level count to the
                // reader; version 3 states the count, with no metadata. 6 layouts x 7 shapes x 2
                // versions make 84 files.
                const Bytes file = version == 2
                    ? pvrV2(width, height, format.v2Type, static_cast<unsigned int>(levels.size()), levels)
                    : pvrV3(format.v3, width, height, count, 0, levels);
                const std::string path = writeBytes("chain.pvr", file);

                CCTexturePVR* reader = loadReader(path);
                ASSERT_NE(reader, nullptr) << what;
                // The reader must find the whole chain, e.g. 4 levels for 8 x 4.
                EXPECT_EQ(reader->getNumberOfMipmaps(), count) << what;
                reader->release();

                CCTexture2D texture;
                ASSERT_TRUE(texture.initWithPVRFile(path.c_str())) << what;
                texture.setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture));
                const ccTexParams nearest = {GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
                texture.setTexParameters(nearest);
                clearSurface();
                // Each level drawn at its own size is sampled from that level.
                for (unsigned int level = 0; level < count; ++level)
                {
                    const float w = static_cast<float>(std::max(width >> level, 1u));
                    const float h = static_cast<float>(std::max(height >> level, 1u));
                    // Rects sit 10 pixels apart so each is read back on its own; e.g. level 2 of 8
                    // x 4 is drawn 2 x 1 at x = 20.
                    texture.drawInRect(CCRect(10.0f * level, 0, w, h));
                }
                for (unsigned int level = 0; level < count; ++level)
                {
                    const RGBAImage pixel = lantern_test::readPixels(10 * level, 0, 1, 1);
                    const Bytes drawn(pixel.pixels.begin(), pixel.pixels.end());
                    const Bytes expected = format.drawn(kLevelColours[level]);
                    // The drawn colour may differ from the layout's expected colour by 2 per
                    // channel.
                    EXPECT_TRUE(closeTo(drawn, expected, 2))
                        << what << ", level " << level << ": drawn " << hex(drawn) << ", stored " << hex(expected);
                }
            }
        }
    }
}

// A file whose levels stop before 1 x 1 would draw black with mipmap sampling: its first
// level is used alone.
TEST_F(TexturePVR, AChainCutShortUsesItsFirstLevelAlone)
{
    const ChainFormat& format = kChainFormats[0];
    // A full 8 x 4 chain is 4 levels and 172 bytes; only its first two levels are kept below.
    const Bytes whole = chainOf(format, 8, 4);
    // 8 x 4 and 4 x 2 only: 128 + 32 bytes.
    const Bytes twoLevels(whole.begin(), whole.begin() + 160);
    struct Case
    {
        const char* what;
        Bytes file;
    };
    const std::vector<Case> cases = {
        {"version 2", pvrV2(8, 4, kV2RGBA8888, 160, twoLevels)},
        {"version 3", pvrV3(kV3RGBA8888, 8, 4, 2, 0, twoLevels)},
    };
    for (const Case& c : cases)
    {
        const std::string path = writeBytes("short.pvr", c.file);
        testing::internal::CaptureStdout();
        CCTexture2D texture;
        const bool loaded = texture.initWithPVRFile(path.c_str());
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded) << c.what;
        EXPECT_FALSE(texture.hasMipmaps()) << c.what;
        // The log names how many levels arrived against the 4 that an 8 x 4 chain needs.
        EXPECT_NE(log.find("holds 2 of the 4 mipmap levels"), std::string::npos) << c.what << ": " << log;
        texture.setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture));
        texture.setAntiAliasTexParameters();
        clearSurface();
        // A 2 x 1 draw would select level 2 of a full chain; without mipmaps it must still show
        // level 0's red.
        texture.drawInRect(CCRect(0, 0, 2, 1));
        const RGBAImage pixel = lantern_test::readPixels(0, 0, 1, 1);
        EXPECT_EQ(Bytes(pixel.pixels.begin(), pixel.pixels.end()), kLevelColours[0]) << c.what;
    }
}

TEST(TexturePVRLevelBytes, PvrtcLevelsHoldAtLeastTwoByTwoBlocksUncompressedOnesTheirPixels)
{
    // Only the last three fields are filled in: the fourth matches each format's bits per pixel,
    // and the fifth is true only for the PVRTC rows.
    const ccPVRTexturePixelFormatInfo pvrtc4 = {0, 0, 0, 4, true, kCCTexture2DPixelFormat_PVRTC4};
    const ccPVRTexturePixelFormatInfo pvrtc2 = {0, 0, 0, 2, true, kCCTexture2DPixelFormat_PVRTC2};
    const ccPVRTexturePixelFormatInfo rgba8888 = {0, 0, 0, 32, false, kCCTexture2DPixelFormat_RGBA8888};
    const ccPVRTexturePixelFormatInfo rgb888 = {0, 0, 0, 24, false, kCCTexture2DPixelFormat_RGB888};
    const ccPVRTexturePixelFormatInfo a8 = {0, 0, 0, 8, false, kCCTexture2DPixelFormat_A8};
    struct Case
    {
        const char* what;
        const ccPVRTexturePixelFormatInfo& row;
        unsigned int width, height;
        unsigned long long bytes;
    };
    // PVRTC levels never fall below a floor: 32 bytes for PVRTC4 (8 x 8 at 4 bits), reached by 4 x
    // 4 and 1 x 1, and 32 bytes for PVRTC2 (16 x 8 at 2 bits), reached by 8 x 8. Uncompressed
    // levels are width x height x bits / 8, e.g. RGB888 2 x 1 is 6. 65536 x 65536 x 4 exceeds 32
    // bits, so the result must be computed in 64 bits.
    const Case cases[] = {
        {"PVRTC4 8 x 8", pvrtc4, 8, 8, 32},
        {"PVRTC4 4 x 4", pvrtc4, 4, 4, 32},
        {"PVRTC4 1 x 1", pvrtc4, 1, 1, 32},
        {"PVRTC4 16 x 8", pvrtc4, 16, 8, 64},
        {"PVRTC4 32 x 32", pvrtc4, 32, 32, 512},
        {"PVRTC2 16 x 8", pvrtc2, 16, 8, 32},
        {"PVRTC2 8 x 8", pvrtc2, 8, 8, 32},
        {"PVRTC2 32 x 16", pvrtc2, 32, 16, 128},
        {"RGBA8888 2 x 1", rgba8888, 2, 1, 8},
        {"RGBA8888 1 x 1", rgba8888, 1, 1, 4},
        {"RGBA8888 8 x 4", rgba8888, 8, 4, 128},
        {"RGB888 2 x 1", rgb888, 2, 1, 6},
        {"A8 1 x 4", a8, 1, 4, 4},
        {"RGBA8888 65536 x 65536", rgba8888, 65536, 65536, 17179869184ull},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CCTexturePVR::levelBytes(c.row, c.width, c.height), c.bytes) << c.what;
    }
}

TEST(TextureETC, EtcFilesAreNotSupported)
{
    CCTexture2D texture;
    // Whatever the file name, ETC loading fails and creates no GL texture.
    EXPECT_FALSE(texture.initWithETCFile("anything.pkm"));
    EXPECT_EQ(texture.getName(), 0u);
}
