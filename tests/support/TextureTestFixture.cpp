/*
 * Sets up and tears down each texture case. On the way in it prepares the bundle folders, the
 * headless GL context, the GPU limits and a pixel projection; on the way out it purges the texture
 * cache and resets the default pixel format before the folders go.
 */
#include "support/TextureTestFixture.h"

#include "CCConfiguration.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/mat4.h"
#include "platform/CCGL.h"
#include "support/HeadlessGL.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

namespace lantern_test {

void TextureTest::SetUp()
{
    FileTestFolders::SetUp();
    // ASSERT_TRUE returns from SetUp, so the GL steps after it are skipped when no context could
    // be made.
    ASSERT_TRUE(HeadlessGL::prepare()) << "no headless EGL context (Mesa surfaceless)";
    lantern::CCConfiguration::sharedConfiguration()->gatherGPUInfo();
    usePixelProjection();
}

void TextureTest::TearDown()
{
    // The loader reads through the file utilities, which the folders' teardown purges.
    lantern::CCTextureCache::purgeSharedTextureCache();
    // Restores the default so that a format chosen by one case does not carry into the next.
    lantern::CCTexture2D::setDefaultAlphaPixelFormat(lantern::kCCTexture2DPixelFormat_Default);
    FileTestFolders::TearDown();
}

std::string TextureTest::writePngFile(const std::string& relativePath, int width, int height,
                                      const std::vector<uint8_t>& rgba)
{
    RGBAImage image;
    image.width = width;
    image.height = height;
    image.pixels = rgba;
    // An empty bundle file is written first to get its full path, and writePng then fills it.
    const std::string path = writeBundleFile(relativePath, "");
    EXPECT_TRUE(writePng(image, path)) << path;
    return path;
}

std::string TextureTest::writeBytes(const std::string& relativePath, const std::vector<uint8_t>& bytes)
{
    return writeBundleFile(relativePath, std::string(bytes.begin(), bytes.end()));
}

void TextureTest::usePixelProjection()
{
    kmMat4 projection;
    // Maps x from 0 to kHeadlessWidth and y from 0 to kHeadlessHeight onto the surface at one unit
    // per pixel, with depth from -1024 to 1024.
    kmMat4OrthographicProjection(&projection, 0, kHeadlessWidth, 0, kHeadlessHeight, -1024, 1024);
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadMatrix(&projection);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
}

void TextureTest::clearSurface()
{
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

}
