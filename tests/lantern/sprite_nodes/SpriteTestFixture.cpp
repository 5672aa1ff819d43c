/*
 * Implements the SpriteTest helpers: string builders that nest property-list XML pieces, a
 * per-case teardown, and a procedural sheet image. That image can become a PNG file loaded into
 * the texture cache, or an uncached texture. Both come from sheetTexel through sheetPixels, so
 * they match pixel for pixel.
 */
#include "SpriteTestFixture.h"

#include <cstdio>

#include "CCDirector.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

namespace lantern_test {
namespace plistxml {

std::string plist(const std::string& root)
{
    // Pieces are joined verbatim with no escaping, so names and values must already be valid XML
    // text.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" +
           root + "</plist>\n";
}

std::string dict(const std::string& body)
{
    return "<dict>" + body + "</dict>";
}

std::string array(const std::string& body)
{
    return "<array>" + body + "</array>";
}

std::string key(const std::string& name)
{
    return "<key>" + name + "</key>";
}

std::string string(const std::string& value)
{
    return "<string>" + value + "</string>";
}

std::string integer(long value)
{
    return "<integer>" + std::to_string(value) + "</integer>";
}

std::string real(double value)
{
    char text[32];
    // %g keeps six significant digits and drops trailing zeros: 2.0 gives "2", 0.25 gives "0.25"
    // and 1e-7 gives "1e-07".
    snprintf(text, sizeof(text), "%g", value);
    return std::string("<real>") + text + "</real>";
}

std::string boolean(bool value)
{
    return value ? "<true/>" : "<false/>";
}

std::string entry(const std::string& name, const std::string& value)
{
    return key(name) + string(value);
}

std::string spriteSheet(const std::string& frames, int format, const std::string& textureFileName)
{
    std::string metadata = key("format") + integer(format);
    // An empty name leaves the textureFileName key out entirely.
    if (!textureFileName.empty())
    {
        metadata += entry("textureFileName", textureFileName);
    }
    return plist(dict(key("frames") + dict(frames) + key("metadata") + dict(metadata)));
}

}

void SpriteTest::TearDown()
{
    // Empties the shared caches and sets the scale back to 1 so the next case starts from
    // defaults, then lets the texture fixture finish.
    lantern::CCAnimationCache::purgeSharedAnimationCache();
    lantern::CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    setContentScaleFactor(1.0f);
    TextureTest::TearDown();
}

void SpriteTest::sheetTexel(int x, int y, uint8_t out[4])
{
    // Red is 4x+2 and green 4y+2, so x 3 gives 14; the uint8_t cast wraps them from 64 on, so x 64
    // gives 2. Blue alternates in 4x4 blocks: (5, 0) gets 220 and (0, 0) gets 60.
    out[0] = static_cast<uint8_t>(x * 4 + 2);
    out[1] = static_cast<uint8_t>(y * 4 + 2);
    out[2] = static_cast<uint8_t>(((x / 4 + y / 4) % 2) ? 220 : 60);
    out[3] = 255;
}

namespace {

std::vector<uint8_t> sheetPixels(int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            uint8_t texel[4];
            SpriteTest::sheetTexel(x, y, texel);
            // Row-major RGBA with four bytes per texel at (y * width + x) * 4, computed in size_t.
            std::copy(texel, texel + 4, &pixels[(static_cast<size_t>(y) * width + x) * 4]);
        }
    }
    return pixels;
}

}

lantern::CCTexture2D* SpriteTest::writeSheetPng(const std::string& relativePath, int width, int height)
{
    writePngFile(relativePath, width, height, sheetPixels(width, height));
    // The file is loaded through the shared texture cache, which keeps the texture it returns.
    return lantern::CCTextureCache::sharedTextureCache()->addImage(relativePath.c_str());
}

lantern::CCTexture2D* SpriteTest::newSheetTexture(int width, int height)
{
    const std::vector<uint8_t> pixels = sheetPixels(width, height);
    lantern::CCTexture2D* texture = new lantern::CCTexture2D();
    texture->initWithData(pixels.data(), lantern::kCCTexture2DPixelFormat_RGBA8888, width, height,
                          lantern::CCSize(static_cast<float>(width), static_cast<float>(height)));
    return texture;
}

void SpriteTest::setContentScaleFactor(float factor)
{
    lantern::CCDirector::sharedDirector()->setContentScaleFactor(factor);
}

}
