/*
 * Checks the path from the Linux EGL view's handleTouches calls to the director's touch
 * dispatcher. A delegate registered there should see every phase, with touches numbered by slot,
 * and the view location converted into GL coordinates. A second case shows that switching off the
 * dispatcher's events also silences the view's touches. TearDown purges the shared director so
 * each case starts from a new one.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CCDirector.h"
#include "TouchDelegateRecorder.h"
#include "platform/linux/CCEGLView.h"
#include "support/HeadlessGL.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace lantern;
using lantern_test::CallLog;

namespace {

// Keeps where its touches were, in view and in GL coordinates.
class PlaceRecorder : public lantern_test::TouchRecorder
{
public:
    using TouchRecorder::TouchRecorder;
    // One entry per ccTouchBegan call, in arrival order, matching the entries in inGL.
    std::vector<CCPoint> inView;
    std::vector<CCPoint> inGL;

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override
    {
        inView.push_back(touch->getLocationInView());
        inGL.push_back(touch->getLocation());
        return TouchRecorder::ccTouchBegan(touch, event);
    }
};

class GLViewTouchRoute : public lantern_test::GLTest
{
protected:
    void TearDown() override { CCDirector::sharedDirector()->purgeDirector(); }
};

TEST_F(GLViewTouchRoute, TheBoundViewsTouchesReachTheDirectorsDispatcher)
{
    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(CCEGLView::sharedOpenGLView());
    director->setProjection(kCCDirectorProjection2D);
    CallLog log;
    PlaceRecorder* recorder = new PlaceRecorder("A", &log);
    // Claiming every touch lets it get touch 42 without listing the id.
    recorder->claimsAll = true;
    director->getTouchDispatcher()->addTargetedDelegate(recorder, 0, true);
    // After this release, the dispatcher's registration is what keeps the recorder alive.
    recorder->release();

    int id = 42;
    float x = 100;
    float y = 200;
    // Each call passes a count of 1 with one-element arrays of ids, x and y.
    CCEGLView::sharedOpenGLView()->handleTouchesBegin(1, &id, &x, &y);
    x = 110;
    CCEGLView::sharedOpenGLView()->handleTouchesMove(1, &id, &x, &y);
    CCEGLView::sharedOpenGLView()->handleTouchesEnd(1, &id, &x, &y);

    // The view numbers touches by slot, from 0.
    EXPECT_EQ(log, (CallLog{"A began 0", "A moved 0", "A ended 0"}));
    ASSERT_EQ(recorder->inView.size(), 1u);
    EXPECT_TRUE(recorder->inView[0].equals(CCPoint(100, 200)));
    EXPECT_NEAR(recorder->inGL[0].x, 100, 0.01f);
    // x is expected to pass through unchanged, while view y 200 is expected as GL y 760, so the
    // two y axes run opposite ways.
    EXPECT_NEAR(recorder->inGL[0].y, 760, 0.01f);
}

TEST_F(GLViewTouchRoute, DispatchSwitchedOffStopsTheViewsTouches)
{
    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(CCEGLView::sharedOpenGLView());
    CallLog log;
    lantern_test::TouchRecorder* recorder = new lantern_test::TouchRecorder("S", &log);
    director->getTouchDispatcher()->addStandardDelegate(recorder, 0);
    recorder->release();
    // Dispatch is switched off before any touch, so neither the begin nor the cancel may reach S.
    director->getTouchDispatcher()->setDispatchEvents(false);

    int id = 7;
    float x = 5;
    float y = 5;
    CCEGLView::sharedOpenGLView()->handleTouchesBegin(1, &id, &x, &y);
    CCEGLView::sharedOpenGLView()->handleTouchesCancel(1, &id, &x, &y);

    EXPECT_TRUE(log.empty());
}

}
