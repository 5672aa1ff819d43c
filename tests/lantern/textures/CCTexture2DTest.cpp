/*
 * Tests the RGBA8888 pixel converter, the per-format tables and the CCTexture2D life cycle:
 * creation from raw data, images, PNG files and text, the GL state it sets, how it draws and what
 * its last release frees. The converter and table tests run without a fixture. The rest use
 * TextureTest, which provides the GL context and the writePngFile and clearSurface helpers.
 * Drawing tests read pixels back with lantern_test::readPixels and compare bytes with the colour
 * constants. CountingGL tallies the GL calls made after it is created.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "platform/CCGL.h"
#include "platform/CCImage.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "support/CountingGL.h"
#include "support/GLPixels.h"
#include "support/TextureTestFixture.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"
#include "textures/CCTexturePixelConverter.h"

using namespace lantern;
using lantern_test::CountingGL;
using lantern_test::RGBAImage;

namespace {

class Texture2D : public lantern_test::TextureTest
{
};

// One conversion: the input as RGBA8888 bytes and the exact bytes the converter must produce in
// the target format.
struct ConversionCase
{
    const char* what;
    CCTexture2DPixelFormat format;
    std::vector<unsigned char> rgba;
    std::vector<unsigned char> expected;
};

// Sixteen-bit values in the machine's (little-endian) byte order.
std::vector<unsigned char> le16(uint16_t value)
{
    // The low byte comes first, so 0xF008 becomes 0x08 then 0xF0.
    return {static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>(value >> 8)};
}

// Reads the row alignment GL will use for uploads, which initWithData sets.
GLint unpackAlignment()
{
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    return alignment;
}

GLint textureParameter(GLuint name, GLenum parameter)
{
    // Leaves the texture bound to GL_TEXTURE_2D.
    glBindTexture(GL_TEXTURE_2D, name);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    return value;
}

// A retained image of raw RGBA pixels (not premultiplied).
CCImage* rawImage(int width, int height, const std::vector<unsigned char>& rgba)
{
    // The caller owns the returned reference and must release it. The data is read as 8-bit RGBA,
    // four bytes a pixel. The const_cast only satisfies the non-const parameter.
    CCImage* image = new CCImage();
    EXPECT_TRUE(image->initWithImageData(const_cast<unsigned char*>(rgba.data()), static_cast<int>(rgba.size()),
                                         CCImage::kFmtRawData, width, height, 8));
    return image;
}

const uint8_t kRed[4] = {255, 0, 0, 255};
const uint8_t kGreen[4] = {0, 255, 0, 255};
const uint8_t kBlue[4] = {0, 0, 255, 255};
const uint8_t kWhite[4] = {255, 255, 255, 255};
const uint8_t kYellow[4] = {255, 255, 0, 255};
const uint8_t kCyan[4] = {0, 255, 255, 255};

// Rows top first: red green blue, then white yellow cyan.
std::vector<uint8_t> threeByTwoPixels()
{
    std::vector<uint8_t> pixels;
    for (const uint8_t* color : {kRed, kGreen, kBlue, kWhite, kYellow, kCyan})
    {
        pixels.insert(pixels.end(), color, color + 4);
    }
    return pixels;
}

::testing::AssertionResult pixelIs(const RGBAImage& image, int x, int y, const uint8_t* expected)
{
    const uint8_t* actual = image.at(x, y);
    if (memcmp(actual, expected, 4) == 0)
    {
        return ::testing::AssertionSuccess();
    }
    // On a mismatch, the actual RGBA values are reported so a failure shows which colour came out.
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << int(actual[0]) << ", "
                                         << int(actual[1]) << ", " << int(actual[2]) << ", " << int(actual[3])
                                         << ")";
}

}

TEST(TexturePixelConverter, ConvertsRGBA8888PixelsToEachFormat)
{
    // Worked cases: RGBA4444 keeps the top four bits of each channel, so 255 becomes 0xF and 128
    // becomes 0x8, giving 0xF008 for half red. RGB5A1 puts red's top five bits, 31, in bits 11 to
    // 15 (0xF800) and sets the alpha bit from 128 but not from 127. RGB565 drops alpha, so alpha 9
    // still gives 0xFFFF. In the two-pixel case the first pixel packs to 0x1234, stored as 0x34
    // then 0x12.
    const std::vector<ConversionCase> cases = {
        {"opaque white to RGBA4444", kCCTexture2DPixelFormat_RGBA4444, {255, 255, 255, 255}, le16(0xFFFF)},
        {"half red to RGBA4444", kCCTexture2DPixelFormat_RGBA4444, {255, 0, 0, 128}, le16(0xF008)},
        {"half red to RGB5A1", kCCTexture2DPixelFormat_RGB5A1, {255, 0, 0, 128}, le16(0xF801)},
        {"black below half alpha to RGB5A1", kCCTexture2DPixelFormat_RGB5A1, {0, 0, 0, 127}, le16(0x0000)},
        {"white to RGB565", kCCTexture2DPixelFormat_RGB565, {255, 255, 255, 9}, le16(0xFFFF)},
        {"mixed to RGB565", kCCTexture2DPixelFormat_RGB565, {0x88, 0x44, 0x22, 255},
         le16((0x88 >> 3) << 11 | (0x44 >> 2) << 5 | 0x22 >> 3)},
        {"alpha to A8", kCCTexture2DPixelFormat_A8, {1, 2, 3, 77}, {77}},
        {"alpha dropped for RGB888", kCCTexture2DPixelFormat_RGB888, {1, 2, 3, 77, 4, 5, 6, 78},
         {1, 2, 3, 4, 5, 6}},
        {"two pixels to RGBA4444", kCCTexture2DPixelFormat_RGBA4444, {0x10, 0x20, 0x30, 0x40, 0xF0, 0xE0, 0xD0, 0xC0},
         {0x34, 0x12, 0xDC, 0xFE}},
    };
    for (const ConversionCase& c : cases)
    {
        std::vector<unsigned char> out;
        // The pixel count is the byte count divided by four. True means an output buffer was
        // produced.
        ASSERT_TRUE(CCTexturePixelConverter::convertFromRGBA8888(c.rgba.data(), c.rgba.size() / 4, c.format, out))
            << c.what;
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

TEST(TexturePixelConverter, FormatsThatTakeTheBytesAsTheyAreMakeNoBuffer)
{
    const unsigned char pixel[4] = {1, 2, 3, 4};
    // For these formats the converter returns false and writes nothing to the output.
    for (CCTexture2DPixelFormat format : {kCCTexture2DPixelFormat_RGBA8888, kCCTexture2DPixelFormat_I8,
                                          kCCTexture2DPixelFormat_AI88, kCCTexture2DPixelFormat_PVRTC4})
    {
        std::vector<unsigned char> out;
        EXPECT_FALSE(CCTexturePixelConverter::convertFromRGBA8888(pixel, 1, format, out)) << format;
        EXPECT_TRUE(out.empty());
    }
}

TEST(Texture2DFormats, BitsPerPixelAndNamesFollowTheTable)
{
    // Indexed by the enum's numeric value, zero to nine.
    const unsigned int bits[] = {32, 32, 16, 8, 8, 16, 16, 16, 4, 2};
    for (int format = 0; format < 10; ++format)
    {
        EXPECT_EQ(CCTexture2D::bitsPerPixelForFormat(static_cast<CCTexture2DPixelFormat>(format)), bits[format])
            << format;
    }
    // A value past the table gives all bits set instead of a size.
    EXPECT_EQ(CCTexture2D::bitsPerPixelForFormat(static_cast<CCTexture2DPixelFormat>(10)), 0xFFFFFFFFu);

    // A default-constructed texture has no GL name, no size and no program, and it reports
    // RGBA8888 as its format.
    CCTexture2D fresh;
    EXPECT_EQ(fresh.getName(), 0u);
    EXPECT_EQ(fresh.getPixelsWide(), 0u);
    EXPECT_EQ(fresh.getMaxS(), 0.0f);
    EXPECT_FALSE(fresh.hasPremultipliedAlpha());
    EXPECT_EQ(fresh.getShaderProgram(), nullptr);
    EXPECT_STREQ(fresh.stringForFormat(), "RGBA8888");
}

TEST_F(Texture2D, UnpackAlignmentFollowsTheRowBytes)
{
    struct Case
    {
        CCTexture2DPixelFormat format;
        unsigned int width;
        GLint alignment;
    };
    // RGB888 rows go up three bytes a pixel.
    const Case cases[] = {
        {kCCTexture2DPixelFormat_RGBA8888, 3, 4}, {kCCTexture2DPixelFormat_RGB888, 3, 1},
        {kCCTexture2DPixelFormat_RGB565, 2, 4},   {kCCTexture2DPixelFormat_RGBA8888, 2, 8},
        {kCCTexture2DPixelFormat_A8, 3, 1},       {kCCTexture2DPixelFormat_AI88, 3, 2},
    };
    // The expected alignment is the largest of 8, 4, 2 and 1 that divides the row's byte count.
    // Three RGBA8888 pixels make 12 bytes and get 4; two make 8 and get 8. Three RGB888 pixels
    // make 9 and get 1; three AI88 pixels make 6 and get 2.
    for (const Case& c : cases)
    {
        // Four bytes a pixel is enough for every format in the cases, so the buffer is never
        // short.
        const std::vector<unsigned char> pixels(c.width * 2 * 4, 0x7F);
        CCTexture2D texture;
        ASSERT_TRUE(texture.initWithData(pixels.data(), c.format, c.width, 2, CCSize(c.width, 2)));
        EXPECT_EQ(unpackAlignment(), c.alignment) << "format " << c.format << " width " << c.width;
        // GL must also accept each chosen alignment without an error.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(Texture2D, InitWithDataStoresSizesAndThePositionTextureProgram)
{
    CCTexture2D texture;
    // With null data the init still succeeds and makes a name. Coordinate limits are content over
    // pixels: 48 of 64 gives 0.75 for S, and 8 of 32 gives 0.25 for T.
    ASSERT_TRUE(texture.initWithData(nullptr, kCCTexture2DPixelFormat_RGBA4444, 64, 32, CCSize(48, 8)));
    EXPECT_NE(texture.getName(), 0u);
    EXPECT_TRUE(glIsTexture(texture.getName()));
    EXPECT_EQ(texture.getPixelFormat(), kCCTexture2DPixelFormat_RGBA4444);
    EXPECT_STREQ(texture.stringForFormat(), "RGBA4444");
    EXPECT_EQ(texture.getPixelsWide(), 64u);
    EXPECT_EQ(texture.getPixelsHigh(), 32u);
    EXPECT_FLOAT_EQ(texture.getMaxS(), 0.75f);
    EXPECT_FLOAT_EQ(texture.getMaxT(), 0.25f);
    EXPECT_FALSE(texture.hasPremultipliedAlpha());
    EXPECT_FALSE(texture.hasMipmaps());
    EXPECT_EQ(texture.getShaderProgram(),
              CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture));
    // A new texture filters linearly and clamps at the edges.
    EXPECT_EQ(textureParameter(texture.getName(), GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(textureParameter(texture.getName(), GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
}

TEST_F(Texture2D, CompressedFormatsUploadNothingButSucceed)
{
    CCTexture2D texture;
    // A compressed format with null data gets a name and raises no GL error.
    ASSERT_TRUE(texture.initWithData(nullptr, kCCTexture2DPixelFormat_PVRTC2, 8, 8, CCSize(8, 8)));
    EXPECT_NE(texture.getName(), 0u);
    EXPECT_STREQ(texture.stringForFormat(), "PVRTC2");
    EXPECT_EQ(texture.bitsPerPixelForFormat(), 2u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Texture2D, UnknownPixelFormatIsRefusedBeforeMakingAName)
{
    CCTexture2D texture;
    // An out-of-range format makes init fail before any GL name is created.
    EXPECT_FALSE(texture.initWithData(nullptr, static_cast<CCTexture2DPixelFormat>(42), 4, 4, CCSize(4, 4)));
    EXPECT_EQ(texture.getName(), 0u);
}

TEST_F(Texture2D, ContentSizeIsInPointsAtTheContentScaleFactor)
{
    CCTexture2D texture;
    ASSERT_TRUE(texture.initWithData(nullptr, kCCTexture2DPixelFormat_A8, 128, 64, CCSize(100, 50)));
    CCDirector* director = CCDirector::sharedDirector();
    const float oldScale = director->getContentScaleFactor();
    // The size in points is the pixel content size divided by the scale factor: 100 by 50 at 2
    // gives 50 by 25. The old factor is restored before any assertion, so a failure cannot leave
    // the changed scale behind.
    director->setContentScaleFactor(2.0f);
    const CCSize points = texture.getContentSize();
    director->setContentScaleFactor(oldScale);
    EXPECT_FLOAT_EQ(points.width, 50.0f);
    EXPECT_FLOAT_EQ(points.height, 25.0f);
    EXPECT_FLOAT_EQ(texture.getContentSizeInPixels().width, 100.0f);
}

TEST_F(Texture2D, ImagesUpToTheMaximumTextureSizeAreAccepted)
{
    const int maxSize = CCConfiguration::sharedConfiguration()->getMaxTextureSize();
    ASSERT_GT(maxSize, 0);
    struct Case
    {
        int width;
        int height;
        bool accepted;
    };
    // Either side may equal the reported maximum; one more on either side is refused.
    const Case cases[] = {{maxSize, 1, true}, {1, maxSize, true}, {maxSize + 1, 1, false}, {1, maxSize + 1, false}};
    for (const Case& c : cases)
    {
        // The cast does the multiplication in size_t rather than int.
        const std::vector<unsigned char> pixels(static_cast<size_t>(c.width) * c.height * 4, 200);
        CCImage* image = rawImage(c.width, c.height, pixels);
        CCTexture2D texture;
        EXPECT_EQ(texture.initWithImage(image), c.accepted) << c.width << " x " << c.height;
        image->release();
    }
    CCTexture2D texture;
    // A null image is refused too.
    EXPECT_FALSE(texture.initWithImage(nullptr));
}

TEST_F(Texture2D, ImagesTakeTheDefaultAlphaFormatAndTheirPremultipliedFlag)
{
    const std::vector<unsigned char> pixels = {255, 0, 0, 255, 0, 0, 255, 255};
    CCImage* image = rawImage(2, 1, pixels);
    // The default format is static and applies to every image texture made after this call.
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGB565);
    CCTexture2D texture;
    ASSERT_TRUE(texture.initWithImage(image));
    image->release();
    EXPECT_EQ(texture.getPixelFormat(), kCCTexture2DPixelFormat_RGB565);
    // A 2 by 1 image fills its texture exactly, so both coordinate limits are 1.
    EXPECT_FLOAT_EQ(texture.getMaxS(), 1.0f);
    EXPECT_FLOAT_EQ(texture.getMaxT(), 1.0f);
    // Raw image data is taken as not premultiplied.
    EXPECT_FALSE(texture.hasPremultipliedAlpha());

    // PNG pixels with alpha arrive premultiplied from the decoder.
    const std::string path = writePngFile("alpha.png", 1, 1, {255, 255, 255, 128});
    CCImage* png = new CCImage();
    ASSERT_TRUE(png->initWithImageFile(path.c_str()));
    CCTexture2D pngTexture;
    ASSERT_TRUE(pngTexture.initWithImage(png));
    png->release();
    // The premultiplied flag comes from the image, not from the pixel format.
    EXPECT_TRUE(pngTexture.hasPremultipliedAlpha());
}

TEST_F(Texture2D, PngDrawnAtAPointShowsItsFirstRowAtTheTop)
{
    const std::string path = writePngFile("three_by_two.png", 3, 2, threeByTwoPixels());
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(path.c_str());
    ASSERT_NE(texture, nullptr);
    // Nearest filtering puts each texel on whole pixels with its exact colour.
    texture->setAliasTexParameters();
    clearSurface();

    // Drawn at its pixel size with the lower-left corner at the point, the quad covers columns 10
    // to 12 and GL rows 20 and 21.
    texture->drawAtPoint(CCPoint(10, 20));

    // readPixels gives rows top first: row 0 is GL row 21, the top of the quad.
    const RGBAImage frame = lantern_test::readPixels(10, 20, 3, 2);
    EXPECT_TRUE(pixelIs(frame, 0, 0, kRed));
    EXPECT_TRUE(pixelIs(frame, 1, 0, kGreen));
    EXPECT_TRUE(pixelIs(frame, 2, 0, kBlue));
    EXPECT_TRUE(pixelIs(frame, 0, 1, kWhite));
    EXPECT_TRUE(pixelIs(frame, 1, 1, kYellow));
    EXPECT_TRUE(pixelIs(frame, 2, 1, kCyan));
}

TEST_F(Texture2D, PngDrawnInARectFillsItWithOneDrawCall)
{
    const std::string path = writePngFile("three_by_two.png", 3, 2, threeByTwoPixels());
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(path.c_str());
    ASSERT_NE(texture, nullptr);
    texture->setAliasTexParameters();
    clearSurface();

    CountingGL gl;
    // Stretching 3 by 2 texels over 30 by 20 pixels makes each texel a 10 by 10 block, drawn with
    // a single glDrawArrays.
    texture->drawInRect(CCRect(0, 0, 30, 20));
    EXPECT_EQ(gl.counts().drawArrays, 1);

    // Rows come top first, so frame row 15 is GL row 14, inside the upper texel row at GL rows 10
    // to 19, and frame row 25 is GL row 4, in the lower one. Columns 5, 15 and 25 fall in the
    // first, second and third texel columns.
    const RGBAImage frame = lantern_test::readPixels(0, 0, 40, 30);
    EXPECT_TRUE(pixelIs(frame, 5, 15, kRed));
    EXPECT_TRUE(pixelIs(frame, 25, 15, kBlue));
    EXPECT_TRUE(pixelIs(frame, 5, 25, kWhite));
    EXPECT_TRUE(pixelIs(frame, 15, 25, kYellow));
    EXPECT_TRUE(lantern_test::matchesReference(frame, "textures_three_by_two_in_rect", 0));
}

TEST_F(Texture2D, TextureWithoutProgramDrawsNothing)
{
    CCTexture2D texture;
    ASSERT_TRUE(texture.initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888, 2, 2, CCSize(2, 2)));
    // Without a program, drawAtPoint issues no draw call.
    texture.setShaderProgram(nullptr);
    CountingGL gl;
    texture.drawAtPoint(CCPoint(0, 0));
    EXPECT_EQ(gl.counts().drawCalls(), 0);
}

TEST_F(Texture2D, FilterParametersFollowTheMipmapFlag)
{
    const std::vector<unsigned char> pixels(4 * 4 * 4, 90);
    CCTexture2D texture;
    ASSERT_TRUE(texture.initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, 4, 4, CCSize(4, 4)));
    const GLuint name = texture.getName();

    // Without mipmaps, the alias and anti-alias setters choose plain nearest and linear filtering.
    texture.setAliasTexParameters();
    EXPECT_EQ(textureParameter(name, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(textureParameter(name, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    texture.setAntiAliasTexParameters();
    EXPECT_EQ(textureParameter(name, GL_TEXTURE_MIN_FILTER), GL_LINEAR);

    // Once mipmaps exist, both setters pick mipmap filters for minification, while magnification
    // stays plain.
    texture.generateMipmap();
    EXPECT_TRUE(texture.hasMipmaps());
    texture.setAliasTexParameters();
    EXPECT_EQ(textureParameter(name, GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
    texture.setAntiAliasTexParameters();
    EXPECT_EQ(textureParameter(name, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(textureParameter(name, GL_TEXTURE_MAG_FILTER), GL_LINEAR);

    // The fields are taken in this order: minification, magnification, wrap S, wrap T, as the
    // checks below show.
    const ccTexParams params = {GL_NEAREST, GL_LINEAR, GL_REPEAT, GL_MIRRORED_REPEAT};
    texture.setTexParameters(params);
    EXPECT_EQ(textureParameter(name, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(textureParameter(name, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(textureParameter(name, GL_TEXTURE_WRAP_T), GL_MIRRORED_REPEAT);
}

TEST_F(Texture2D, LastReleaseDeletesTheGLTexture)
{
    CCTexture2D* texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithData(nullptr, kCCTexture2DPixelFormat_A8, 2, 2, CCSize(2, 2)));
    const GLuint name = texture->getName();
    CCGLProgram* program = texture->getShaderProgram();
    // The texture holds a reference to its program. The last release must drop it and delete the
    // GL name with one glDeleteTextures call.
    const unsigned int programReferences = program->retainCount();
    CountingGL gl;
    texture->release();
    EXPECT_EQ(gl.counts().deleteTextures, 1);
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(program->retainCount(), programReferences - 1);
}

TEST_F(Texture2D, TextRendersIntoATextureAndUnknownVerticalAlignmentIsRefused)
{
    ccFontDefinition definition;
    definition.m_fontName = "Helvetica";
    definition.m_fontSize = 20;
    CCTexture2D texture;
    // A text texture is sized from the rendered string and comes out premultiplied.
    ASSERT_TRUE(texture.initWithString("Hello", definition));
    EXPECT_GT(texture.getContentSizeInPixels().width, 0.0f);
    EXPECT_GT(texture.getContentSizeInPixels().height, 0.0f);
    EXPECT_TRUE(texture.hasPremultipliedAlpha());

    // Three is outside the vertical alignment values, so init fails before making a name.
    definition.m_vertAlignment = static_cast<CCVerticalTextAlignment>(3);
    CCTexture2D refused;
    EXPECT_FALSE(refused.initWithString("Hello", definition));
    EXPECT_EQ(refused.getName(), 0u);
}

TEST_F(Texture2D, TextDimensionsSizeTheTexture)
{
    ccFontDefinition definition;
    definition.m_fontName = "Helvetica";
    definition.m_fontSize = 12;
    definition.m_dimensions = CCSize(100.7f, 40.2f);
    definition.m_alignment = kCCTextAlignmentRight;
    definition.m_vertAlignment = kCCVerticalTextAlignmentBottom;
    CCTexture2D texture;
    ASSERT_TRUE(texture.initWithString("Hi", definition));
    // Explicit dimensions set the size, truncated to whole pixels: 100.7 by 40.2 gives 100 by 40.
    EXPECT_FLOAT_EQ(texture.getContentSizeInPixels().width, 100.0f);
    EXPECT_FLOAT_EQ(texture.getContentSizeInPixels().height, 40.0f);
}
