/*
 * Checks the atlas node's setup from a texture and tile size: tile counts per row and column,
 * atlas capacity and quads to draw, the tint program, blending and opacity-to-colour handling for
 * plain and premultiplied textures, creation failures, and a real draw read back from the surface.
 * A subclass exposes the protected tile counts and colour uniform. The fixture supplies a 256 by
 * 64 plain texture and, through the texture cache, a PNG-backed premultiplied one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CCDirector.h"
#include "base_nodes/CCAtlasNode.h"
#include "platform/CCGL.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "support/CountingGL.h"
#include "support/GLPixels.h"
#include "support/TextureTestFixture.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

using namespace lantern;
using lantern_test::CountingGL;

namespace {

// Exposes the computed tile counts.
class InspectableAtlasNode : public CCAtlasNode
{
public:
    // Two-phase construction: a failed initWithTexture deletes the node and returns null; success
    // hands back an autoreleased node.
    static InspectableAtlasNode* create(CCTexture2D* texture, unsigned int tileWidth, unsigned int tileHeight,
                                        unsigned int items)
    {
        InspectableAtlasNode* node = new InspectableAtlasNode();
        if (!node->initWithTexture(texture, tileWidth, tileHeight, items))
        {
            delete node;
            return nullptr;
        }
        node->autorelease();
        return node;
    }

    unsigned int itemsPerRow() const { return m_uItemsPerRow; }
    unsigned int itemsPerColumn() const { return m_uItemsPerColumn; }
    GLint colorUniform() const { return m_nUniformColor; }
};

bool sameColor(const ccColor3B& a, const ccColor3B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

class AtlasNode : public lantern_test::TextureTest
{
protected:
    void SetUp() override
    {
        lantern_test::TextureTest::SetUp();
        m_plain = new CCTexture2D();
        // No pixel data, only a 256 by 64 size for the tile counts below.
        ASSERT_TRUE(m_plain->initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888, 256, 64, CCSize(256, 64)));
    }

    void TearDown() override
    {
        CC_SAFE_RELEASE(m_plain);
        lantern_test::TextureTest::TearDown();
    }

    // A texture made from a PNG with alpha: premultiplied by the decoder.
    CCTexture2D* premultipliedTexture()
    {
        // Sixteen bytes are 2 by 2 RGBA texels, all 255.
        writePngFile("premultiplied.png", 2, 2, std::vector<uint8_t>(16, 255));
        return CCTextureCache::sharedTextureCache()->addImage("premultiplied.png");
    }

    CCTexture2D* m_plain = nullptr;
};

}

TEST_F(AtlasNode, TileCountsAreTruncatedFromTheTextureSize)
{
    struct Case
    {
        unsigned int tile;
        unsigned int perRow;
        unsigned int perColumn;
    };
    // 256 / 16 = 16 and 64 / 16 = 4; with 24 the counts truncate, 256 / 24 to 10 and 64 / 24 to 2;
    // a tile of 0 still initialises and gives 0 for both.
    for (const Case& c : {Case{16, 16, 4}, Case{24, 10, 2}, Case{0, 0, 0}})
    {
        InspectableAtlasNode* node = InspectableAtlasNode::create(m_plain, c.tile, c.tile, 4);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->itemsPerRow(), c.perRow) << c.tile;
        EXPECT_EQ(node->itemsPerColumn(), c.perColumn) << c.tile;
    }
}

TEST_F(AtlasNode, InitialisationSetsUpTheAtlasAndTheTintProgram)
{
    InspectableAtlasNode* node = InspectableAtlasNode::create(m_plain, 16, 16, 5);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->getTextureAtlas(), nullptr);
    // The items argument, 5, sets both the atlas capacity and the quads to draw.
    EXPECT_EQ(node->getTextureAtlas()->getCapacity(), 5u);
    EXPECT_EQ(node->getTexture(), m_plain);
    EXPECT_EQ(node->getQuadsToDraw(), 5u);
    EXPECT_EQ(node->getShaderProgram(),
              CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture_uColor));
    EXPECT_GE(node->colorUniform(), 0);
}

TEST_F(AtlasNode, PlainTextureBlendsWithSourceAlphaAndKeepsTheColour)
{
    InspectableAtlasNode* node = InspectableAtlasNode::create(m_plain, 16, 16, 1);
    ASSERT_NE(node, nullptr);
    // Without premultiplied alpha the flag is off, so opacity 128 leaves the displayed colour at
    // the colour set.
    EXPECT_EQ(node->getBlendFunc().src, 770u);
    EXPECT_EQ(node->getBlendFunc().dst, 771u);
    EXPECT_FALSE(node->isOpacityModifyRGB());
    node->setOpacity(128);
    node->setColor(ccc3(200, 100, 50));
    EXPECT_TRUE(sameColor(node->getColor(), ccc3(200, 100, 50)));
    EXPECT_TRUE(sameColor(node->getDisplayedColor(), ccc3(200, 100, 50)));
}

TEST_F(AtlasNode, PremultipliedTextureFoldsOpacityIntoTheColour)
{
    CCTexture2D* texture = premultipliedTexture();
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->hasPremultipliedAlpha());
    InspectableAtlasNode* node = InspectableAtlasNode::create(texture, 1, 1, 1);
    ASSERT_NE(node, nullptr);
    // The premultiplied texture changes only the source factor; the destination one matches the
    // plain texture's.
    EXPECT_EQ(node->getBlendFunc().src, 1u);
    EXPECT_EQ(node->getBlendFunc().dst, 771u);
    EXPECT_TRUE(node->isOpacityModifyRGB());

    node->setOpacity(128);
    node->setColor(ccc3(200, 100, 50));
    // Each channel is scaled by 128/255: 200 to 100, 100 to 50, 50 to 25, while getColor keeps the
    // unscaled colour.
    EXPECT_TRUE(sameColor(node->getDisplayedColor(), ccc3(100, 50, 25)));
    EXPECT_TRUE(sameColor(node->getColor(), ccc3(200, 100, 50)));

    // The premultiplied colour follows a new opacity.
    node->setOpacity(255);
    EXPECT_TRUE(sameColor(node->getDisplayedColor(), ccc3(200, 100, 50)));
    node->setOpacity(128);

    // Turning the flag off shows the unscaled colour again, though opacity is still 128.
    node->setOpacityModifyRGB(false);
    EXPECT_TRUE(sameColor(node->getDisplayedColor(), ccc3(200, 100, 50)));
    EXPECT_TRUE(sameColor(node->getColor(), ccc3(200, 100, 50)));
}

TEST_F(AtlasNode, SetTextureUpdatesBlendingAndTheOpacityFlag)
{
    InspectableAtlasNode* node = InspectableAtlasNode::create(premultipliedTexture(), 1, 1, 1);
    ASSERT_NE(node, nullptr);
    // Blending and the flag follow the new texture, not the one the node was made with.
    node->setTexture(m_plain);
    EXPECT_EQ(node->getTexture(), m_plain);
    EXPECT_EQ(node->getBlendFunc().src, 770u);
    EXPECT_FALSE(node->isOpacityModifyRGB());
}

TEST_F(AtlasNode, CreateFailsWithoutATexture)
{
    EXPECT_EQ(CCAtlasNode::create("missing.png", 16, 16, 4), nullptr);
    writePngFile("tiles.png", 32, 16, std::vector<uint8_t>(32 * 16 * 4, 255));
    CCAtlasNode* node = CCAtlasNode::create("tiles.png", 16, 16, 4);
    ASSERT_NE(node, nullptr);
    // A readable file is not enough: asking for more items than kMaxAtlasQuads fails too.
    EXPECT_EQ(CCAtlasNode::create("tiles.png", 16, 16, CCTextureAtlas::kMaxAtlasQuads + 1), nullptr);
}

TEST_F(AtlasNode, DrawTintsTheQuadsWithTheDisplayedColour)
{
    const unsigned char white[4] = {255, 255, 255, 255};
    CCTexture2D* texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithData(white, kCCTexture2DPixelFormat_RGBA8888, 1, 1, CCSize(1, 1)));
    InspectableAtlasNode* node = InspectableAtlasNode::create(texture, 1, 1, 1);
    texture->release();
    ASSERT_NE(node, nullptr);

    // A 10 by 10 quad covering pixel (5, 5), every corner sampling the white texel's centre with
    // opaque white vertex colour, so the drawn colour comes from the node's tint.
    ccV3F_C4B_T2F_Quad quad;
    const ccColor4B opaque = {255, 255, 255, 255};
    const ccTex2F centre = {0.5f, 0.5f};
    quad.tl = {{0, 10, 0}, opaque, centre};
    quad.bl = {{0, 0, 0}, opaque, centre};
    quad.tr = {{10, 10, 0}, opaque, centre};
    quad.br = {{10, 0, 0}, opaque, centre};
    node->getTextureAtlas()->updateQuad(&quad, 0);
    node->setColor(ccc3(255, 0, 0));
    // One and zero write the fragment as it is, so the read pixel does not mix with the cleared
    // surface.
    node->setBlendFunc(ccBlendFunc{GL_ONE, GL_ZERO});
    clearSurface();

    CountingGL gl;
    node->draw();
    EXPECT_EQ(gl.counts().drawElements, 1);
    const lantern_test::RGBAImage pixel = lantern_test::readPixels(5, 5, 1, 1);
    // A red tint times a white texel.
    EXPECT_EQ(pixel.pixels, (std::vector<uint8_t>{255, 0, 0, 255}));

    gl.reset();
    // With no quads to draw, draw issues no draw call at all.
    node->setQuadsToDraw(0);
    node->draw();
    EXPECT_EQ(gl.counts().drawCalls(), 0);
}
