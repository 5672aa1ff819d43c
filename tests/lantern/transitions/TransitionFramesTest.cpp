/*
 * Steps each transition between two fixed coloured scenes on the headless view and checks the
 * read-back frames against named reference images. `start` runs the out scene, installs the
 * transition and resets the frame count. `frameAt` then moves forward to each requested fraction
 * of the duration. After the last fraction, every case runs to the end and must show the in scene,
 * matching one reference shared by all cases. `restart` clears the director between cases. A
 * second test checks the colour fade at its midpoint.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CCDirector.h"
#include "DirectorTestSupport.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "layers_scenes_transitions_nodes/CCTransitionCrossFade.h"
#include "layers_scenes_transitions_nodes/CCTransitionFade.h"
#include "layers_scenes_transitions_nodes/CCTransitionFadeBL.h"
#include "layers_scenes_transitions_nodes/CCTransitionFadeDown.h"
#include "layers_scenes_transitions_nodes/CCTransitionFadeTR.h"
#include "layers_scenes_transitions_nodes/CCTransitionFadeUp.h"
#include "layers_scenes_transitions_nodes/CCTransitionFlipAngular.h"
#include "layers_scenes_transitions_nodes/CCTransitionFlipX.h"
#include "layers_scenes_transitions_nodes/CCTransitionFlipY.h"
#include "layers_scenes_transitions_nodes/CCTransitionJumpZoom.h"
#include "layers_scenes_transitions_nodes/CCTransitionMoveInB.h"
#include "layers_scenes_transitions_nodes/CCTransitionMoveInL.h"
#include "layers_scenes_transitions_nodes/CCTransitionMoveInR.h"
#include "layers_scenes_transitions_nodes/CCTransitionMoveInT.h"
#include "layers_scenes_transitions_nodes/CCTransitionPageTurn.h"
#include "layers_scenes_transitions_nodes/CCTransitionProgressHorizontal.h"
#include "layers_scenes_transitions_nodes/CCTransitionProgressInOut.h"
#include "layers_scenes_transitions_nodes/CCTransitionProgressOutIn.h"
#include "layers_scenes_transitions_nodes/CCTransitionProgressRadialCCW.h"
#include "layers_scenes_transitions_nodes/CCTransitionProgressRadialCW.h"
#include "layers_scenes_transitions_nodes/CCTransitionProgressVertical.h"
#include "layers_scenes_transitions_nodes/CCTransitionRotoZoom.h"
#include "layers_scenes_transitions_nodes/CCTransitionShrinkGrow.h"
#include "layers_scenes_transitions_nodes/CCTransitionSlideInB.h"
#include "layers_scenes_transitions_nodes/CCTransitionSlideInL.h"
#include "layers_scenes_transitions_nodes/CCTransitionSlideInR.h"
#include "layers_scenes_transitions_nodes/CCTransitionSlideInT.h"
#include "layers_scenes_transitions_nodes/CCTransitionSplitCols.h"
#include "layers_scenes_transitions_nodes/CCTransitionSplitRows.h"
#include "layers_scenes_transitions_nodes/CCTransitionTurnOffTiles.h"
#include "layers_scenes_transitions_nodes/CCTransitionZoomFlipAngular.h"
#include "layers_scenes_transitions_nodes/CCTransitionZoomFlipX.h"
#include "layers_scenes_transitions_nodes/CCTransitionZoomFlipY.h"
#include "platform/linux/CCEGLView.h"
#include "support/GLPixels.h"

using namespace lantern;
using lantern_test::RGBAImage;

namespace {

// Every transition here lasts one second, so fractions of it map directly to frame counts at 60
// frames a second.
const float kDuration = 1.0f;
const int kFramesPerSecond = 60;

// Builds the transition from the in scene, so that constructors with extra arguments fit one case
// table.
typedef std::function<CCTransitionScene*(CCScene*)> MakeTransition;

// Frames of each transition between two scenes on the headless view, at fixed frame times:
// the out scene is blue with a yellow square at its bottom left, the in scene green with a
// magenta square at its top right, so that moves, turns and flips show.
class TransitionFrames : public lantern_test::DirectorFrameTest
{
protected:
    // The background layer is added before the square, so the square draws over it.
    static CCScene* makeScene(const ccColor4B& background, const ccColor4B& mark, const CCPoint& markAt)
    {
        CCScene* scene = CCScene::create();
        scene->addChild(CCLayerColor::create(background));
        CCLayerColor* square = CCLayerColor::create(mark, 160, 160);
        square->setPosition(markAt);
        scene->addChild(square);
        return scene;
    }
    static CCScene* outScene() { return makeScene(ccc4(0, 0, 255, 255), ccc4(255, 255, 0, 255), CCPoint(40, 40)); }
    static CCScene* inScene() { return makeScene(ccc4(0, 160, 0, 255), ccc4(255, 0, 255, 255), CCPoint(440, 760)); }

    // One frame of fixed length, so frame counts and transition time stay in step.
    void frame() { tick(1.0 / kFramesPerSecond); }

    // Installs the transition over the running out scene; the next frame steps its actions
    // from time 0.
    CCTransitionScene* start(const MakeTransition& make)
    {
        // The out scene must already be running before the transition is created and installed
        // over it.
        director()->runWithScene(outScene());
        frame();
        CCTransitionScene* transition = make(inScene());
        director()->replaceScene(transition);
        frame();
        // The count starts after the installing frame; the next frame steps the actions at time 0.
        m_framesRun = 0;
        return transition;
    }

    // Runs frames until the transition's actions have run the fraction of its duration.
    RGBAImage frameAt(float fraction)
    {
        // The frame that steps time 0 is counted, hence the +1. For example, 0.25 gives lround(15)
        // + 1 = 16 frames, 0.5 gives 31, and 1.0 gives 61.
        const int target = static_cast<int>(std::lround(fraction * kDuration * kFramesPerSecond)) + 1;
        // Frames only move forward: a fraction at or before one already reached runs nothing and
        // reads the current frame again, so fractions must ascend.
        while (m_framesRun < target)
        {
            frame();
            ++m_framesRun;
        }
        return lantern_test::readFrame();
    }

    void restart()
    {
        director()->purgeDirector();
        director()->setOpenGLView(CCEGLView::sharedOpenGLView());
    }

    // Frames run since `start`, shared by the calls to `frameAt` within one case.
    int m_framesRun = 0;
};

struct FrameCase
{
    const char* name;
    MakeTransition make;
    // Times as fractions of the duration, in ascending order, each with its own reference image.
    std::vector<float> fractions;
};

// For transitions whose `create` takes only the duration and in scene.
template <typename T>
MakeTransition plain()
{
    return [](CCScene* in) -> CCTransitionScene* { return T::create(kDuration, in); };
}

// The orientation is captured by value, so the factory can outlive the argument.
template <typename T>
MakeTransition oriented(tOrientation orientation)
{
    return [orientation](CCScene* in) -> CCTransitionScene* { return T::create(kDuration, in, orientation); };
}

MakeTransition pageTurn(bool backwards)
{
    return [backwards](CCScene* in) -> CCTransitionScene* { return CCTransitionPageTurn::create(kDuration, in, backwards); };
}

// Where both scenes show, at half time; where they never do, at a quarter and three quarters.
const std::vector<float> kHalf = {0.5f};
// The quarter and three-quarter frames are used where the transition never shows both scenes at
// once.
const std::vector<float> kQuarters = {0.25f, 0.75f};

TEST_F(TransitionFrames, MatchTheReviewedFramesAndEndOnTheInScene)
{
    const FrameCase cases[] = {
        {"rotozoom", plain<CCTransitionRotoZoom>(), kQuarters},
        {"jumpzoom", plain<CCTransitionJumpZoom>(), kQuarters},
        {"moveinl", plain<CCTransitionMoveInL>(), kHalf},
        {"moveinr", plain<CCTransitionMoveInR>(), kHalf},
        {"moveint", plain<CCTransitionMoveInT>(), kHalf},
        {"moveinb", plain<CCTransitionMoveInB>(), kHalf},
        {"slideinl", plain<CCTransitionSlideInL>(), kHalf},
        {"slideinr", plain<CCTransitionSlideInR>(), kHalf},
        {"slideint", plain<CCTransitionSlideInT>(), kHalf},
        {"slideinb", plain<CCTransitionSlideInB>(), kHalf},
        {"shrinkgrow", plain<CCTransitionShrinkGrow>(), {0.25f}},
        {"flipx", oriented<CCTransitionFlipX>(kCCTransitionOrientationRightOver), kQuarters},
        {"flipx_leftover", oriented<CCTransitionFlipX>(kCCTransitionOrientationLeftOver), {0.75f}},
        {"flipy", oriented<CCTransitionFlipY>(kCCTransitionOrientationUpOver), kQuarters},
        {"flipangular", oriented<CCTransitionFlipAngular>(kCCTransitionOrientationRightOver), kQuarters},
        {"zoomflipx", oriented<CCTransitionZoomFlipX>(kCCTransitionOrientationRightOver), kQuarters},
        {"zoomflipy", oriented<CCTransitionZoomFlipY>(kCCTransitionOrientationUpOver), kQuarters},
        {"zoomflipangular", oriented<CCTransitionZoomFlipAngular>(kCCTransitionOrientationRightOver), kQuarters},
        {"fade", plain<CCTransitionFade>(), kQuarters},
        {"crossfade", plain<CCTransitionCrossFade>(), kHalf},
        {"progressradialccw", plain<CCTransitionProgressRadialCCW>(), kHalf},
        {"progressradialcw", plain<CCTransitionProgressRadialCW>(), kHalf},
        {"progresshorizontal", plain<CCTransitionProgressHorizontal>(), kHalf},
        {"progressvertical", plain<CCTransitionProgressVertical>(), kHalf},
        {"progressinout", plain<CCTransitionProgressInOut>(), kHalf},
        {"progressoutin", plain<CCTransitionProgressOutIn>(), kHalf},
        {"turnofftiles", plain<CCTransitionTurnOffTiles>(), kHalf},
        {"splitcols", plain<CCTransitionSplitCols>(), kQuarters},
        {"splitrows", plain<CCTransitionSplitRows>(), kQuarters},
        {"fadetr", plain<CCTransitionFadeTR>(), kHalf},
        {"fadebl", plain<CCTransitionFadeBL>(), kHalf},
        {"fadeup", plain<CCTransitionFadeUp>(), kHalf},
        {"fadedown", plain<CCTransitionFadeDown>(), kHalf},
        {"pageturn", pageTurn(false), kHalf},
        {"pageturn_backwards", pageTurn(true), kHalf},
    };
    // Each case reuses the same fixture, so `restart` at the end of the loop is what isolates
    // them.
    for (const FrameCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCTransitionScene* transition = start(c.make);
        ASSERT_NE(transition, nullptr);
        CCScene* in = transition->getInScene();
        for (float fraction : c.fractions)
        {
            // The fraction becomes a whole-number suffix; 0.25 gives "transition_flipx_25".
            const std::string name =
                std::string("transition_") + c.name + "_" + std::to_string(static_cast<int>(fraction * 100));
            EXPECT_TRUE(lantern_test::matchesReference(frameAt(fraction), name, 2));
        }
        // The last action calls finish; the hand-over follows at the next update.
        frameAt(1.0f);
        // These two frames let the hand-over scheduled by `finish` run.
        frame();
        frame();
        EXPECT_EQ(director()->getRunningScene(), in);
        const RGBAImage last = lantern_test::readFrame();
        // All transitions share one final reference.
        EXPECT_TRUE(lantern_test::matchesReference(last, "transition_in_scene", 0));
        restart();
    }
}

// With a white fade colour, the frame at half time, after 31 frames, must be entirely white.
TEST_F(TransitionFrames, FadeIsAllColourAtHalfTime)
{
    CCTransitionScene* transition = start([](CCScene* in) -> CCTransitionScene* {
        return CCTransitionFade::create(kDuration, in, ccc3(255, 255, 255));
    });

    EXPECT_TRUE(lantern_test::allPixelsAre(frameAt(0.5f), 255, 255, 255, 255, 1));
    // Swapped while opaque.
    frameAt(0.55f);
    // 0.55 gives lround(33) + 1 = 34 frames; by then the in scene shows and the out scene is
    // hidden.
    EXPECT_TRUE(transition->getInScene()->isVisible());
    EXPECT_FALSE(transition->getOutScene()->isVisible());
}

}
