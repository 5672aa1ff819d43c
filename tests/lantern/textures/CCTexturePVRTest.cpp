#include <gtest/gtest.h>
#include <zlib.h>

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

void putWord(Bytes& bytes, size_t offset, unsigned int value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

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
const V3Format kV3RGBA8888 = {'r' | 'g' << 8 | 'b' << 16 | 'a' << 24, 0x08080808};
const V3Format kV3PVRTC4RGBA = {3, 0};

Bytes pvrV3(V3Format format, unsigned int width, unsigned int height, unsigned int mipmaps,
            unsigned int metadataSize, const Bytes& levels)
{
    Bytes file(52 + metadataSize, 0xEE);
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
        CCTexturePVR* reader = new CCTexturePVR();
        // A failing reader releases itself.
        return reader->initWithContentsOfFile(path.c_str()) ? reader : nullptr;
    }

    // Draws the texture at 4, 2 and 1 pixels wide with nearest mipmap sampling and returns
    // the colour of each.
    std::vector<Bytes> sampleLevels(CCTexture2D* texture)
    {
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
    const std::string path = writeBytes("levels.pvr", pvrV2(4, 4, kV2RGBA8888, 84, threeLevels()));
    CCTexturePVR* reader = loadReader(path);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->getNumberOfMipmaps(), 3u);
    EXPECT_EQ(reader->getWidth(), 4u);
    EXPECT_EQ(reader->getFormat(), kCCTexture2DPixelFormat_RGBA8888);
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
    EXPECT_FLOAT_EQ(texture.getMaxS(), 1.0f);
    EXPECT_EQ(texture.getShaderProgram(), nullptr);
    EXPECT_FALSE(texture.hasPremultipliedAlpha());
    GLint minFilter = 0;
    glBindTexture(GL_TEXTURE_2D, texture.getName());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_NEAREST);

    const std::vector<Bytes> colors = sampleLevels(&texture);
    EXPECT_EQ(colors[0], kRedPixel);
    EXPECT_EQ(colors[1], kGreenPixel);
    EXPECT_EQ(colors[2], kBluePixel);
}

TEST_F(TexturePVR, Version3FileSkipsItsMetadataAndUploadsEveryLevel)
{
    // The third level is counted as 2 x 2 blocks: 16 bytes follow it in a version 3 file.
    const Bytes levels = join({threeLevels(), Bytes(12, 0)});
    const std::string path = writeBytes("levels3.pvr", pvrV3(kV3RGBA8888, 4, 4, 3, 15, levels));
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
    const Bytes bgraRed = {0, 0, 255, 255};
    const std::string path = writeBytes("bgra.pvr", pvrV2(2, 2, kV2BGRA8888, 16, solidLevel(4, bgraRed)));
    CCTexture2D texture;
    const bool loaded = texture.initWithPVRFile(path.c_str());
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
    EXPECT_EQ(cache->addImage(path.c_str()), texture);
    EXPECT_EQ(cache->textureForKey("cached.pvr"), texture);
    EXPECT_EQ(cache->addPVRImage(path.c_str()), texture);
}

TEST_F(TexturePVR, HostileFilesAreRefused)
{
    ASSERT_FALSE(CCConfiguration::sharedConfiguration()->supportsPVRTC());
    Bytes wrongTag = pvrV2(4, 4, kV2RGBA8888, 84, threeLevels());
    putWord(wrongTag, 44, 0x21525651);
    Bytes hugeSide = pvrV2(0xFFFFFFFF, 0xFFFFFFFF, kV2RGBA8888, 64, solidLevel(16, kRedPixel));
    // One 1 x 1 level is counted as 16 bytes: 17 of them overflow the level table.
    const Bytes seventeenLevels = pvrV2(1, 1, kV2RGBA8888, 17 * 16, Bytes(17 * 16, 7));
    Bytes wrongVersion = pvrV3(kV3RGBA8888, 4, 4, 1, 0, solidLevel(16, kRedPixel));
    putWord(wrongVersion, 0, 0x04525650);
    Bytes metadataPastFile = pvrV3(kV3RGBA8888, 4, 4, 1, 0, Bytes());
    putWord(metadataPastFile, 48, 1000);
    Bytes metadataWraps = pvrV3(kV3RGBA8888, 1, 1, 1, 0, Bytes(16, 1));
    putWord(metadataWraps, 48, 0xFFFFFFF0);

    struct Case
    {
        const char* what;
        Bytes file;
    };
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
        EXPECT_FALSE(texture.initWithPVRFile(path.c_str())) << c.what;
        EXPECT_EQ(texture.getName(), 0u) << c.what;
        EXPECT_EQ(CCTextureCache::sharedTextureCache()->addPVRImage(path.c_str()), nullptr) << c.what;
    }
    CCTexture2D missing;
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
        const std::vector<std::pair<std::string, Bytes>> containers = {
            {"zero.pvr", c.file}, {"zero.pvr.ccz", cczOf(c.file)}, {"zero.pvr.gz", gzipOf(c.file)}};
        for (const auto& container : containers)
        {
            const std::string path = writeBytes(container.first, container.second);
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

TEST(TextureETC, EtcFilesAreNotSupported)
{
    CCTexture2D texture;
    EXPECT_FALSE(texture.initWithETCFile("anything.pkm"));
    EXPECT_EQ(texture.getName(), 0u);
}
