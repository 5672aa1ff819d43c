/*
 * Support for the label tests: a bitmap font fixture (a 64x64 page of three coloured rectangles
 * plus matching font text), rendering a node to a pixel readback, an alarm guard, and stdout
 * capture. CapturedLog starts capturing when built; its first text() call ends the capture and
 * caches the result, and the destructor calls text() so capture always ends.
 */
#include "LabelTestSupport.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "CCDirector.h"
#include "base_nodes/CCNode.h"
#include "label_nodes/CCLabelBMFont.h"

namespace lantern_test {

namespace {

struct GlyphBox
{
    int x, y, w, h;
    uint8_t r, g, b;
};

// Each box matches a char line in testFontText: A at x 0, B at 20, C at 40 and 14 wide, so a
// glyph's colour shows which one drew.
const GlyphBox kGlyphBoxes[] = {
    {0, 0, 20, 30, 255, 0, 0},
    {20, 0, 20, 30, 0, 255, 0},
    {40, 0, 14, 30, 0, 0, 255},
};

}

std::string testFontText(const std::string& pageName)
{
    return "info face=\"Test\" size=32 bold=0 italic=0 padding=0,0,0,0 spacing=1,1\n"
           "common lineHeight=32 base=26 scaleW=64 scaleH=64 pages=1 packed=0\n"
           "page id=0 file=\"" + pageName + "\"\n"
           "chars count=4\n"
           "char id=65 x=0 y=0 width=20 height=30 xoffset=1 yoffset=4 xadvance=22 page=0 chnl=0\n"
           "char id=66 x=20 y=0 width=20 height=30 xoffset=1 yoffset=4 xadvance=22 page=0 chnl=0\n"
           "char id=67 x=40 y=0 width=14 height=30 xoffset=0 yoffset=2 xadvance=10 page=0 chnl=0\n"
           "char id=32 x=0 y=40 width=0 height=0 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=0\n"
           "kernings count=1\n"
           "kerning first=65 second=66 amount=-2\n";
}

void LabelTest::TearDown()
{
    lantern::CCLabelBMFont::purgeCachedData();
    TextureTest::TearDown();
}

std::string LabelTest::writeTestFont()
{
    std::vector<uint8_t> page(64 * 64 * 4, 0);
    for (const GlyphBox& box : kGlyphBoxes)
    {
        for (int y = box.y; y < box.y + box.h; ++y)
        {
            for (int x = box.x; x < box.x + box.w; ++x)
            {
                // Rows are 64 pixels of 4 bytes: pixel (20, 1) starts at (1*64+20)*4 = 336.
                uint8_t* p = &page[(static_cast<size_t>(y) * 64 + x) * 4];
                p[0] = box.r;
                p[1] = box.g;
                p[2] = box.b;
                p[3] = 255;
            }
        }
    }
    writePngFile("fonts/test.png", 64, 64, page);
    writeBundleFile("fonts/test.fnt", testFontText("test.png"));
    return "fonts/test.fnt";
}

RGBAImage LabelTest::render(lantern::CCNode* root, int width, int height)
{
    clearSurface();
    usePixelProjection();
    // The surface is cleared first so pixels left from an earlier render are not read back.
    root->visit();
    return readPixels(0, 0, width, height);
}

ScopedAlarm::ScopedAlarm(unsigned int seconds)
{
    // A new alarm replaces any pending one; the destructor's alarm(0) cancels it.
    alarm(seconds);
}

ScopedAlarm::~ScopedAlarm()
{
    alarm(0);
}

CapturedLog::CapturedLog()
{
    ::testing::internal::CaptureStdout();
}

CapturedLog::~CapturedLog()
{
    text();
}

std::string CapturedLog::text()
{
    // The captured stdout can be taken only once per capture, so later calls return the cached
    // text.
    if (!m_taken)
    {
        m_text = ::testing::internal::GetCapturedStdout();
        m_taken = true;
    }
    return m_text;
}

}
