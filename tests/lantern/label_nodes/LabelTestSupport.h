#ifndef LANTERN_TEST_LABELTESTSUPPORT_H
#define LANTERN_TEST_LABELTESTSUPPORT_H

// Fixtures for label cases: a small bitmap font (page image and .fnt text) written by code,
// a char-map image, log capture, and an alarm that ends a case that would never return.

#include <string>

#include "support/TextureTestFixture.h"

namespace lantern {
class CCNode;
}

namespace lantern_test {

// Glyphs of the test font, in a 64 x 64 page, common height 32:
//   'A' (65): x 0 y 0, 20 x 30, x offset 1, y offset 4, advance 22
//   'B' (66): x 20 y 0, 20 x 30, x offset 1, y offset 4, advance 22; kerning A,B = -2
//   'C' (67): x 40 y 0, 14 x 30, x offset 0, y offset 2, advance 10
//   ' ' (32): x 0 y 40, 0 x 0, advance 10
// Each glyph's rectangle is filled with its own opaque colour.
std::string testFontText(const std::string& pageName);

class LabelTest : public TextureTest
{
protected:
    void TearDown() override;
    // fonts/test.fnt and its page fonts/test.png; returns the .fnt name.
    std::string writeTestFont();
    static RGBAImage render(lantern::CCNode* root, int width, int height);
};

// Ends the process with SIGALRM when a case runs past the limit: a hang fails, bounded.
class ScopedAlarm
{
public:
    explicit ScopedAlarm(unsigned int seconds);
    ~ScopedAlarm();
};

// Standard output written during the life of the object.
class CapturedLog
{
public:
    CapturedLog();
    ~CapturedLog();
    std::string text();

private:
    bool m_taken = false;
    std::string m_text;
};

}

#endif
