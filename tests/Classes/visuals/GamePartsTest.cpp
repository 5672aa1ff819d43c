// The game's nodes keep their parts: a script may take a gallery's view, a background's tiles
// or a guide's clipper out of the node, or let a slider go, and the node still answers.
#include <gtest/gtest.h>

#include <vector>

#include "BackgroudLayer.h"
#include "GalleryLayer.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "ScrollViewSliderDelegate.h"
#include "UserGuideLayer.h"
#include "cocoa/CCPoolManager.h"
#include "misc_nodes/CCClippingNode.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "support/EffectsTestFixture.h"

using namespace lantern;
using namespace lantern::extension;

namespace {

class GameParts : public lantern_test::EffectsTest
{
protected:
    // Takes the part out of its node and ends the frame, so nothing else holds it.
    static void takeOut(CCNode* part)
    {
        part->removeFromParentAndCleanup(true);
        CCPoolManager::sharedPoolManager()->pop();
    }
};

TEST_F(GameParts, AGalleryKeepsItsViewOutOfTheScene)
{
    GalleryLayer* gallery = GalleryLayer::create();
    gallery->retain();
    CCScrollView* view = gallery->getScrollView();
    takeOut(view);
    EXPECT_EQ(gallery->getScrollView(), view);
    gallery->addChild(CCNode::create(), 0, 1);
    gallery->setContentSize(CCSize(100, 100));
    gallery->updateScrollView();
    gallery->scrollToIdx(0);
    drawNode(gallery);
    gallery->release();
}

TEST_F(GameParts, ABackgroundKeepsItsTilesOutOfTheScene)
{
    writePngFile("tile.png", 8, 8, std::vector<uint8_t>(8 * 8 * 4, 200));
    BackgroudLayer* layer = BackgroudLayer::create("tile.png", 32, 32);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getTiles(), nullptr);
    layer->retain();
    takeOut(layer->getTiles());
    drawNode(layer);
    layer->release();
}

TEST_F(GameParts, AGuideKeepsItsClipperAndStencilOutOfTheScene)
{
    UserGuideLayer* guide = UserGuideLayer::create(200, 64, 64);
    guide->retain();
    CCClippingNode* clipper = dynamic_cast<CCClippingNode*>(guide->getChildren()->lastObject());
    ASSERT_NE(clipper, nullptr);
    clipper->setStencil(CCNode::create());
    takeOut(clipper);
    guide->addChipRect(CCRect(1, 2, 3, 4));
    guide->clearChip();
    drawNode(guide);
    guide->release();
}

// The slider is the delegate's parent: once the slider goes, the delegate has none.
TEST_F(GameParts, ASliderDelegateOutlivingItsSliderMovesNothing)
{
    CCNode* slider = CCNode::create();
    slider->addChild(CCScale9Sprite::create(), 0, 1);
    slider->addChild(CCScale9Sprite::create(), 0, 2);
    ScrollViewSliderDelegate* delegate = ScrollViewSliderDelegate::create();
    delegate->retain();
    delegate->SetSliderNode(slider);
    CCScrollView* view = CCScrollView::create();
    view->retain();
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(delegate->getSliderNode(), nullptr);
    delegate->scrollViewDidScroll(view);
    view->release();
    delegate->release();
}

}
