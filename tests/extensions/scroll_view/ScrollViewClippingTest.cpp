#include <gtest/gtest.h>

#include "CCDirector.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "ScrollViewFixture.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "support/CCPointExtension.h"
#include "support/GLPixels.h"

using namespace lantern;
using namespace lantern::extension;
using lantern_test::RGBAImage;

namespace {

class ScrollViewClipping : public lantern_test::ScrollViewScene
{
protected:
    RGBAImage draw()
    {
        CCDirector::sharedDirector()->drawScene();
        return lantern_test::readFrame();
    }

    // The pixel at GL point (x, y) of the frame, whose rows run top first.
    static const uint8_t* at(const RGBAImage& frame, int x, int y) { return frame.at(x, frame.height - 1 - y); }

    static CCLayerColor* patch(const ccColor4B& color, float width, float height, float x, float y)
    {
        CCLayerColor* layer = CCLayerColor::create(color, width, height);
        layer->setPosition(ccp(x, y));
        return layer;
    }

    static CCScrollView* view(float width, float height, const ccColor4B& fill)
    {
        CCScrollView* v = CCScrollView::create(CCSizeMake(width, height));
        v->setContentSize(CCSizeMake(600, 600));
        v->addChild(patch(fill, 600, 600, 0, 0), -1);
        return v;
    }
};

::testing::AssertionResult colorIs(const uint8_t* p, int r, int g, int b)
{
    if (p[0] == r && p[1] == g && p[2] == b)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2])
                                         << ") is not (" << r << ", " << g << ", " << b << ")";
}

// An outer red view at (100, 100), 300 x 300. In its container: a blue view meeting it in
// (250..400, 250..400), a yellow view beside it that it does not meet at all (whose content
// lies over the outer view), and a green
// patch drawn after both at the outer view's corner. After the outer view, a white patch
// outside every view.
TEST_F(ScrollViewClipping, NestedViewsDrawInTheIntersectionAndRestoreTheOuterScissor)
{
    CCScrollView* outer = view(300, 300, ccc4(255, 0, 0, 255));
    outer->setPosition(ccp(100, 100));
    CCScrollView* inner = view(300, 300, ccc4(0, 0, 255, 255));
    inner->setPosition(ccp(150, 150));
    outer->addChild(inner);
    // Its content reaches back over the outer view; its own rectangle does not.
    CCScrollView* apart = view(100, 100, ccc4(255, 255, 0, 255));
    apart->setPosition(ccp(320, 0));
    apart->setContentOffset(ccp(-400, 0));
    outer->addChild(apart);
    outer->addChild(patch(ccc4(0, 255, 0, 255), 50, 50, 0, 0), 5);
    scene()->addChild(outer);
    scene()->addChild(patch(ccc4(255, 255, 255, 255), 50, 50, 500, 700));

    const RGBAImage frame = draw();

    EXPECT_TRUE(colorIs(at(frame, 120, 120), 0, 255, 0)) << "green after the inner views";
    EXPECT_TRUE(colorIs(at(frame, 200, 200), 255, 0, 0));
    EXPECT_TRUE(colorIs(at(frame, 260, 260), 0, 0, 255));
    EXPECT_TRUE(colorIs(at(frame, 399, 399), 0, 0, 255));
    EXPECT_TRUE(colorIs(at(frame, 401, 300), 0, 0, 0)) << "the inner view reaches no further";
    EXPECT_TRUE(colorIs(at(frame, 300, 420), 0, 0, 0));
    EXPECT_TRUE(colorIs(at(frame, 450, 150), 0, 0, 0)) << "the yellow view draws nothing";
    EXPECT_TRUE(colorIs(at(frame, 520, 720), 255, 255, 255)) << "no scissor after the outer view";
    EXPECT_TRUE(lantern_test::matchesReference(frame, "scroll_view_nested_clipping", 0));
}

TEST_F(ScrollViewClipping, AViewWithoutClippingDrawsAllItsContent)
{
    CCScrollView* open = view(100, 100, ccc4(0, 0, 255, 255));
    open->setClippingToBounds(false);
    open->setPosition(ccp(100, 100));
    scene()->addChild(open);

    const RGBAImage frame = draw();

    EXPECT_TRUE(colorIs(at(frame, 150, 150), 0, 0, 255));
    EXPECT_TRUE(colorIs(at(frame, 639, 650), 0, 0, 255));
    EXPECT_TRUE(colorIs(at(frame, 450, 699), 0, 0, 255));
}

TEST_F(ScrollViewClipping, AScaledOrMirroredParentScalesTheViewRectangle)
{
    CCScrollView* v = CCScrollView::create(CCSizeMake(100, 50));
    CCNode* parent = CCNode::create();
    parent->setScaleX(-2);
    parent->setPosition(ccp(400, 100));
    parent->addChild(v);
    scene()->addChild(parent);

    const CCRect rect = v->getViewRect();

    EXPECT_FLOAT_EQ(rect.origin.x, 200);
    EXPECT_FLOAT_EQ(rect.origin.y, 100);
    EXPECT_FLOAT_EQ(rect.size.width, 200);
    EXPECT_FLOAT_EQ(rect.size.height, 50);
}

}
