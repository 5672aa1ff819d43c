/*
 * Draws a 4×4 opaque red texture, scaled eight times onto a 32×32 surface, and reads the centre
 * texel to check the game manager's gray and half-colour sprite shading. Each case's helper sets
 * up the sprite before the draw. SetUp and TearDown start and end the manager around the shared
 * texture.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "GameManager.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTexture2D.h"
#include "support/TextureTestFixture.h"

using namespace lantern;
using namespace lantern_test;

namespace {

class GameShaders : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        GameManager::GetSingleton().initlize();
        // The red and alpha bytes of every pixel are set to 255 and the green and blue bytes stay
        // 0: 16 texels of 4 bytes each.
        const std::vector<uint8_t> red(4 * 4 * 4, 0);
        std::vector<uint8_t> pixels = red;
        for (size_t i = 0; i < pixels.size(); i += 4)
        {
            pixels[i] = 255;
            pixels[i + 3] = 255;
        }
        m_texture = new CCTexture2D();
        ASSERT_TRUE(m_texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, 4, 4, CCSize(4, 4)));
    }

    void TearDown() override
    {
        m_texture->release();
        GameManager::GetSingleton().end();
        TextureTest::TearDown();
    }

    // The centre texel of a red sprite drawn with the program the helper gave it.
    const uint8_t* drawRed(void (*shade)(CCSprite*))
    {
        CCSprite* sprite = CCSprite::createWithTexture(m_texture);
        // Scale 8 turns the 4-pixel texture into 32 pixels. At (16,16), with the sprite's default
        // centre anchor, it covers the whole readback area.
        sprite->setScale(8);
        sprite->setPosition(CCPoint(16, 16));
        shade(sprite);
        clearSurface();
        usePixelProjection();
        sprite->visit();
        // The image is kept in a member, so the returned texel pointer stays valid until the next
        // draw.
        m_image = readPixels(0, 0, 32, 32);
        return m_image.at(16, 16);
    }

    CCTexture2D* m_texture = nullptr;
    RGBAImage m_image;
};

TEST_F(GameShaders, GrayAndHalfShadeARedTexel)
{
    const struct
    {
        const char* title;
        void (*shade)(CCSprite*);
        int r, g, b;
    } cases[] = {
        {"plain", [](CCSprite*) {}, 255, 0, 0},
        {"gray", [](CCSprite* s) { GameManager::GetSingleton().setGray(s, true); }, 76, 76, 76},
        {"half", [](CCSprite* s) { GameManager::GetSingleton().setHalfColor(s, true); }, 128, 0, 0},
        {"gray off", [](CCSprite* s) {
             // Turning gray off must bring back plain drawing, which gives full red again.
             GameManager::GetSingleton().setGray(s, true);
             GameManager::GetSingleton().setGray(s, false);
         }, 255, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        const uint8_t* texel = drawRed(c.shade);
        // EXPECT_NEAR allows one step either way per channel, while alpha must stay fully opaque.
        EXPECT_NEAR(texel[0], c.r, 1);
        EXPECT_NEAR(texel[1], c.g, 1);
        EXPECT_NEAR(texel[2], c.b, 1);
        EXPECT_EQ(texel[3], 255);
    }
}

}
