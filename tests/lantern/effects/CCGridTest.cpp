/*
 * Checks the continuous and tiled grids: the texture and cell size a window gives, and how points,
 * tiles, indices and texture coordinates are laid out. It also covers when reuse copies the
 * current shape into the original, which sizes, windows and textures are refused, and that reads
 * and writes outside the grid touch nothing. Drawing into the grid's framebuffer, and switching
 * the grid off, must leave the binding, clear colour and viewport as the director had them. Cases
 * that replace the GL call table put the driver's back before any expectation.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "GridTestFixture.h"
#include "effects/CCGrid3D.h"
#include "effects/CCTiledGrid3D.h"
#include "platform/CCGL.h"
#include "shaders/CCGLCallTable.h"
#include "support/CountingGL.h"
#include "textures/CCTexture2D.h"

using namespace lantern;

namespace {

// GridTest unchanged; it supplies the 640 by 960 window and the m_pNode drawn by afterDraw.
class Grids : public lantern_test::GridTest
{
};

TEST_F(Grids, AWindowOf640By960GivesA1024SquareTextureAndCellsOf40By80)
{
    // 640 / 16 = 40 and 960 / 12 = 80. Each texture side rounds up to the power of two 1024, while
    // the content size stays that of the window.
    CCGrid3D* grid = CCGrid3D::create(CCSize(16, 12));
    ASSERT_NE(grid, nullptr);

    EXPECT_EQ(grid->getTexture()->getPixelsWide(), 1024u);
    EXPECT_EQ(grid->getTexture()->getPixelsHigh(), 1024u);
    EXPECT_FLOAT_EQ(grid->getTexture()->getContentSize().width, 640);
    EXPECT_FLOAT_EQ(grid->getTexture()->getContentSize().height, 960);
    EXPECT_FLOAT_EQ(grid->getStep().x, 40);
    EXPECT_FLOAT_EQ(grid->getStep().y, 80);
    EXPECT_FALSE(grid->isActive());
    EXPECT_EQ(grid->getReuseGrid(), 0);
    EXPECT_FALSE(grid->isTextureFlipped());
}

TEST_F(Grids, AMeshOfWByHHasItsPointsColumnByColumnAndSixIndicesACell)
{
    const int w = 3;
    const int h = 2;
    CCGrid3D* grid = CCGrid3D::create(CCSize(w, h));
    ASSERT_NE(grid, nullptr);

    // (3 + 1)·(2 + 1) = 12 points, and 6·3·2 = 36 indices, two triangles for each cell.
    EXPECT_EQ(grid->getPointCount(), static_cast<unsigned int>((w + 1) * (h + 1)));
    ASSERT_EQ(grid->getIndices().size(), static_cast<size_t>(6 * w * h));
    // Point (x, y) rests at (x·step.x, y·step.y, 0).
    EXPECT_TRUE(lantern_test::vertexNear(grid->vertex(CCPoint(w, h)), vertex3(w * grid->getStep().x, h * grid->getStep().y, 0)));
    EXPECT_TRUE(lantern_test::vertexNear(grid->originalVertex(CCPoint(1, 2)), vertex3(grid->getStep().x, 2 * grid->getStep().y, 0)));
    // Cell (1, 1): corners a = 1 * 3 + 1, b = 2 * 3 + 1, c = 2 * 3 + 2, d = 1 * 3 + 2, cell
    // number 1 * 3 + 1.
    const std::vector<unsigned short> cell(grid->getIndices().begin() + 4 * 6, grid->getIndices().begin() + 5 * 6);
    // The six indices are triangles a, b, d and b, c, d.
    EXPECT_EQ(cell, (std::vector<unsigned short>{4, 7, 5, 7, 8, 5}));
    // Texture coordinates are the point over the texture's pixel size.
    const std::vector<float>& tex = grid->getTexCoordinates();
    const size_t last = (w + 1) * (h + 1) - 1;
    // The last point, (640, 960), over the 1024-pixel texture: 0.625 and 0.9375.
    EXPECT_FLOAT_EQ(tex[last * 2], 640.0f / 1024);
    EXPECT_FLOAT_EQ(tex[last * 2 + 1], 960.0f / 1024);
}

TEST_F(Grids, TileOneZeroOfAThreeByTwoGridIsNumberTwo)
{
    CCTiledGrid3D* grid = CCTiledGrid3D::create(CCSize(3, 2));
    ASSERT_NE(grid, nullptr);

    // Each tile owns four corners of its own: 6 tiles, 24 points and 36 indices.
    EXPECT_EQ(grid->getTileCount(), 6u);
    ASSERT_EQ(grid->getIndices().size(), 36u);
    const std::vector<unsigned short> tile(grid->getIndices().begin() + 2 * 6, grid->getIndices().begin() + 3 * 6);
    // Tile (1, 0) is number x·h + y = 1·2 + 0 = 2 and owns points 8 to 11, drawn as 8, 9, 10 and
    // 9, 10, 11.
    EXPECT_EQ(tile, (std::vector<unsigned short>{8, 9, 10, 9, 10, 11}));
    const float sx = grid->getStep().x;
    const float sy = grid->getStep().y;
    // Corners in the order (x, y), (x+1, y), (x, y+1), (x+1, y+1), in steps.
    const ccQuad3 expected = {vertex3(sx, 0, 0), vertex3(2 * sx, 0, 0), vertex3(sx, sy, 0), vertex3(2 * sx, sy, 0)};
    EXPECT_TRUE(lantern_test::quadNear(grid->tile(CCPoint(1, 0)), expected));
    EXPECT_TRUE(lantern_test::quadNear(grid->originalTile(CCPoint(1, 0)), expected));
}

TEST_F(Grids, ReuseCopiesTheCurrentShapeOnlyWhileTheCountIsPositive)
{
    CCGrid3D* grid = CCGrid3D::create(CCSize(2, 2));
    ASSERT_NE(grid, nullptr);
    const ccVertex3F resting = grid->originalVertex(CCPoint(1, 1));
    grid->setVertex(CCPoint(1, 1), vertex3(5, 6, 7));

    // At count 0, reuse leaves both the original and the count alone.
    grid->reuse();
    EXPECT_TRUE(lantern_test::vertexNear(grid->originalVertex(CCPoint(1, 1)), resting)) << "count 0";
    EXPECT_EQ(grid->getReuseGrid(), 0);

    grid->setReuseGrid(2);
    // At count 2, the current shape becomes the original and the count drops to 1.
    grid->reuse();
    EXPECT_TRUE(lantern_test::vertexNear(grid->originalVertex(CCPoint(1, 1)), vertex3(5, 6, 7))) << "count 2";
    EXPECT_EQ(grid->getReuseGrid(), 1);

    CCTiledGrid3D* tiled = CCTiledGrid3D::create(CCSize(2, 2));
    ASSERT_NE(tiled, nullptr);
    const ccQuad3 moved = lantern_test::movedQuad(tiled->tile(CCPoint(1, 1)), 1, 2, 3);
    tiled->setTile(CCPoint(1, 1), moved);
    tiled->setReuseGrid(2);
    tiled->reuse();
    EXPECT_TRUE(lantern_test::quadNear(tiled->originalTile(CCPoint(1, 1)), moved));
    EXPECT_EQ(tiled->getReuseGrid(), 1);
}

TEST_F(Grids, SizesThatAreNotWholeCellsOrOverflowTheIndicesAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        CCSize size;
        bool continuous;
        bool tiled;
    };
    // Sizes must be whole, positive and finite. A continuous grid needs (w+1)(h+1) ≤ 65536, so 256
    // by 255 with 257·256 = 65792 fails. A tiled grid needs 4·w·h ≤ 65536, so 128 by 129 with
    // 66048 fails.
    const Case cases[] = {
        {CCSize(1, 1), true, true},
        {CCSize(0, 4), false, false},
        {CCSize(4, -1), false, false},
        {CCSize(2.5f, 2), false, false},
        {CCSize(2, 0.5f), false, false},
        {CCSize(nan, 2), false, false},
        {CCSize(2, inf), false, false},
        {CCSize(1e9f, 1e9f), false, false},
        // 256 x 256 points is the most 16-bit indices reach.
        {CCSize(255, 255), true, false},
        {CCSize(256, 255), false, false},
        // Four corners a tile.
        {CCSize(128, 128), true, true},
        {CCSize(128, 129), true, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CCGridBase::isValidGridSize(c.size, false), c.continuous) << c.size.width << " x " << c.size.height;
        EXPECT_EQ(CCGridBase::isValidGridSize(c.size, true), c.tiled) << c.size.width << " x " << c.size.height;
    }
    EXPECT_EQ(CCGrid3D::create(CCSize(2.5f, 2)), nullptr);
    EXPECT_EQ(CCTiledGrid3D::create(CCSize(128, 129)), nullptr);
    CCTiledGrid3D* largest = CCTiledGrid3D::create(CCSize(128, 128));
    ASSERT_NE(largest, nullptr);
    // 4·128·128 − 1 = 65535, the top of an unsigned short.
    EXPECT_EQ(largest->getIndices().back(), 65535);
}

TEST_F(Grids, PointsAndTilesOutsideTheGridReadAsZeroAndAreNeverWritten)
{
    CCGrid3D* grid = CCGrid3D::create(CCSize(3, 2));
    CCTiledGrid3D* tiled = CCTiledGrid3D::create(CCSize(3, 2));
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(tiled, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const CCPoint outside[] = {CCPoint(-1, 0), CCPoint(0, -0.5f), CCPoint(3.5f, 0), CCPoint(0, 3),
                               CCPoint(4, 2), CCPoint(nan, 0), CCPoint(1e9f, 1e9f)};
    for (const CCPoint& p : outside)
    {
        // Writes outside the grid are dropped, and reads give zero for both the current and the
        // original mesh.
        grid->setVertex(p, vertex3(9, 9, 9));
        EXPECT_TRUE(lantern_test::vertexNear(grid->vertex(p), vertex3(0, 0, 0))) << p.x << ", " << p.y;
        EXPECT_TRUE(lantern_test::vertexNear(grid->originalVertex(p), vertex3(0, 0, 0))) << p.x << ", " << p.y;
    }
    // Inside the ranges, but past the last tile's number.
    const CCPoint outsideTiles[] = {CCPoint(-1, 0), CCPoint(3, 0), CCPoint(0, 2), CCPoint(nan, 0),
                                    CCPoint(1e9f, 1e9f), CCPoint(2.9f, 1.9f)};
    const ccQuad3 resting = tiled->originalTile(CCPoint(2, 1));
    for (const CCPoint& p : outsideTiles)
    {
        tiled->setTile(p, lantern_test::movedQuad(resting, 9, 9, 9));
        EXPECT_TRUE(lantern_test::quadNear(tiled->tile(p), ccQuad3{})) << p.x << ", " << p.y;
        EXPECT_TRUE(lantern_test::quadNear(tiled->originalTile(p), ccQuad3{})) << p.x << ", " << p.y;
    }
    // No stray write reached a real point or tile: every current value still equals its original.
    for (int x = 0; x <= 3; ++x)
    {
        for (int y = 0; y <= 2; ++y)
        {
            EXPECT_TRUE(lantern_test::vertexNear(grid->vertex(CCPoint(x, y)), grid->originalVertex(CCPoint(x, y))));
            if (x < 3 && y < 2)
            {
                EXPECT_TRUE(lantern_test::quadNear(tiled->tile(CCPoint(x, y)), tiled->originalTile(CCPoint(x, y))));
            }
        }
    }
}

TEST_F(Grids, AWindowBeyondTheLargestTextureGivesNoGrid)
{
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    ASSERT_GT(maxSide, 0);
    // The next power of two above the largest side.
    director()->setWinSizeInPoints(CCSize(static_cast<float>(maxSide) + 1, 10));

    // Both kinds of grid are refused, since neither can get a texture that large.
    EXPECT_EQ(CCGrid3D::create(CCSize(2, 2)), nullptr);
    EXPECT_EQ(CCTiledGrid3D::create(CCSize(2, 2)), nullptr);
}

namespace {

// A driver whose textures may have sides of 16384 pixels, whatever the one below allows.
void largeTextures(GLenum name, GLint* values)
{
    // Answers only the largest-texture query and forwards every other query to the real driver, so
    // the rest of the GL setup is unaffected.
    if (name == GL_MAX_TEXTURE_SIZE)
    {
        *values = 16384;
        return;
    }
    ccGLDriverCalls().getIntegerv(name, values);
}

}

// A content scale that makes the window huge gives no grid, rather than half a GiB for each.
TEST_F(Grids, AWindowWhoseTextureIsBeyondItsBytesGivesNoGrid)
{
    ccGLCallTable calls = ccGLDriverCalls();
    calls.getIntegerv = largeTextures;
    ccGLSetCallTable(&calls);
    // 4096 x 8192 pixels rounded up: 128 MiB
    director()->setWinSizeInPoints(CCSize(4096, 4097));

    // Both sides are within the faked 16384 limit, so the refusal comes from the texture's byte
    // size alone.
    CCGrid3D* grid = CCGrid3D::create(CCSize(2, 2));
    CCTiledGrid3D* tiled = CCTiledGrid3D::create(CCSize(2, 2));

    // Put back before any expectation, so a failed case cannot leave the fake in place for later
    // ones.
    ccGLSetCallTable(nullptr);
    EXPECT_EQ(grid, nullptr);
    EXPECT_EQ(tiled, nullptr);
}

TEST_F(Grids, ATextureTheFramebufferCannotDrawIntoGivesNoGrid)
{
    // Alpha-only textures are not colour-renderable in GLES 2.
    std::vector<unsigned char> alpha(16 * 16, 0);
    CCTexture2D* texture = new CCTexture2D();
    texture->initWithData(alpha.data(), kCCTexture2DPixelFormat_A8, 16, 16, CCSize(16, 16));
    CCGrid3D* grid = new CCGrid3D();

    // The A8 texture is passed in directly, so the refusal comes from the framebuffer check rather
    // than from the window size.
    EXPECT_FALSE(grid->initWithSize(CCSize(2, 2), texture, false));

    // Released by hand, since both were made with new rather than through create.
    grid->release();
    texture->release();
}

TEST_F(Grids, DrawingIntoTheGridRestoresTheBindingAndTheClearColour)
{
    CCGrid3D* grid = CCGrid3D::create(CCSize(2, 2));
    ASSERT_NE(grid, nullptr);
    GLint window = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &window);
    // A clear colour with alpha 1, to show that the grid clears with its own colour of alpha 0 and
    // then puts this one back.
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    lantern_test::CountingGL counting;

    grid->beforeDraw();
    GLint during = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &during);
    GLfloat clearDuring[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearDuring);
    // Read after beforeDraw, so only afterDraw's own draw, one drawElements, adds to the counter.
    const unsigned int draws = g_uNumberOfDraws;
    grid->afterDraw(m_pNode);

    EXPECT_NE(during, window);
    EXPECT_EQ(clearDuring[3], 0.0f);
    GLint after = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    EXPECT_EQ(after, window);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.25f);
    EXPECT_FLOAT_EQ(clear[1], 0.5f);
    EXPECT_FLOAT_EQ(clear[2], 0.75f);
    EXPECT_FLOAT_EQ(clear[3], 1.0f);
    EXPECT_EQ(counting.counts().drawElements, 1);
    // Two binds, into the grid's framebuffer and back; two clear colours, set and restored; and
    // one clear.
    EXPECT_EQ(counting.counts().bindFramebuffer, 2);
    EXPECT_EQ(counting.counts().clearColor, 2);
    EXPECT_EQ(counting.counts().clear, 1);
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Grids, SwitchingOffRestoresTheDirectorsProjectionEvenWhenNotActive)
{
    CCGrid3D* grid = CCGrid3D::create(CCSize(2, 2));
    ASSERT_NE(grid, nullptr);
    grid->set2DProjection();
    // The viewport is shrunk so that switching off visibly restores the director's 640 by 960,
    // although the grid was never active.
    glViewport(0, 0, 10, 10);

    grid->setActive(false);

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 960);
    EXPECT_FALSE(grid->isActive());
}

}
