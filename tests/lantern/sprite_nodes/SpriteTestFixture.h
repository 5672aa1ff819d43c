#ifndef LANTERN_TEST_SPRITETESTFIXTURE_H
#define LANTERN_TEST_SPRITETESTFIXTURE_H

// For sprite, sprite-sheet and animation cases: the texture fixture (headless GL, bundle
// folder, pixel projection) plus the frame and animation caches purged and the content
// scale factor back at 1 after each case, and writers for the files the cases read.

#include <cstdint>
#include <string>
#include <vector>

#include "support/TextureTestFixture.h"

namespace lantern {
class CCTexture2D;
}

namespace lantern_test {

// Property-list XML pieces: plist(dict(key("a") + integer(1) + ...)). Cases take them all with
// `using namespace lantern_test::plistxml;`.
namespace plistxml {

std::string plist(const std::string& root);
std::string dict(const std::string& body);
std::string array(const std::string& body);
std::string key(const std::string& name);
std::string string(const std::string& value);
std::string integer(long value);
std::string real(double value);
std::string boolean(bool value);
// <key>name</key><string>value</string>
std::string entry(const std::string& name, const std::string& value);

// A sprite-sheet file: the frames dictionary's body, then metadata with the format and, when
// given, the texture file name.
std::string spriteSheet(const std::string& frames, int format, const std::string& textureFileName = "");

}

class SpriteTest : public TextureTest
{
public:
    // Opaque RGBA texel of the sheet image at (x, y), row 0 on top: red grows with x, green
    // with y, so a wrong rectangle, flip or turn shows in the pixels.
    static void sheetTexel(int x, int y, uint8_t out[4]);

protected:
    void TearDown() override;
    // The sheet image as a PNG under the bundle; its cached texture.
    lantern::CCTexture2D* writeSheetPng(const std::string& relativePath, int width, int height);
    // A texture of the sheet image made from raw data (no premultiplied alpha), not cached;
    // owned by the caller.
    static lantern::CCTexture2D* newSheetTexture(int width, int height);

    static void setContentScaleFactor(float factor);
};

}

#endif
