/*
 * Tests the transitions that draw snapshots of their scenes, such as progress timers and the
 * cross-fade. Scenes are logging scenes given colour layers. `install` replaces the running scene
 * and ticks once, and later ticks advance the clock. Frames are read back from the headless view
 * and compared per pixel through `rgbIs`. One test covers the immediate hand-over when there is no
 * timer or no snapshot; two others sample pixels part-way through.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "CCDirector.h"
#include "DirectorTestSupport.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "layers_scenes_transitions_nodes/CCTransitionCrossFade.h"
#include "layers_scenes_transitions_nodes/CCTransitionProgress.h"
#include "layers_scenes_transitions_nodes/CCTransitionProgressInOut.h"
#include "layers_scenes_transitions_nodes/CCTransitionProgressRadialCW.h"
#include "misc_nodes/CCProgressTimer.h"
#include "platform/linux/CCEGLView.h"
#include "support/GLPixels.h"

using namespace lantern;
using lantern_test::CallLog;
using lantern_test::LoggingScene;
using lantern_test::RGBAImage;

namespace {

// Tag under which the test expects to find the progress timer among the transition's children.
const int kTimerTag = 0xC001;

// The transitions that draw snapshots of the scenes: what they show, and how they end when
// they can have no snapshot or no timer.
class SnapshotTransition : public lantern_test::DirectorFrameTest
{
protected:
    const double kFrame = 1.0 / 60;

    // The colour layer is added after creation, so it is the scene's first child.
    static CCScene* colouredScene(const std::string& name, CallLog* log, const ccColor4B& colour)
    {
        CCScene* scene = LoggingScene::create(name, log);
        scene->addChild(CCLayerColor::create(colour));
        return scene;
    }

    // One tick applies the replacement, so after `install` the transition is the running scene.
    void install(CCTransitionScene* transition)
    {
        director()->replaceScene(transition);
        tick(kFrame);
    }
};

// Allows ±2 per colour channel and ignores alpha; for example (1, 158, 2) counts as (0, 160, 0).
bool rgbIs(const uint8_t* p, int r, int g, int b)
{
    return std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2;
}

TEST_F(SnapshotTransition, WithoutASnapshotOrATimerTheyHandOverAtOnce)
{
    struct Case
    {
        const char* name;
        CCTransitionScene* (*make)(CCScene* in);
        // When set, the window is widened after "A" runs but before the transition is made, to
        // 100000 by 100 points.
        bool hugeWindow;
    };
    const Case cases[] = {
        {"plain progress has no timer", [](CCScene* in) -> CCTransitionScene* { return CCTransitionProgress::create(5, in); },
         false},
        {"progress in a window no texture can hold",
         [](CCScene* in) -> CCTransitionScene* { return CCTransitionProgressRadialCW::create(5, in); }, true},
        {"cross-fade in a window no texture can hold",
         [](CCScene* in) -> CCTransitionScene* { return CCTransitionCrossFade::create(5, in); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        runFirst("A");
        CCScene* in = LoggingScene::create("B", &m_log);
        if (c.hugeWindow)
        {
            director()->setWinSizeInPoints(CCSize(100000, 100));
        }
        // Two more ticks follow: the hand-over is scheduled at one update and runs at the next,
        // long before a 5-second transition would end.
        install(c.make(in));
        tick(kFrame);
        tick(kFrame);

        EXPECT_EQ(director()->getRunningScene(), in);
        EXPECT_TRUE(in->isRunning());
        // Resets the director and log so the next case runs its own "A".
        director()->purgeDirector();
        director()->setOpenGLView(CCEGLView::sharedOpenGLView());
        m_log.clear();
    }
}

// The blue layer is added to the running "A" before the snapshot is taken at install, so the
// snapshot shows blue.
TEST_F(SnapshotTransition, ProgressShowsTheOutSnapshotOverTheRealInScene)
{
    LoggingScene* out = runFirst("A");
    out->addChild(CCLayerColor::create(ccc4(0, 0, 255, 255)));
    CCScene* in = colouredScene("B", &m_log, ccc4(0, 160, 0, 255));
    CCTransitionScene* transition = CCTransitionProgressRadialCW::create(1.0f, in);
    install(transition);

    EXPECT_FALSE(out->isVisible()) << "only its snapshot is seen";
    EXPECT_TRUE(in->isVisible());
    // Later changes to the photographed scene do not show.
    static_cast<CCLayerColor*>(out->getChildren()->objectAtIndex(0))->setColor(ccc3(255, 0, 0));
    // 15 frames of 1/60 s is 0.25 of the one-second sweep.
    for (int i = 0; i < 15; ++i)
    {
        tick(kFrame);
    }
    const RGBAImage frame = lantern_test::readFrame();
    // A quarter swept clockwise from the top: the top-right quarter shows the in scene.
    EXPECT_TRUE(rgbIs(frame.at(480, 240), 0, 160, 0)) << "top right";
    EXPECT_TRUE(rgbIs(frame.at(160, 240), 0, 0, 255)) << "top left";
    EXPECT_TRUE(rgbIs(frame.at(480, 720), 0, 0, 255)) << "bottom right";

    // Retained so that, after the transition is gone, the test can still check that the timer has
    // left its parent.
    CCProgressTimer* timer = dynamic_cast<CCProgressTimer*>(transition->getChildByTag(kTimerTag));
    ASSERT_NE(timer, nullptr);
    timer->retain();
    // 60 more frames bring the total to 75, past the one-second end and the two hand-over updates.
    for (int i = 0; i < 60; ++i)
    {
        tick(kFrame);
    }
    EXPECT_EQ(director()->getRunningScene(), in);
    EXPECT_EQ(timer->getParent(), nullptr);
    timer->release();
}

// At 31 frames, about half time, the in scene's snapshot covers the centre while the corner still
// shows the live blue out scene.
TEST_F(SnapshotTransition, InOutFillsTheInSnapshotOverTheOutScene)
{
    LoggingScene* out = runFirst("A");
    out->addChild(CCLayerColor::create(ccc4(0, 0, 255, 255)));
    CCScene* in = colouredScene("B", &m_log, ccc4(0, 160, 0, 255));
    install(CCTransitionProgressInOut::create(1.0f, in));

    EXPECT_TRUE(out->isVisible());
    for (int i = 0; i < 31; ++i)
    {
        tick(kFrame);
    }
    const RGBAImage frame = lantern_test::readFrame();
    EXPECT_TRUE(rgbIs(frame.at(320, 480), 0, 160, 0)) << "centre";
    EXPECT_TRUE(rgbIs(frame.at(10, 10), 0, 0, 255)) << "corner";
}

}
