#ifndef LANTERN_TEST_SPRITEACTIONFIXTURE_H
#define LANTERN_TEST_SPRITEACTIONFIXTURE_H

// For action cases on sprites: the scene fixture with the shared headless GL context current,
// and a strip texture of four one-texel columns whose frames tell apart what a sprite shows.

#include "support/HeadlessGL.h"
#include "support/SceneTestFixture.h"

namespace lantern {
class CCSprite;
class CCSpriteFrame;
class CCTexture2D;
}

namespace lantern_test {

class SpriteActionTest : public SceneTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Column 0 to 3 of the strip.
    lantern::CCSpriteFrame* stripFrame(int column);
    // Which column the sprite shows, or -1 for none of them.
    int shownColumn(lantern::CCSprite* sprite);

    lantern::CCTexture2D* m_strip = nullptr;
};

}

#endif
