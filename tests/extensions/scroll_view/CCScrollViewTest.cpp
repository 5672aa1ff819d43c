/*
 * Tests CCScrollView settings that need no touches. They cover the defaults of create(), offset
 * clamping with bounce on and off, and how content size and container scale set the offset limits.
 * They also cover children being placed into the container, node visibility, zoom clamping and its
 * delegate calls, an animated offset driven by the fixture's frames, and script handlers released
 * through a scoped script engine. Each test builds its own view. A ScrollRecorder collects
 * delegate calls in log and is detached before it goes out of scope.
 */
#include <gtest/gtest.h>

#include "GUI/CCScrollView/CCScrollView.h"
#include "ScrollViewFixture.h"
#include "support/CCPointExtension.h"
#include "support/ScopedScriptEngine.h"

using namespace lantern;
using namespace lantern::extension;
using lantern_test::CallLog;
using lantern_test::ScrollRecorder;

namespace {

// Adds nothing to ScrollViewScene; it only groups these tests under their own fixture name.
class ScrollViewSettings : public lantern_test::ScrollViewScene
{
};

TEST_F(ScrollViewSettings, StartsAs200By200OverAnEmptyLayerBouncingAndClippingInBothDirections)
{
    CCScrollView* view = CCScrollView::create();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getViewSize().width, 200);
    EXPECT_EQ(view->getViewSize().height, 200);
    ASSERT_NE(view->getContainer(), nullptr);
    EXPECT_EQ(view->getContainer()->getParent(), view);
    EXPECT_TRUE(view->isBounceable());
    EXPECT_TRUE(view->isClippingToBounds());
    EXPECT_EQ(view->getDirection(), kCCScrollViewDirectionBoth);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1);
    EXPECT_EQ(view->getDelegate(), nullptr);
}

struct OffsetCase
{
    const char* name;
    CCSize content;
    bool bounceable;
    CCPoint requested;
    CCPoint expected;
};

// A 200 x 200 view over 400 x 400 content allows offsets from 200 - 400 = -200 up to 0, so (50,
// -500) clamps to (0, -200). With 100 x 100 content the lower limit is 200 - 100 = 100, above the
// upper limit of 0, and 50 becomes 100.
TEST_F(ScrollViewSettings, AnOffsetIsClampedIntoTheContainerLimitsOnlyWithBounceOff)
{
    const OffsetCase cases[] = {
        {"bounce on: any offset", CCSizeMake(400, 400), true, ccp(50, -500), ccp(50, -500)},
        {"bounce off: inside", CCSizeMake(400, 400), false, ccp(-100, -150), ccp(-100, -150)},
        {"bounce off: past both ends", CCSizeMake(400, 400), false, ccp(50, -500), ccp(0, -200)},
        // Smaller content: the lower limit wins, so it meets the right and top edges.
        {"bounce off: small content", CCSizeMake(100, 100), false, ccp(50, 50), ccp(100, 100)},
    };
    for (const OffsetCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCScrollView* view = CCScrollView::create(CCSizeMake(200, 200));
        view->setContentSize(c.content);
        view->setBounceable(c.bounceable);
        ScrollRecorder recorder;
        view->setDelegate(&recorder);
        view->setContentOffset(c.requested);
        EXPECT_FLOAT_EQ(view->getContentOffset().x, c.expected.x);
        EXPECT_FLOAT_EQ(view->getContentOffset().y, c.expected.y);
        // Exactly one "scroll" arrives for each request, clamped or not.
        EXPECT_EQ(recorder.log, (CallLog{"scroll"}));
        // The recorder is a loop local, so the view stops pointing at it before it is destroyed.
        view->setDelegate(nullptr);
    }
}

// The lower limit is view size minus content size times scale: 200 - 500 = -300 and 100 - 300 =
// -200. At scale 2 it is 200 - 1000 = -800. The upper limit stays 0.
TEST_F(ScrollViewSettings, ContentSizeIsTheContainersAndMovesTheBounceInsets)
{
    CCScrollView* view = CCScrollView::create(CCSizeMake(200, 100));
    view->setContentSize(CCSizeMake(500, 300));
    EXPECT_EQ(view->getContainer()->getContentSize().width, 500);
    EXPECT_EQ(view->getContentSize().height, 300);
    EXPECT_FLOAT_EQ(view->minContainerOffset().x, -300);
    EXPECT_FLOAT_EQ(view->minContainerOffset().y, -200);
    view->getContainer()->setScale(2);
    EXPECT_FLOAT_EQ(view->minContainerOffset().x, -800);
    EXPECT_FLOAT_EQ(view->maxContainerOffset().y, 0);
}

// addChild puts the child into the container with its z order and tag. It resets the anchor to (0,
// 0) and turns ignoreAnchorPointForPosition off. setContainer detaches the old container, keeps
// one child and leaves the new container's position as it was. A null container is ignored.
TEST_F(ScrollViewSettings, ChildrenGoIntoTheContainerAnchoredAtTheirOrigin)
{
    CCScrollView* view = CCScrollView::create(CCSizeMake(200, 200));
    CCNode* child = CCNode::create();
    child->setAnchorPoint(ccp(0.5f, 0.5f));
    child->ignoreAnchorPointForPosition(true);
    child->setTag(7);
    view->addChild(child, 3);
    EXPECT_EQ(child->getParent(), view->getContainer());
    EXPECT_EQ(child->getZOrder(), 3);
    EXPECT_EQ(child->getTag(), 7);
    EXPECT_FLOAT_EQ(child->getAnchorPoint().x, 0);
    EXPECT_FALSE(child->isIgnoreAnchorPointForPosition());

    CCNode* replacement = CCNode::create();
    replacement->setPosition(ccp(5, 6));
    CCNode* old = view->getContainer();
    view->setContainer(replacement);
    EXPECT_EQ(view->getContainer(), replacement);
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(view->getChildren()->count(), 1u);
    EXPECT_FLOAT_EQ(replacement->getPosition().x, 5) << "its position stays";
    view->setContainer(nullptr);
    EXPECT_EQ(view->getContainer(), replacement);
}

// With offset (-300, -300), the view shows the container from 300 to 500 on each axis. A node at
// 350 meets that area, one at 100 does not, and null gives false.
TEST_F(ScrollViewSettings, ANodeIsVisibleWhenItMeetsTheViewedPartOfTheContainer)
{
    CCScrollView* view = CCScrollView::create(CCSizeMake(200, 200));
    view->setContentSize(CCSizeMake(1000, 1000));
    view->setContentOffset(ccp(-300, -300));
    CCNode* inside = CCNode::create();
    inside->setContentSize(CCSizeMake(10, 10));
    inside->setPosition(ccp(350, 350));
    CCNode* outside = CCNode::create();
    outside->setContentSize(CCSizeMake(10, 10));
    outside->setPosition(ccp(100, 100));
    view->addChild(inside);
    view->addChild(outside);
    EXPECT_TRUE(view->isNodeVisible(inside));
    EXPECT_FALSE(view->isNodeVisible(outside));
    EXPECT_FALSE(view->isNodeVisible(nullptr));
}

// A request of 1.5 is clamped back to 1, yet the delegate still gets zoom then scroll. A request
// equal to the current scale calls nothing.
TEST_F(ScrollViewSettings, ZoomWithinDefaultLimitsStaysAtOneButStillNotifies)
{
    CCScrollView* view = CCScrollView::create(CCSizeMake(200, 200));
    ScrollRecorder recorder;
    view->setDelegate(&recorder);
    view->setZoomScale(1.5f);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1);
    EXPECT_EQ(recorder.log, (CallLog{"zoom", "scroll"}));
    recorder.log.clear();
    view->setZoomScale(1.0f);
    EXPECT_TRUE(recorder.log.empty());
    view->setDelegate(nullptr);
}

// The offset changes only once frames run. After 15 frames it sits exactly at -600, with at least
// 9 scroll calls on the way. Further frames add no calls, so the animation has stopped.
TEST_F(ScrollViewSettings, AnAnimatedOffsetMovesIn0Point15SecondsNotifyingEachFrame)
{
    CCScrollView* view = CCScrollView::create(CCSizeMake(200, 200));
    view->setContentSize(CCSizeMake(200, 2000));
    scene()->addChild(view);
    ScrollRecorder recorder;
    view->setDelegate(&recorder);
    view->setContentOffset(ccp(0, -600), true);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 0) << "nothing moves before a frame";
    frames(5);
    EXPECT_LT(view->getContentOffset().y, 0);
    EXPECT_GT(view->getContentOffset().y, -600);
    frames(10);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -600);
    const size_t calls = recorder.log.size();
    EXPECT_GE(calls, 9u);
    frames(10);
    EXPECT_EQ(recorder.log.size(), calls);
    view->setDelegate(nullptr);
}

// The view is made with new rather than create, so the single release() ends it. Replacing 11 with
// 13 releases 11. Unregistering zoom twice releases 12 only once. Ending the view releases the
// remaining 13 and 14 in that order.
TEST_F(ScrollViewSettings, AReplacedRemovedOrLeftHandlerIdIsReleasedThroughTheScriptEngine)
{
    lantern_test::ScopedScriptEngine engine;
    CCScrollView* view = new CCScrollView();
    view->init();
    view->registerScriptHandler(11, kScrollViewScroll);
    view->registerScriptHandler(12, kScrollViewZoom);
    EXPECT_EQ(view->getScriptHandler(kScrollViewScroll), 11);

    view->registerScriptHandler(13, kScrollViewScroll);
    EXPECT_EQ(view->getScriptHandler(kScrollViewScroll), 13);
    EXPECT_EQ(engine.record().removedHandlers, (std::vector<int>{11}));

    view->unregisterScriptHandler(kScrollViewZoom);
    view->unregisterScriptHandler(kScrollViewZoom);
    EXPECT_EQ(view->getScriptHandler(kScrollViewZoom), 0);
    EXPECT_EQ(engine.record().removedHandlers, (std::vector<int>{11, 12}));

    view->registerScriptHandler(14, 12);
    view->release();
    EXPECT_EQ(engine.record().removedHandlers, (std::vector<int>{11, 12, 13, 14}));
}

}
