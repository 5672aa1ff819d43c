/*
 * Tests CCTextureAtlas: the index pattern it builds, how quad edits rearrange the quads in use,
 * the bounds each edit checks, capacity limits, the dirty flag, and drawing through its ring of
 * vertex buffers. InspectableAtlas reads the protected arrays directly, so checks never call
 * getQuads, which marks the atlas dirty. Quads in the edit tests differ only by a marker in the
 * top-left x. Drawing tests use coloured 10 by 10 squares over a 1 by 1 white texture, drawn after
 * prepareDraw and checked by reading pixels and counting GL calls.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CCDirector.h"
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
using lantern_test::RGBAImage;

namespace {

// Exposes the arrays without marking the atlas dirty.
class InspectableAtlas : public CCTextureAtlas
{
public:
    // A failed init is deleted directly because it was never autoreleased. A good atlas is
    // autoreleased, so the tests never release it.
    static InspectableAtlas* create(CCTexture2D* texture, unsigned int capacity)
    {
        InspectableAtlas* atlas = new InspectableAtlas();
        if (!atlas->initWithTexture(texture, capacity))
        {
            delete atlas;
            return nullptr;
        }
        atlas->autorelease();
        return atlas;
    }

    // Covers the whole capacity, not just the quads in use, at six indices a quad.
    std::vector<GLushort> indices() const { return std::vector<GLushort>(m_pIndices, m_pIndices + m_uCapacity * 6); }

    // The marker of each quad in use (its top-left x).
    std::vector<int> markers() const
    {
        // Only the first m_uTotalQuads quads are reported.
        std::vector<int> result;
        for (unsigned int i = 0; i < m_uTotalQuads; ++i)
        {
            result.push_back(static_cast<int>(m_pQuads[i].tl.vertices.x));
        }
        return result;
    }

    const ccV3F_C4B_T2F_Quad& quadAt(unsigned int index) const { return m_pQuads[index]; }
};

ccV3F_C4B_T2F_Quad markedQuad(int marker)
{
    ccV3F_C4B_T2F_Quad quad;
    // Everything but the marker is zero, so quads differ only by their marker.
    memset(&quad, 0, sizeof(quad));
    quad.tl.vertices.x = static_cast<float>(marker);
    return quad;
}

// A rectangle of one colour; texture coordinates at the centre of a 1 x 1 texture.
ccV3F_C4B_T2F_Quad rectQuad(float x, float y, float width, float height, ccColor4B color)
{
    ccV3F_C4B_T2F_Quad quad;
    const ccTex2F centre = {0.5f, 0.5f};
    // The top corners sit at y plus height, so the square spans upward from y in GL coordinates.
    quad.tl = {{x, y + height, 0}, color, centre};
    quad.bl = {{x, y, 0}, color, centre};
    quad.tr = {{x + width, y + height, 0}, color, centre};
    quad.br = {{x + width, y, 0}, color, centre};
    return quad;
}

const ccColor4B kRed = {255, 0, 0, 255};
const ccColor4B kGreen = {0, 255, 0, 255};
const ccColor4B kBlue = {0, 0, 255, 255};
const ccColor4B kYellow = {255, 255, 0, 255};

std::vector<uint8_t> colorBytes(ccColor4B color)
{
    return {color.r, color.g, color.b, color.a};
}

std::vector<uint8_t> pixelAt(int x, int y)
{
    const RGBAImage pixel = lantern_test::readPixels(x, y, 1, 1);
    return pixel.pixels;
}

const std::vector<uint8_t> kClear = {0, 0, 0, 0};

class TextureAtlas : public lantern_test::TextureTest
{
protected:
    void SetUp() override
    {
        lantern_test::TextureTest::SetUp();
        const unsigned char white[4] = {255, 255, 255, 255};
        m_texture = new CCTexture2D();
        ASSERT_TRUE(m_texture->initWithData(white, kCCTexture2DPixelFormat_RGBA8888, 1, 1, CCSize(1, 1)));
    }

    void TearDown() override
    {
        CC_SAFE_RELEASE(m_texture);
        lantern_test::TextureTest::TearDown();
    }

    InspectableAtlas* atlasWith(std::vector<int> markers, unsigned int capacity = 10)
    {
        InspectableAtlas* atlas = InspectableAtlas::create(m_texture, capacity);
        EXPECT_NE(atlas, nullptr);
        // Calling updateQuad at each index in order grows the total to the number of markers.
        for (unsigned int i = 0; i < markers.size(); ++i)
        {
            ccV3F_C4B_T2F_Quad quad = markedQuad(markers[i]);
            atlas->updateQuad(&quad, i);
        }
        return atlas;
    }

    // Capacity 4; quad i is a 10 x 10 square of colours[i] at x = 20 i.
    InspectableAtlas* atlasWithSquares(std::vector<ccColor4B> colors)
    {
        // The squares sit at x 0, 20, 40 and 60, leaving 10-pixel gaps that stay clear.
        InspectableAtlas* atlas = InspectableAtlas::create(m_texture, 4);
        EXPECT_NE(atlas, nullptr);
        for (unsigned int i = 0; i < colors.size(); ++i)
        {
            ccV3F_C4B_T2F_Quad quad = rectQuad(20.0f * i, 0, 10, 10, colors[i]);
            atlas->updateQuad(&quad, i);
        }
        return atlas;
    }

    // Program, uniforms and blending as an atlas's owner sets them before drawing.
    static void prepareDraw()
    {
        // The atlas only draws, so the caller must first use a program and set its built-in
        // uniforms. GL_ONE, GL_ZERO writes source colours unblended, so pixels read back equal the
        // quad colours exactly.
        CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor);
        program->use();
        program->setUniformsForBuiltins();
        ccGLBlendFunc(GL_ONE, GL_ZERO);
    }

    CCTexture2D* m_texture = nullptr;
};

}

TEST_F(TextureAtlas, IndicesMakeTwoTrianglesOfEveryQuad)
{
    InspectableAtlas* atlas = InspectableAtlas::create(m_texture, 2);
    ASSERT_NE(atlas, nullptr);
    // Quad i uses vertices 4i to 4i+3 as two triangles: 4i, 4i+1, 4i+2 and 4i+3, 4i+2, 4i+1. For i
    // equal to 1 that gives 4, 5, 6 and 7, 6, 5.
    const std::vector<GLushort> expected = {0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5};
    EXPECT_EQ(atlas->indices(), expected);
    EXPECT_EQ(atlas->getTotalQuads(), 0u);
    EXPECT_EQ(atlas->getCapacity(), 2u);
    EXPECT_EQ(atlas->getTexture(), m_texture);
    // A new atlas starts dirty, so its first draw uploads.
    EXPECT_TRUE(atlas->isDirty());
}

TEST_F(TextureAtlas, UpdateQuadGrowsTheTotalToCoverTheIndex)
{
    InspectableAtlas* atlas = atlasWith({});
    ccV3F_C4B_T2F_Quad quad = markedQuad(7);
    // Updating index 5 of an empty atlas raises the total to 6, with zeroed quads at indices 0 to
    // 4.
    atlas->updateQuad(&quad, 5);
    EXPECT_EQ(atlas->getTotalQuads(), 6u);
    EXPECT_EQ(atlas->markers(), (std::vector<int>{0, 0, 0, 0, 0, 7}));
}

TEST_F(TextureAtlas, QuadEditsRearrangeTheQuadsInUse)
{
    enum Edit
    {
        kInsertAtZero,
        kInsertThenRemoveOne,
        kInsertFromIndex,
        kMoveRun,
        kRemoveRun,
        kMoveTail,
    };
    struct Case
    {
        const char* what;
        std::vector<int> start;
        Edit edit;
        unsigned int a, b, c;
        std::vector<int> expected;
    };
    // Markers: 1 = A, 2 = B, ... ; 9 = Q.
    const std::vector<Case> cases = {
        {"insert at 0", {1, 2}, kInsertAtZero, 0, 0, 0, {9, 1, 2}},
        {"insert then remove 1", {1, 2}, kInsertThenRemoveOne, 0, 0, 0, {9, 2}},
        {"insertQuadFromIndex 0 to 2", {1, 2, 3, 4}, kInsertFromIndex, 0, 2, 0, {2, 3, 1, 4}},
        {"insertQuadFromIndex 3 to 1", {1, 2, 3, 4}, kInsertFromIndex, 3, 1, 0, {1, 4, 2, 3}},
        {"move 2 from 3 to 0", {1, 2, 3, 4, 5}, kMoveRun, 3, 2, 0, {4, 5, 1, 2, 3}},
        {"move 2 from 0 to 3", {1, 2, 3, 4, 5}, kMoveRun, 0, 2, 3, {3, 4, 5, 1, 2}},
        {"remove 2 at 1", {1, 2, 3, 4, 5}, kRemoveRun, 1, 2, 0, {1, 4, 5}},
        {"move the tail from 3 to 1", {1, 2, 3, 4, 5}, kMoveTail, 3, 1, 0, {1, 4, 5, 4, 5}},
    };
    // insertQuadFromIndex takes the quad at the first index out and puts it at the second,
    // shifting the quads between: moving 0 to 2 turns 1 2 3 4 into 2 3 1 4. With three arguments,
    // moveQuadsFromIndex moves a run of the given length from one index to another. With two, it
    // copies the whole tail from the first index to the second without changing the total, so
    // moving 4 5 from 3 to 1 leaves 1 4 5 4 5.
    for (const Case& c : cases)
    {
        InspectableAtlas* atlas = atlasWith(c.start);
        // The marker 9 quad is built for every case, even when the edit does not use it.
        ccV3F_C4B_T2F_Quad q = markedQuad(9);
        switch (c.edit)
        {
        case kInsertAtZero:
            atlas->insertQuad(&q, 0);
            break;
        case kInsertThenRemoveOne:
            atlas->insertQuad(&q, 0);
            atlas->removeQuadAtIndex(1);
            break;
        case kInsertFromIndex:
            atlas->insertQuadFromIndex(c.a, c.b);
            break;
        case kMoveRun:
            atlas->moveQuadsFromIndex(c.a, c.b, c.c);
            break;
        case kRemoveRun:
            atlas->removeQuadsAtIndex(c.a, c.b);
            break;
        case kMoveTail:
            atlas->moveQuadsFromIndex(c.a, c.b);
            break;
        }
        EXPECT_EQ(atlas->markers(), c.expected) << c.what;
    }
}

TEST_F(TextureAtlas, EditsOutsideTheQuadsInUseChangeNothing)
{
    struct Case
    {
        const char* what;
        void (*edit)(CCTextureAtlas*);
    };
    // Each edit runs on markers 1 2 3 with capacity 10 and must leave them untouched. 4 is past a
    // total of 3, and a run of 2 at 2 would end at 4. 1 plus 0xFFFFFFFF wraps to 0 in unsigned
    // arithmetic, and a tail of 3 moved to 8 would end at 11, past the capacity. Empty runs and
    // empty tails move nothing.
    const Case cases[] = {
        {"update past the capacity",
         [](CCTextureAtlas* a) { ccV3F_C4B_T2F_Quad q = markedQuad(9); a->updateQuad(&q, 10); }},
        {"insert past the total", [](CCTextureAtlas* a) { ccV3F_C4B_T2F_Quad q = markedQuad(9); a->insertQuad(&q, 4); }},
        {"insertQuadFromIndex past the total", [](CCTextureAtlas* a) { a->insertQuadFromIndex(0, 3); }},
        {"remove past the total", [](CCTextureAtlas* a) { a->removeQuadAtIndex(3); }},
        {"remove a run past the total", [](CCTextureAtlas* a) { a->removeQuadsAtIndex(2, 2); }},
        {"remove a run that wraps", [](CCTextureAtlas* a) { a->removeQuadsAtIndex(1, 0xFFFFFFFFu); }},
        {"move a run past the total", [](CCTextureAtlas* a) { a->moveQuadsFromIndex(0, 2, 2); }},
        {"move the tail past the capacity", [](CCTextureAtlas* a) { a->moveQuadsFromIndex(0, 8); }},
        {"move the tail from past the total", [](CCTextureAtlas* a) { a->moveQuadsFromIndex(4, 0); }},
        {"move an empty run", [](CCTextureAtlas* a) { a->moveQuadsFromIndex(1, 0, 0); }},
        {"move the empty tail", [](CCTextureAtlas* a) { a->moveQuadsFromIndex(3, 0); }},
        {"fill past the capacity", [](CCTextureAtlas* a) { a->fillWithEmptyQuadsFromIndex(5, 6); }},
        {"count past the capacity", [](CCTextureAtlas* a) { a->increaseTotalQuadsWith(8); }},
    };
    for (const Case& c : cases)
    {
        InspectableAtlas* atlas = atlasWith({1, 2, 3});
        c.edit(atlas);
        EXPECT_EQ(atlas->markers(), (std::vector<int>{1, 2, 3})) << c.what;
    }
    InspectableAtlas* atlas = atlasWith({1, 2, 3});
    // A null quad is ignored by both insert and update.
    atlas->insertQuad(nullptr, 0);
    atlas->updateQuad(nullptr, 0);
    EXPECT_EQ(atlas->markers(), (std::vector<int>{1, 2, 3}));
}

TEST_F(TextureAtlas, InsertingIntoAFullAtlasIsRefused)
{
    InspectableAtlas* atlas = atlasWith({1, 2}, 2);
    ccV3F_C4B_T2F_Quad q = markedQuad(9);
    // With the total equal to the capacity the insert is refused; after growing the capacity by
    // one it succeeds.
    atlas->insertQuad(&q, 0);
    EXPECT_EQ(atlas->markers(), (std::vector<int>{1, 2}));
    ASSERT_TRUE(atlas->resizeCapacity(3));
    atlas->insertQuad(&q, 0);
    EXPECT_EQ(atlas->markers(), (std::vector<int>{9, 1, 2}));
}

TEST_F(TextureAtlas, CountingAndFillingLeaveTheDirtyFlag)
{
    InspectableAtlas* atlas = atlasWith({1, 2, 3});
    // Clearing the flag shows which calls set it again.
    atlas->setDirty(false);
    // Raising the count and filling with empty quads both leave the flag clear. The fill zeroes
    // quads 0 and 1; quads 3 and 4 were already zero.
    atlas->increaseTotalQuadsWith(2);
    EXPECT_EQ(atlas->getTotalQuads(), 5u);
    atlas->fillWithEmptyQuadsFromIndex(0, 2);
    EXPECT_FALSE(atlas->isDirty());
    EXPECT_EQ(atlas->markers(), (std::vector<int>{0, 0, 3, 0, 0}));
    atlas->removeAllQuads();
    EXPECT_EQ(atlas->getTotalQuads(), 0u);
    EXPECT_FALSE(atlas->isDirty());
    // Handing out the quads marks the atlas dirty even though nothing changed.
    atlas->getQuads();
    EXPECT_TRUE(atlas->isDirty());
}

TEST_F(TextureAtlas, ResizeCapacityCutsTheTotalAndKeepsTheQuads)
{
    InspectableAtlas* atlas = atlasWith({1, 2, 3, 4}, 4);
    // Resizing to the current capacity succeeds and changes nothing.
    EXPECT_TRUE(atlas->resizeCapacity(4));
    EXPECT_EQ(atlas->getCapacity(), 4u);

    // Shrinking below the total cuts the total to the new capacity and keeps the first quads.
    ASSERT_TRUE(atlas->resizeCapacity(2));
    EXPECT_EQ(atlas->getTotalQuads(), 2u);
    EXPECT_EQ(atlas->markers(), (std::vector<int>{1, 2}));

    ASSERT_TRUE(atlas->resizeCapacity(6));
    EXPECT_EQ(atlas->getCapacity(), 6u);
    // The new slot reads zero, and the index array covers all six quads: the last index of quad 5
    // is 5 times 4 plus 1, which is 21.
    EXPECT_EQ(atlas->quadAt(5).tl.vertices.x, 0.0f);
    EXPECT_EQ(atlas->indices().back(), 5 * 4 + 1);
    EXPECT_EQ(atlas->markers(), (std::vector<int>{1, 2}));
}

TEST_F(TextureAtlas, CapacityIsLimitedBySixteenBitIndices)
{
    // Too large a capacity makes create return null. A resize that large fails and leaves the
    // atlas as it was.
    EXPECT_EQ(CCTextureAtlas::createWithTexture(m_texture, CCTextureAtlas::kMaxAtlasQuads + 1), nullptr);

    InspectableAtlas* atlas = atlasWith({1, 2}, 2);
    EXPECT_FALSE(atlas->resizeCapacity(CCTextureAtlas::kMaxAtlasQuads + 1));
    EXPECT_EQ(atlas->getCapacity(), 2u);
    EXPECT_EQ(atlas->markers(), (std::vector<int>{1, 2}));

    // Index 6n minus 3 is the fourth index of the last quad, vertex 4(n-1)+3, which is 4n minus 1.
    // That value being 65535 means kMaxAtlasQuads times four vertices exactly fills the 16-bit
    // range.
    ASSERT_TRUE(atlas->resizeCapacity(CCTextureAtlas::kMaxAtlasQuads));
    // The last quad's last index is the last 16-bit value.
    EXPECT_EQ(atlas->indices()[CCTextureAtlas::kMaxAtlasQuads * 6 - 3], 65535);
}

TEST_F(TextureAtlas, CreateFromAFileUsesTheTextureCache)
{
    writePngFile("tiles.png", 2, 2, std::vector<uint8_t>(16, 255));
    CCTextureAtlas* atlas = CCTextureAtlas::create("tiles.png", 4);
    ASSERT_NE(atlas, nullptr);
    // The atlas takes its texture from the shared cache under the same file name. A file that
    // cannot be loaded makes create return null.
    EXPECT_EQ(atlas->getTexture(), CCTextureCache::sharedTextureCache()->textureForKey("tiles.png"));
    EXPECT_EQ(CCTextureAtlas::create("missing.png", 4), nullptr);
}

TEST_F(TextureAtlas, ThreeQuadsDrawInOneDrawCall)
{
    InspectableAtlas* atlas = atlasWithSquares({kRed, kGreen, kBlue});
    clearSurface();
    prepareDraw();
    // The global draw tally must rise by exactly one for all three quads.
    const unsigned int drawsBefore = g_uNumberOfDraws;
    CountingGL gl;

    atlas->drawQuads();

    // The three quads become one glDrawElements over the index array, with no glDrawArrays.
    EXPECT_EQ(gl.counts().drawElements, 1);
    EXPECT_EQ(gl.counts().drawArrays, 0);
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);
    EXPECT_EQ(pixelAt(5, 5), colorBytes(kRed));
    EXPECT_EQ(pixelAt(25, 5), colorBytes(kGreen));
    EXPECT_EQ(pixelAt(45, 5), colorBytes(kBlue));
    // x 15 lies in the gap between the first two squares and stays clear.
    EXPECT_EQ(pixelAt(15, 5), kClear);
    EXPECT_TRUE(lantern_test::matchesReference(lantern_test::readPixels(0, 0, 50, 10), "textures_atlas_three_quads",
                                               0));
}

TEST_F(TextureAtlas, TheBufferIsMappedOnlyAfterAnEdit)
{
    InspectableAtlas* atlas = atlasWithSquares({kRed, kGreen});
    prepareDraw();
    CountingGL gl;
    atlas->drawQuads();
    // The first draw of a new atlas maps a buffer once to upload the quads.
    EXPECT_EQ(gl.counts().mapBuffer, 1);

    gl.reset();
    ccV3F_C4B_T2F_Quad edited = rectQuad(20, 0, 10, 10, kYellow);
    atlas->updateQuad(&edited, 1);
    clearSurface();
    atlas->drawQuads();
    atlas->drawQuads();
    // After one edit, two draws map and unmap only once: the first uploads and clears the dirty
    // flag, and the second reuses that buffer.
    EXPECT_EQ(gl.counts().mapBuffer, 1);
    EXPECT_EQ(gl.counts().unmapBuffer, 1);
    EXPECT_EQ(pixelAt(25, 5), colorBytes(kYellow));

    gl.reset();
    atlas->drawQuads();
    // Without an edit, a draw maps nothing but still draws.
    EXPECT_EQ(gl.counts().mapBuffer, 0);
    EXPECT_EQ(gl.counts().drawElements, 1);
}

TEST_F(TextureAtlas, EveryDrawShowsTheLatestEditAsUploadsGoRoundTheBuffers)
{
    InspectableAtlas* atlas = atlasWithSquares({kRed, kGreen});
    prepareDraw();
    const ccColor4B colors[] = {kBlue, kYellow, kRed, kGreen, kBlue};
    // More uploads than the ring has buffers, each after an edit of the second quad.
    for (unsigned int round = 0; round < CCTextureAtlas::kVertexBufferRing + 2; ++round)
    {
        // Round r sets the second square to colors[r mod 5]. Ring size plus two rounds make the
        // uploads wrap past every buffer, and each draw must show the latest colour while the
        // first square stays red.
        const ccColor4B color = colors[round % 5];
        ccV3F_C4B_T2F_Quad edited = rectQuad(20, 0, 10, 10, color);
        atlas->updateQuad(&edited, 1);
        clearSurface();
        atlas->drawQuads();
        EXPECT_EQ(pixelAt(5, 5), colorBytes(kRed)) << "round " << round;
        EXPECT_EQ(pixelAt(25, 5), colorBytes(color)) << "round " << round;
    }
    // A draw without an edit reads the buffer the last upload wrote.
    clearSurface();
    atlas->drawQuads();
    // The last round was ring size plus one, so this draw must show that round's colour.
    EXPECT_EQ(pixelAt(25, 5), colorBytes(colors[(CCTextureAtlas::kVertexBufferRing + 1) % 5]));
}

TEST_F(TextureAtlas, AResizeRefillsEveryBufferOfTheRing)
{
    InspectableAtlas* atlas = atlasWithSquares({kRed, kGreen});
    prepareDraw();
    atlas->drawQuads();
    // After the resize, each forced upload goes to the next ring buffer. Ring size plus one rounds
    // therefore touch every buffer, and each must hold all three quads, the inserted blue one
    // included.
    ASSERT_TRUE(atlas->resizeCapacity(6));
    ccV3F_C4B_T2F_Quad added = rectQuad(40, 0, 10, 10, kBlue);
    atlas->insertQuad(&added, 2);
    for (unsigned int round = 0; round < CCTextureAtlas::kVertexBufferRing + 1; ++round)
    {
        clearSurface();
        atlas->setDirty(true);
        atlas->drawQuads();
        EXPECT_EQ(pixelAt(5, 5), colorBytes(kRed)) << "round " << round;
        EXPECT_EQ(pixelAt(25, 5), colorBytes(kGreen)) << "round " << round;
        EXPECT_EQ(pixelAt(45, 5), colorBytes(kBlue)) << "round " << round;
    }
}

TEST_F(TextureAtlas, NothingToDrawBindsNothing)
{
    InspectableAtlas* atlas = atlasWithSquares({kRed});
    prepareDraw();
    // Resets the cached binding, so any bind of the atlas texture would reach GL and be counted.
    ccGLBindTexture2D(0);
    const unsigned int drawsBefore = g_uNumberOfDraws;
    CountingGL gl;

    // A zero count, an empty atlas and a run ending past the capacity (start 2 plus 3 quads
    // against capacity 4) each return before binding, mapping or drawing.
    atlas->drawNumberOfQuads(0);
    atlas->removeAllQuads();
    atlas->drawQuads();
    // Past the capacity: refused.
    atlas->drawNumberOfQuads(3, 2);

    EXPECT_EQ(gl.counts().bindTexture, 0);
    EXPECT_EQ(gl.counts().drawCalls(), 0);
    EXPECT_EQ(gl.counts().mapBuffer, 0);
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore);
}

TEST_F(TextureAtlas, DrawFromALaterQuadUploadsWhatItReads)
{
    InspectableAtlas* atlas = atlasWithSquares({kRed, kGreen, kBlue});
    clearSurface();
    prepareDraw();
    // The arguments are count then start, so only the third square is drawn. The upload must cover
    // the quads from the start index on.
    atlas->drawNumberOfQuads(1, 2);
    EXPECT_EQ(pixelAt(5, 5), kClear);
    EXPECT_EQ(pixelAt(25, 5), kClear);
    EXPECT_EQ(pixelAt(45, 5), colorBytes(kBlue));
}

TEST_F(TextureAtlas, LongerDrawAfterAShortUploadUploadsAgain)
{
    InspectableAtlas* atlas = atlasWithSquares({kRed, kGreen});
    prepareDraw();
    // The first draw uploads only one quad and clears the dirty flag. The longer draw must upload
    // again even though nothing changed.
    atlas->drawNumberOfQuads(1);
    clearSurface();
    CountingGL gl;
    atlas->drawNumberOfQuads(2);
    EXPECT_EQ(gl.counts().mapBuffer, 1);
    EXPECT_EQ(pixelAt(5, 5), colorBytes(kRed));
    EXPECT_EQ(pixelAt(25, 5), colorBytes(kGreen));
}

TEST_F(TextureAtlas, DestructionDeletesTheBuffersAndReleasesTheTexture)
{
    const unsigned int references = m_texture->retainCount();
    CCTextureAtlas* atlas = new CCTextureAtlas();
    ASSERT_TRUE(atlas->initWithTexture(m_texture, 3));
    // Initialising the atlas retains its texture.
    EXPECT_EQ(m_texture->retainCount(), references + 1);
    prepareDraw();
    atlas->drawNumberOfQuads(1);
    // The release gives back the texture reference and leaves the vertex array binding at zero.
    atlas->release();
    EXPECT_EQ(m_texture->retainCount(), references);
    GLint vao = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING_OES, &vao);
    EXPECT_EQ(vao, 0);
}
