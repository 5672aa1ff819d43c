#ifndef LANTERN_TEST_EFFECTSTESTFIXTURE_H
#define LANTERN_TEST_EFFECTSTESTFIXTURE_H

// Effect nodes drawn by the director on the shared headless view (640 x 960 points, one
// pixel each, 2D projection), with fresh bundle and Documents folders for saved files.

#include <cstdint>
#include <cstdlib>

#include "CCDirector.h"
#include "support/GLPixels.h"
#include "support/TextureTestFixture.h"

namespace lantern_test {

class EffectsTest : public TextureTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    static lantern::CCDirector* director() { return lantern::CCDirector::sharedDirector(); }

    // Clears the surface to opaque black and visits the node as the director would.
    static RGBAImage drawNode(lantern::CCNode* node);
};

// Within tolerance of (r, g, b, a) on each channel.
::testing::AssertionResult pixelNear(const uint8_t* pixel, int r, int g, int b, int a, int tolerance = 0);

}

#endif
