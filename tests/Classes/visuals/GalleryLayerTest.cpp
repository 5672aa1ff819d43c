/*
 * Exercises GalleryLayer inside the scroll-view scene fixture. Touches go through begin, move, end
 * and cancel, and frames lets the snap and scale animations run. Each gallery is 600 x 200 at (20,
 * 100) and holds coloured 80-point squares. The cases read back the page index, the inner scroll
 * view's x offset, and each item's scale, opacity, visibility and z order. Each page is 60 points
 * of offset, so page 2 sits at -120.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GalleryLayer.h"
#include "actions/CCActionManager.h"
#include "cocoa/CCArray.h"
#include "sprite_nodes/CCSprite.h"
#include "support/GLPixels.h"
#include "support/TouchCountingLayer.h"
#include "ScrollViewFixture.h"

using namespace lantern;
using namespace lantern_test;

namespace {

CCSprite* square(int i)
{
    CCSprite* sprite = CCSprite::create();
    sprite->setTextureRect(CCRect(0, 0, 80, 80));
    // Colours vary with the index so neighbouring items differ in the reference image.
    sprite->setColor(ccc3(static_cast<GLubyte>(40 + 50 * (i % 5)), static_cast<GLubyte>(200 - 30 * (i % 7)),
                          static_cast<GLubyte>(60 + 20 * i)));
    return sprite;
}

class Gallery : public ScrollViewScene
{
protected:
    // A 600 x 200 gallery at (20, 100) with the given number of items.
    GalleryLayer* gallery(int items)
    {
        GalleryLayer* layer = GalleryLayer::create();
        layer->setContentSize(CCSize(600, 200));
        layer->setPosition(CCPoint(20, 100));
        for (int i = 0; i < items; ++i)
        {
            layer->addChild(square(i));
        }
        scene()->addChild(layer);
        return layer;
    }

    static CCNode* item(GalleryLayer* layer, int i)
    {
        return static_cast<CCNode*>(layer->getItems()->objectAtIndex(static_cast<unsigned int>(i)));
    }

    static float offsetX(GalleryLayer* layer) { return layer->getScrollView()->getContentOffset().x; }
};

TEST_F(Gallery, PagesChangeAtWholeStepsFromWhereTheTouchBegan)
{
    GalleryLayer* layer = gallery(5);
    layer->scrollToIdx(2);
    ASSERT_EQ(layer->getShowIdx(), 2);
    ASSERT_FLOAT_EQ(offsetX(layer), -120);

    // Leftward: the next item is current once the offset reaches -180.
    begin(1, 300, 200);
    EXPECT_NEAR(layer->getTouchBeganPoint().x, 300, 1e-3);
    EXPECT_NEAR(layer->getTouchBeganPoint().y, 200, 1e-3);
    // A 59-point drag leaves the offset at -179, still page 2; the next point reaches -180 and
    // page 3.
    move(1, 241, 200);
    EXPECT_EQ(layer->getShowIdx(), 2);
    move(1, 240, 200);
    EXPECT_FLOAT_EQ(offsetX(layer), -180);
    EXPECT_EQ(layer->getShowIdx(), 3);
    cancel(1, 240, 200);

    layer->scrollToIdx(2);
    // Rightward: at exactly -60 the index is still 2; past it, 1.
    begin(1, 300, 200);
    move(1, 360, 200);
    EXPECT_FLOAT_EQ(offsetX(layer), -60);
    EXPECT_EQ(layer->getShowIdx(), 2);
    move(1, 361, 200);
    EXPECT_EQ(layer->getShowIdx(), 1);
    cancel(1, 361, 200);
}

TEST_F(Gallery, LiftingTheFingerSnapsScalesAndFadesByDistance)
{
    GalleryLayer* layer = gallery(9);
    layer->scrollToIdx(4);
    begin(1, 300, 200);
    // A 10-point drag snaps back to page 4 at -240 once the animation runs.
    move(1, 290, 200);
    end(1, 290, 200);
    frames(30);
    EXPECT_EQ(layer->getShowIdx(), 4);
    EXPECT_FLOAT_EQ(offsetX(layer), -240);
    // Items are symmetric about page 4. The centre is at 0.5 and its neighbours at 0.45. Two away
    // gets 0.4 with opacity 255, three away 0.4 with 128, and four away is hidden.
    const float scales[] = {0, 0.4f, 0.4f, 0.45f, 0.5f, 0.45f, 0.4f, 0.4f, 0};
    const int opacities[] = {-1, 128, 255, 255, 255, 255, 255, 128, -1};
    for (int i = 0; i < 9; ++i)
    {
        CCSprite* sprite = static_cast<CCSprite*>(item(layer, i));
        if (opacities[i] < 0)
        {
            EXPECT_FALSE(sprite->isVisible()) << i;
            continue;
        }
        EXPECT_TRUE(sprite->isVisible()) << i;
        EXPECT_NEAR(sprite->getScale(), scales[i], 1e-5) << i;
        EXPECT_EQ(sprite->getOpacity(), opacities[i]) << i;
        // Items up to the current page keep their index as z order; later ones get its negative.
        EXPECT_EQ(sprite->getZOrder(), i <= 4 ? i : -i) << i;
    }
}

TEST_F(Gallery, AFastFlickMovesOneMorePage)
{
    GalleryLayer* layer = gallery(5);
    begin(1, 300, 200);
    move(1, 290, 200);
    EXPECT_EQ(layer->getShowIdx(), 0);
    // The last step, 90 points, is longer than the width.
    end(1, 200, 200);
    EXPECT_EQ(layer->getShowIdx(), 1);
    frames(30);
    // Page 1 settles at -60 after the snap.
    EXPECT_FLOAT_EQ(offsetX(layer), -60);
}

TEST_F(Gallery, ACancelledTouchAnimatesTheScalesButLeavesTheOffset)
{
    GalleryLayer* layer = gallery(5);
    begin(1, 300, 200);
    move(1, 270, 200);
    cancel(1, 270, 200);
    frames(30);
    // Cancel leaves the 30-point drag at -30 without snapping, yet item scales still settle to
    // page 0's values.
    EXPECT_FLOAT_EQ(offsetX(layer), -30);
    EXPECT_EQ(layer->getShowIdx(), 0);
    EXPECT_NEAR(item(layer, 0)->getScale(), 0.5f, 1e-5);
    EXPECT_NEAR(item(layer, 1)->getScale(), 0.45f, 1e-5);
}

TEST_F(Gallery, TouchesOutsideTheViewAreNotTaken)
{
    GalleryLayer* layer = gallery(5);
    // x 10 is left of the gallery's edge at 20, so the whole touch sequence is ignored.
    begin(1, 10, 200);
    move(1, 300, 200);
    end(1, 300, 200);
    EXPECT_FLOAT_EQ(offsetX(layer), 0);
    EXPECT_EQ(layer->getShowIdx(), 0);
}

TEST_F(Gallery, JumpsAndWidthsAreChecked)
{
    GalleryLayer* layer = gallery(5);
    layer->scrollToIdx(2);
    layer->scrollToIdx(1);
    EXPECT_EQ(layer->getShowIdx(), 1);
    EXPECT_FLOAT_EQ(offsetX(layer), -60);
    // Out-of-range jumps clamp to the last page, 4, and the first, 0.
    layer->scrollToIdx(40);
    EXPECT_EQ(layer->getShowIdx(), 4);
    layer->scrollToIdx(-3);
    EXPECT_EQ(layer->getShowIdx(), 0);
    // Zero and negative widths leave the page step at 60, so page 2 is still at -120.
    layer->setWidth(0);
    layer->setWidth(-5);
    layer->scrollToIdx(2);
    EXPECT_FLOAT_EQ(offsetX(layer), -120);
    // Lifting the finger on page 2 of a width whose double is past the int range.
    layer->setWidth(1500000000);
    layer->scrollToIdx(2);
    begin(1, 300, 200);
    end(1, 300, 200);
    frames(30);
    EXPECT_EQ(layer->getShowIdx(), 2);
    // 2 x 1500000000 gives -3e9 as a float offset.
    EXPECT_FLOAT_EQ(offsetX(layer), -3e9f);
    GalleryLayer* empty = gallery(0);
    // A gallery with no items stays on page 0 whatever index is asked for.
    empty->scrollToIdx(3);
    EXPECT_EQ(empty->getShowIdx(), 0);
}

TEST_F(Gallery, TouchesItTakesGoOnToTheLayersBehind)
{
    // The counting layer behind the gallery still sees one began and one ended for a sequence the
    // gallery acted on.
    lantern_test::TouchCountingLayer* back = lantern_test::TouchCountingLayer::addBehind(scene(), 10);
    GalleryLayer* layer = gallery(5);
    begin(1, 300, 200);
    move(1, 240, 200);
    end(1, 240, 200);
    EXPECT_EQ(layer->getShowIdx(), 1);
    EXPECT_EQ(back->began, 1);
    EXPECT_EQ(back->ended, 1);
}

TEST_F(Gallery, DrawsTheItemsAfterATouchSequence)
{
    GalleryLayer* layer = gallery(7);
    begin(1, 400, 200);
    move(1, 350, 200);
    move(1, 250, 200);
    end(1, 240, 200);
    frames(30);
    EXPECT_EQ(layer->getShowIdx(), 2);
    // Draws the scene once more so the pixels read back show the settled items.
    CCDirector::sharedDirector()->drawScene();
    EXPECT_TRUE(matchesReference(readPixels(0, 0, 640, 320), "gallery_after_touches", 2));
}

}
