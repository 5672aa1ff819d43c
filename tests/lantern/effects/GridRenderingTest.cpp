/*
 * Draws single frames through the director on the headless view and compares their pixels in three
 * tests. A flat grid must leave the picture unchanged, five grid effects set to a fixed progress
 * must match stored reference frames, and a grid on a sprite batch must keep the transform of the
 * batch's parent. Every frame is built from fresh nodes. Before each new scene the director is
 * purged and given the shared view again, so no frame carries state left over from the last one.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CCDirector.h"
#include "actions/CCFlipX3D.h"
#include "actions/CCPageTurn3D.h"
#include "actions/CCSplitRows.h"
#include "actions/CCTurnOffTiles.h"
#include "actions/CCWaves3D.h"
#include "effects/CCGrid3D.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "layers_scenes_transitions_nodes/CCLayerGradient.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/linux/CCEGLView.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "support/GLPixels.h"
#include "support/HeadlessGL.h"
#include "textures/CCTexture2D.h"

using namespace lantern;
using lantern_test::RGBAImage;

namespace {

// Frames of the director on the headless view with the grid's node as the scene's only
// child: a gradient under a checker of coloured squares, so that every bend shows.
class GridRendering : public lantern_test::GLTest
{
protected:
    void SetUp() override
    {
        // The base fixture's set-up runs before the view is handed to the director.
        GLTest::SetUp();
        director()->setOpenGLView(CCEGLView::sharedOpenGLView());
    }
    // Purging after every case means the next case begins with a freshly made director.
    void TearDown() override { director()->purgeDirector(); }

    static CCDirector* director() { return CCDirector::sharedDirector(); }

    // The gradient is added before the squares, so it sits under them and shows through the gaps
    // of the checker.
    static CCNode* picture()
    {
        CCNode* node = CCNode::create();
        node->addChild(CCLayerGradient::create(ccc4(40, 40, 160, 255), ccc4(200, 200, 40, 255), CCPoint(1, -1)));
        const ccColor4B colours[] = {ccc4(230, 60, 60, 255), ccc4(60, 200, 90, 255), ccc4(250, 250, 250, 255)};
        int k = 0;
        // The loops give 4 columns (x = 0, 160, 320, 480) by 6 rows (y = 0 to 800), which is 24
        // squares of 80 x 80. Each odd row is shifted right by 80, so the square at x = 160, y =
        // 160 lands at (240, 160).
        for (int x = 0; x < 640; x += 160)
        {
            for (int y = 0; y < 960; y += 160)
            {
                // The colour cycles through red, green and white as k goes from 0 to 23.
                CCLayerColor* square = CCLayerColor::create(colours[k++ % 3], 80, 80);
                square->setPosition(CCPoint(static_cast<float>(x + ((y / 160) % 2) * 80), static_cast<float>(y)));
                node->addChild(square);
            }
        }
        return node;
    }

    // Draws one frame of the scene; the effect, when given, is started on the node and set
    // to progress t first.
    RGBAImage draw(CCNode* node, CCActionInterval* effect = nullptr, float t = 0)
    {
        CCScene* scene = CCScene::create();
        scene->addChild(node);
        if (effect)
        {
            EXPECT_NE(effect, nullptr);
            // The effect is started on the node before update, so update(t) acts on a target that
            // has already been set up. The effect therefore shows at progress t in the first frame
            // that is drawn.
            effect->startWithTarget(node);
            effect->update(t);
        }
        // runWithScene followed by one mainLoop draws exactly one frame, and readFrame then
        // returns its pixels.
        director()->runWithScene(scene);
        director()->mainLoop();
        return lantern_test::readFrame();
    }

    // The red channel makes a checker of 8 x 8 blocks (30 or 240), green rises with x and blue
    // rises with y, so no two texels are the same. For example, texel (9, 2) has x/8 + y/8 = 1,
    // which is odd, so it is light: red 240, green 72, blue 16.
    static CCTexture2D* checkerTexture()
    {
        std::vector<unsigned char> pixels(32 * 32 * 4);
        for (int y = 0; y < 32; ++y)
        {
            for (int x = 0; x < 32; ++x)
            {
                unsigned char* p = &pixels[(y * 32 + x) * 4];
                const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
                p[0] = dark ? 30 : 240;
                p[1] = static_cast<unsigned char>(x * 8);
                p[2] = static_cast<unsigned char>(y * 8);
                p[3] = 255;
            }
        }
        // The texture is made by hand and then autoreleased, so it follows the same ownership rule
        // as the create() helpers.
        CCTexture2D* texture = new CCTexture2D();
        texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, 32, 32, CCSize(32, 32));
        texture->autorelease();
        return texture;
    }

    // A batch of sprites under a moved and scaled parent, so that the grid must apply the
    // ancestors' transforms itself.
    static CCNode* batchScene(CCSpriteBatchNode** batchOut)
    {
        // The parent is moved to (100, 60) and scaled by 2. Sprite 5 sits at (200, 270) inside the
        // batch, so it lands at 100 + 2 x 200 = 500 and 60 + 2 x 270 = 600 in the window, which is
        // still inside 640 x 960.
        CCNode* parent = CCNode::create();
        parent->setPosition(CCPoint(100, 60));
        parent->setScale(2);
        // The batch has a capacity of 8, which is room for the 6 sprites added below.
        CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(checkerTexture(), 8);
        for (int k = 0; k < 6; ++k)
        {
            CCSprite* sprite = CCSprite::createWithTexture(batch->getTexture());
            sprite->setPosition(CCPoint(static_cast<float>(20 + k * 36), static_cast<float>(20 + k * 50)));
            batch->addChild(sprite);
        }
        // The batch is handed back through batchOut so that callers can put the grid on the batch
        // itself rather than on the parent.
        parent->addChild(batch);
        *batchOut = batch;
        return parent;
    }
};

// The same picture is drawn twice, once with no grid and once with an active 16 x 12 grid but no
// effect. The second draw must match the first byte for byte, and must also match the reference
// frame with a tolerance of 0.
TEST_F(GridRendering, AFlatGridDrawsTheSamePixelsAsNoGrid)
{
    director()->setProjection(kCCDirectorProjection2D);
    const RGBAImage plain = draw(picture());
    director()->purgeDirector();
    director()->setOpenGLView(CCEGLView::sharedOpenGLView());
    director()->setProjection(kCCDirectorProjection2D);

    CCNode* node = picture();
    CCGrid3D* grid = CCGrid3D::create(CCSize(16, 12));
    ASSERT_NE(grid, nullptr);
    node->setGrid(grid);
    grid->setActive(true);
    const RGBAImage gridded = draw(node);

    ASSERT_EQ(gridded.pixels.size(), plain.pixels.size());
    EXPECT_TRUE(gridded.pixels == plain.pixels);
    EXPECT_TRUE(lantern_test::matchesReference(gridded, "grid_flat", 0));
}

TEST_F(GridRendering, EffectsAtFixedTimesMatchTheirReviewedFrames)
{
    struct Case
    {
        const char* reference;
        std::function<CCActionInterval*()> make;
        float t;
    };
    // Each case builds its effect inside a lambda, so every frame gets a new action. The turn-off
    // effect is given seed 0, which reseeds the generator and so switches off the same tiles on
    // every run.
    const Case cases[] = {
        {"grid_waves3d_quarter", [] { return CCWaves3D::create(1, CCSize(16, 12), 2, 40); }, 0.25f},
        {"grid_flipx3d_half", [] { return CCFlipX3D::create(1); }, 0.5f},
        {"grid_page_turn_half", [] { return CCPageTurn3D::create(1, CCSize(16, 12)); }, 0.5f},
        {"grid_turn_off_tiles_half", [] { return CCTurnOffTiles::create(1, CCSize(8, 12), 0); }, 0.5f},
        {"grid_split_rows_half", [] { return CCSplitRows::create(1, 6); }, 0.5f},
    };
    for (const Case& c : cases)
    {
        // The reference frames allow a tolerance of 3, unlike the flat case, which allows none.
        const RGBAImage frame = draw(picture(), c.make(), c.t);
        EXPECT_TRUE(lantern_test::matchesReference(frame, c.reference, 3)) << c.reference;
        director()->purgeDirector();
        director()->setOpenGLView(CCEGLView::sharedOpenGLView());
    }
}

// The grid is set on the batch, not on the parent, so any offset or scale missing from the gridded
// frame would show up as a difference from the plain frame.
TEST_F(GridRendering, ABatchNodeUnderAGridKeepsItsAncestorsTransforms)
{
    director()->setProjection(kCCDirectorProjection2D);
    CCSpriteBatchNode* batch = nullptr;
    const RGBAImage plain = draw(batchScene(&batch));
    director()->purgeDirector();
    director()->setOpenGLView(CCEGLView::sharedOpenGLView());
    director()->setProjection(kCCDirectorProjection2D);

    CCNode* root = batchScene(&batch);
    CCGrid3D* grid = CCGrid3D::create(CCSize(4, 4));
    ASSERT_NE(grid, nullptr);
    batch->setGrid(grid);
    grid->setActive(true);
    const RGBAImage gridded = draw(root);

    EXPECT_TRUE(gridded.pixels == plain.pixels);
    director()->purgeDirector();
    director()->setOpenGLView(CCEGLView::sharedOpenGLView());

    CCNode* waved = batchScene(&batch);
    CCWaves3D* waves = CCWaves3D::create(1, CCSize(16, 12), 1, 30);
    CCScene* scene = CCScene::create();
    scene->addChild(waved);
    // The waves are started by hand on the batch rather than through draw, because draw would
    // start the effect on the node it is given, which here is the parent.
    waves->startWithTarget(batch);
    waves->update(0.25f);
    director()->runWithScene(scene);
    director()->mainLoop();
    EXPECT_TRUE(lantern_test::matchesReference(lantern_test::readFrame(), "grid_batch_node_waves", 3));
}

}
