/*
 * Prepares sprite action tests: the headless GL context, then the scene fixture, then a one-row
 * RGBA texture of four texels, all bytes 255, released in TearDown. stripFrame cuts a one-texel
 * frame at a column of that texture, and shownColumn maps a sprite's texture rect back to that
 * column.
 */
#include "SpriteActionFixture.h"

#include <cstdint>
#include <vector>

#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "textures/CCTexture2D.h"

using namespace lantern;

namespace lantern_test {

namespace {

const int kStripColumns = 4;

}

void SpriteActionTest::SetUp()
{
    // The context must be current before the texture is made; a failed ASSERT here skips the test
    // body.
    ASSERT_TRUE(HeadlessGL::prepare()) << "no headless EGL context (Mesa surfaceless)";
    SceneTest::SetUp();
    std::vector<uint8_t> texels(kStripColumns * 4, 255);
    m_strip = new CCTexture2D();
    m_strip->initWithData(texels.data(), kCCTexture2DPixelFormat_RGBA8888, kStripColumns, 1,
                          CCSize(kStripColumns, 1));
}

void SpriteActionTest::TearDown()
{
    CC_SAFE_RELEASE_NULL(m_strip);
    SceneTest::TearDown();
}

CCSpriteFrame* SpriteActionTest::stripFrame(int column)
{
    return CCSpriteFrame::createWithTexture(m_strip, CCRect(static_cast<float>(column), 0, 1, 1));
}

int SpriteActionTest::shownColumn(CCSprite* sprite)
{
    const CCRect& rect = sprite->getTextureRect();
    const int column = static_cast<int>(rect.origin.x);
    // A rect that is not one texel wide, or lies outside the four columns, gives -1.
    return rect.size.width == 1 && column >= 0 && column < kStripColumns ? column : -1;
}

}
