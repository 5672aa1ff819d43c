/*
 * Drives CCScrollView with touch events from the fixture's begin, move, end and cancel helpers,
 * and advances time with frames. The tests cover the drag threshold, the glide after release,
 * relocation after being pulled past the inset, extra touches, pinch zoom and switching touch off.
 * ProbeScrollView records each ccTouchBegan answer and writes the zoom limits directly.
 * ScrollViewTouches builds the same view for every test. It clears the recorder after setup, so
 * only calls made by the test are counted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GUI/CCScrollView/CCScrollView.h"
#include "ScrollViewFixture.h"
#include "platform/linux/CCDevice.h"
#include "support/CCPointExtension.h"

using namespace lantern;
using namespace lantern::extension;
using lantern_test::CallLog;
using lantern_test::ScrollRecorder;

namespace {

// Records what ccTouchBegan answered, and lets a case open the zoom limits.
class ProbeScrollView : public CCScrollView
{
public:
    // Built with new, initialised and autoreleased so the scene's addChild holds the reference.
    static ProbeScrollView* create(CCSize size)
    {
        ProbeScrollView* view = new ProbeScrollView();
        view->initWithViewSize(size);
        view->autorelease();
        return view;
    }
    // Appends every answer in order, so tests can compare the whole sequence of claims.
    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override
    {
        const bool claimed = CCScrollView::ccTouchBegan(touch, event);
        claims.push_back(claimed);
        return claimed;
    }
    // Writes the inherited limits directly, with no check that min is below max.
    void setZoomLimits(float minScale, float maxScale)
    {
        m_fMinScale = minScale;
        m_fMaxScale = maxScale;
    }

    std::vector<bool> claims;
};

// A 200 x 200 view at (100, 100) over 200 x 2000 content scrolled to (0, -1000).
class ScrollViewTouches : public lantern_test::ScrollViewScene
{
protected:
    // The view covers world points 100 to 300 on both axes. An offset of -1000 lies between the
    // lower limit 200 - 2000 = -1800 and 0, leaving room to move either way. The delegate is set
    // before the log is cleared, so calls made during setup are dropped.
    void SetUp() override
    {
        ScrollViewScene::SetUp();
        m_view = ProbeScrollView::create(CCSizeMake(200, 200));
        m_view->setPosition(ccp(100, 100));
        m_view->setContentSize(CCSizeMake(200, 2000));
        m_view->setContentOffset(ccp(0, -1000));
        m_view->setDelegate(&m_recorder);
        scene()->addChild(m_view);
        m_recorder.log.clear();
        m_recorder.offsets.clear();
    }

    // Drags from (200, 150): a 10-point step that starts the drag, then a step of `last`.
    void dragUp(float last)
    {
        // The 10-point step passes the 7.13-point threshold but moves nothing; only the second
        // step moves the content. For example, last = 20 takes the offset from -1000 to -980.
        begin(1, 200, 150);
        move(1, 200, 160);
        move(1, 200, 160 + last);
        end(1, 200, 160 + last);
    }

    ProbeScrollView* m_view = nullptr;
    ScrollRecorder m_recorder;
};

// The three vectors are parallel, with one entry for each move.
struct ThresholdCase
{
    const char* name;
    CCScrollViewDirection direction;
    std::vector<CCPoint> moves;     // touch positions relative to the start
    std::vector<CCPoint> offsets;   // content offset change after each move
    std::vector<bool> touchMoved;   // isTouchMoved after each move
};

// In "both", (0, 7) stays under 7.13, (0, 8) crosses without moving, and (0, 13) then moves 5. (5,
// 5) has length 7.07 and stays under, while (6, 6) has length 8.49. Vertical and horizontal
// measure one axis and move only that one: in the vertical case, (16, 18) moves y by 18 - 8 = 10
// and ignores x.
TEST_F(ScrollViewTouches, ADragMovesOnlyPastSevenSixteenthsOfAnInchAndTheCrossingStepMovesNothing)
{
    ASSERT_EQ(CCDevice::getDPI(), 163);
    // 7/160 inch at 163 dpi and scale 1 is 7.13 points.
    const ThresholdCase cases[] = {
        {"both", kCCScrollViewDirectionBoth,
         {ccp(0, 7), ccp(0, 8), ccp(0, 13), ccp(3, 17)},
         {ccp(0, 0), ccp(0, 0), ccp(0, 5), ccp(3, 9)},
         {false, true, true, true}},
        {"both measures the length", kCCScrollViewDirectionBoth,
         {ccp(5, 5), ccp(6, 6)},
         {ccp(0, 0), ccp(0, 0)},
         {false, true}},
        {"vertical measures y and moves y", kCCScrollViewDirectionVertical,
         {ccp(6, 6), ccp(6, 8), ccp(16, 18)},
         {ccp(0, 0), ccp(0, 0), ccp(0, 10)},
         {false, true, true}},
        {"horizontal measures x and moves x", kCCScrollViewDirectionHorizontal,
         {ccp(0, 30), ccp(8, 30), ccp(12, 40)},
         {ccp(0, 0), ccp(0, 0), ccp(4, 0)},
         {false, true, true}},
    };
    for (const ThresholdCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_view->setDirection(c.direction);
        // Reset before each case, so every case starts from the same offset.
        m_view->setContentOffset(ccp(0, -1000));
        const CCPoint start = m_view->getContentOffset();
        begin(1, 200, 200);
        for (size_t i = 0; i < c.moves.size(); ++i)
        {
            move(1, 200 + c.moves[i].x, 200 + c.moves[i].y);
            const CCPoint offset = m_view->getContentOffset();
            EXPECT_FLOAT_EQ(offset.x - start.x, c.offsets[i].x) << "move " << i;
            EXPECT_FLOAT_EQ(offset.y - start.y, c.offsets[i].y) << "move " << i;
            EXPECT_EQ(m_view->isTouchMoved(), c.touchMoved[i]) << "move " << i;
        }
        // Cancelling clears the drag state for the next case.
        cancel(1, 200, 200);
        EXPECT_FALSE(m_view->isDragging());
        EXPECT_FALSE(m_view->isTouchMoved());
    }
}

TEST_F(ScrollViewTouches, ReleasedWithALastStepOf20PointsItGlides59FramesAnd380Point6Points)
{
    dragUp(20);
    ASSERT_FLOAT_EQ(m_view->getContentOffset().y, -980);
    m_recorder.offsets.clear();

    // The 59 steps sum to 20 x (1 - 0.95^59) / 0.05, about 380.6. The 60th step would be about
    // 0.97 and is not applied. 120 frames leave ample room past the end.
    frames(120);

    // One scroll per frame, each step 0.95 of the one before, until a step is 1 point or less.
    ASSERT_EQ(m_recorder.offsets.size(), 59u);
    float previous = -980;
    float expectedStep = 20;
    for (size_t i = 0; i < m_recorder.offsets.size(); ++i)
    {
        EXPECT_NEAR(m_recorder.offsets[i].y - previous, expectedStep, 1e-3) << "frame " << i + 1;
        EXPECT_FLOAT_EQ(m_recorder.offsets[i].x, 0) << "frame " << i + 1;
        previous = m_recorder.offsets[i].y;
        expectedStep *= 0.95f;
    }
    EXPECT_NEAR(m_view->getContentOffset().y - -980, 380.6, 0.05);
}

TEST_F(ScrollViewTouches, PulledPastItsInsetItStopsAndRelocatesInsideTheLimitsIn0Point15Seconds)
{
    m_view->setContentOffset(ccp(0, 0));
    dragUp(60);
    ASSERT_FLOAT_EQ(m_view->getContentOffset().y, 60);
    m_recorder.offsets.clear();

    // A new timer's first frame only starts its clock. The first step lands beyond the
    // 40-point inset and starts a 0.15 s move back to 0, whose clock also starts a frame on.
    frames(2);
    // The first frame only starts the timer; the second applies a 60-point step from 60, landing
    // at 120.
    ASSERT_EQ(m_recorder.offsets.size(), 1u);
    EXPECT_FLOAT_EQ(m_recorder.offsets[0].y, 120);
    // One frame starts the move's clock, and 8 more bring it to 8/60, about 0.133 s, still short
    // of 0.15 s.
    frames(1 + 8);
    EXPECT_GT(m_view->getContentOffset().y, 0.0f) << "0.133 s in";
    frames(2);
    EXPECT_FLOAT_EQ(m_view->getContentOffset().y, 0.0f);
    EXPECT_FLOAT_EQ(m_view->getContentOffset().x, 0.0f);
    const size_t settled = m_recorder.offsets.size();
    frames(30);
    EXPECT_EQ(m_recorder.offsets.size(), settled) << "the animated scroll ended";
}

TEST_F(ScrollViewTouches, WithBounceOffAVerticalViewDoesNotGlide)
{
    m_view->setBounceable(false);
    m_view->setDirection(kCCScrollViewDirectionVertical);
    dragUp(20);
    ASSERT_FLOAT_EQ(m_view->getContentOffset().y, -980);
    m_recorder.offsets.clear();

    frames(60);

    // x sits on its limit, so the first step ends the deceleration.
    ASSERT_EQ(m_recorder.offsets.size(), 1u);
    // With content as wide as the view, x has both limits at 0.
    EXPECT_FLOAT_EQ(m_view->getContentOffset().y, -960);
}

TEST_F(ScrollViewTouches, AThirdTouchIsHeldButInertAndAFourthIsRefused)
{
    begin(1, 150, 150);
    begin(2, 250, 250);
    begin(3, 200, 200);
    begin(4, 210, 210);
    EXPECT_EQ(m_view->claims, (std::vector<bool>{true, true, true, false}));

    m_recorder.log.clear();
    // With three touches held, neither touch 3 moving nor touches 1 and 2 spreading apart calls
    // the delegate or changes the offset or scale.
    move(3, 260, 290);
    move(1, 120, 110);
    move(2, 290, 290);
    EXPECT_TRUE(m_recorder.log.empty());
    EXPECT_FLOAT_EQ(m_view->getContentOffset().y, -1000);
    EXPECT_FLOAT_EQ(m_view->getZoomScale(), 1);

    end(3, 260, 290);
    end(2, 290, 290);
    end(1, 120, 110);
    EXPECT_FALSE(m_view->isDragging());
}

TEST_F(ScrollViewTouches, TouchesOutsideTheViewOrAfterADragPassedItsThresholdAreNotClaimed)
{
    // (50, 200) lies left of the view, and (200, 320) lies above it.
    begin(1, 50, 200);
    begin(2, 200, 320);
    EXPECT_EQ(m_view->claims, (std::vector<bool>{false, false}));
    cancel(1, 50, 200);
    cancel(2, 200, 320);

    m_view->claims.clear();
    begin(1, 200, 150);
    move(1, 200, 170);
    ASSERT_TRUE(m_view->isTouchMoved());
    // Touch 1 has passed the threshold, so a second touch is refused.
    begin(2, 150, 150);
    EXPECT_EQ(m_view->claims, (std::vector<bool>{true, false}));
}

// Touch 2 starts 100 points from touch 1; a second touch ends the drag.
TEST_F(ScrollViewTouches, TwoFingersPinchZoomAroundTheirMidPointInsideTheZoomLimits)
{
    m_view->setZoomLimits(0.5f, 2.0f);
    begin(1, 150, 200);
    begin(2, 250, 200);
    EXPECT_FALSE(m_view->isDragging());
    m_recorder.log.clear();

    // A spread of 200 from a start of 100 gives scale 2. The container point (0, 1000) then sits
    // at 2000, so the offset becomes -2000.
    move(2, 350, 200);

    EXPECT_FLOAT_EQ(m_view->getZoomScale(), 2);
    EXPECT_EQ(m_recorder.log, (CallLog{"zoom", "scroll"}));
    // The mid-point (100, 100) of the view's own space is taken as a world point: the
    // container point under it, (0, 1000), stays there.
    EXPECT_FLOAT_EQ(m_view->getContentOffset().x, 0);
    EXPECT_FLOAT_EQ(m_view->getContentOffset().y, -2000);

    // 500 / 100 = 5 is held at 2, and 30 / 100 = 0.3 is held at 0.5.
    move(2, 650, 200);
    EXPECT_FLOAT_EQ(m_view->getZoomScale(), 2) << "clamped to the upper limit";
    move(2, 180, 200);
    EXPECT_FLOAT_EQ(m_view->getZoomScale(), 0.5f) << "clamped to the lower limit";
}

TEST_F(ScrollViewTouches, APinchBegunAtOnePointLeavesTheScaleAsItWas)
{
    m_view->setZoomLimits(0.5f, 2.0f);
    begin(1, 200, 200);
    begin(2, 200, 200);
    m_recorder.log.clear();

    // From a starting distance of 0, reaching a 180-point spread changes neither the scale nor the
    // delegate log.
    move(2, 300, 200);
    move(1, 120, 200);

    EXPECT_FLOAT_EQ(m_view->getZoomScale(), 1);
    EXPECT_TRUE(m_recorder.log.empty());
}

TEST_F(ScrollViewTouches, SwitchingTouchOffEndsTheDragAndDropsTheTouches)
{
    begin(1, 200, 150);
    move(1, 200, 170);
    ASSERT_TRUE(m_view->isDragging());
    // Switching off ends the drag even though touch 1 never ended.
    m_view->setTouchEnabled(false);
    EXPECT_FALSE(m_view->isDragging());
    EXPECT_FALSE(m_view->isTouchMoved());

    // Touching again starts afresh: one touch, a new drag.
    m_view->setTouchEnabled(true);
    m_view->claims.clear();
    // The earlier touch is no longer counted, so one new touch is claimed and starts a drag at
    // once.
    begin(2, 200, 150);
    EXPECT_EQ(m_view->claims, (std::vector<bool>{true}));
    EXPECT_TRUE(m_view->isDragging());
}

}
