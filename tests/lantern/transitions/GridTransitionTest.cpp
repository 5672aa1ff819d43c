/*
 * Tests the transitions that draw through a grid, on the director frame fixture. Each case runs a
 * logging scene "A", installs a transition to a new scene "B", and ticks fixed frames. It then
 * checks the grid on the node expected to carry it, and ticks past the end to check the hand-over.
 * Cases in one test share the director and `m_log`, so `restart` tears both down between them. The
 * scenes are retained so they can still be checked after the director lets them go. Two smaller
 * tests check which action the page turn builds and which inputs `create` refuses.
 */
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "CCDirector.h"
#include "actions/CCPageTurn3D.h"
#include "actions/CCReverseTime.h"
#include "DirectorTestSupport.h"
#include "effects/CCGrid3D.h"
#include "effects/CCGridBase.h"
#include "layers_scenes_transitions_nodes/CCTransitionFadeBL.h"
#include "layers_scenes_transitions_nodes/CCTransitionFadeDown.h"
#include "layers_scenes_transitions_nodes/CCTransitionFadeTR.h"
#include "layers_scenes_transitions_nodes/CCTransitionFadeUp.h"
#include "layers_scenes_transitions_nodes/CCTransitionPageTurn.h"
#include "layers_scenes_transitions_nodes/CCTransitionSplitCols.h"
#include "layers_scenes_transitions_nodes/CCTransitionSplitRows.h"
#include "layers_scenes_transitions_nodes/CCTransitionTurnOffTiles.h"
#include "platform/linux/CCEGLView.h"

using namespace lantern;
using lantern_test::LoggingScene;

namespace {

// One step of a 60 Hz frame clock. With it, a one-second transition takes 60 stepping frames plus
// 2 hand-over updates, 62 in all, so the 70 frames below leave 8 spare.
const double kFrame = 1.0 / 60;
// A one-second transition: its actions step from the frame after the installing one, and the
// hand-over takes two updates after the last step; a few frames spare.
const int kFramesToHandOver = 70;

// The transitions that draw through a grid: which node carries it, of what size, and that it
// is left inactive on that node once the in scene runs.
class GridTransition : public lantern_test::DirectorFrameTest
{
protected:
    // Resets the director between cases of one test, so each case starts from an empty director
    // and log.
    void restart()
    {
        // The view is set again after the purge so that the next case's `runFirst` has one to draw
        // on.
        director()->purgeDirector();
        director()->setOpenGLView(CCEGLView::sharedOpenGLView());
        // Clears the log so the next case's scene callbacks are not mixed with this one's.
        m_log.clear();
    }
};

// Names the node whose grid a case checks: the out scene itself, or the transition node.
enum class Carrier
{
    OutScene,
    Transition,
};

// Checks the grid's carrier, size and activity while running, and the scene states after 70 more
// frames.
TEST_F(GridTransition, EachCarriesItsGridOnItsNodeAndStopsItAtTheHandOver)
{
    // Builds the transition from the in scene, so each case can use its own `create` signature.
    typedef std::function<CCTransitionScene*(CCScene*)> Make;
    struct Case
    {
        const char* name;
        Make make;
        Carrier carrier;
        // Expected grid size in tiles; the two flags give the in scene's draw order and its
        // visibility mid-run.
        CCSize grid;
        bool inOnTop;
        bool inVisibleWhileRunning;
    };
    // The window size is read once for all cases. For a 960x640 window, 12 * 960 / 640 = 18
    // columns; for 640x960, 12 * 640 / 960 = 8.
    const CCSize win = director()->getWinSize();
    // Twelve rows and as many whole columns as keep the tiles about square.
    const CCSize tiles(static_cast<float>(static_cast<int>(12 * win.width / win.height)), 12);
    // The tile and fade cases put the grid on the out scene with the in scene below and visible.
    // The split cases put a 3x1 or 1x3 grid on the transition, with the in scene on top and hidden
    // while it runs.
    const Case cases[] = {
        {"turn off tiles", [](CCScene* s) -> CCTransitionScene* { return CCTransitionTurnOffTiles::create(1, s); },
         Carrier::OutScene, tiles, false, true},
        {"fade TR", [](CCScene* s) -> CCTransitionScene* { return CCTransitionFadeTR::create(1, s); },
         Carrier::OutScene, tiles, false, true},
        {"fade BL", [](CCScene* s) -> CCTransitionScene* { return CCTransitionFadeBL::create(1, s); },
         Carrier::OutScene, tiles, false, true},
        {"fade up", [](CCScene* s) -> CCTransitionScene* { return CCTransitionFadeUp::create(1, s); },
         Carrier::OutScene, tiles, false, true},
        {"fade down", [](CCScene* s) -> CCTransitionScene* { return CCTransitionFadeDown::create(1, s); },
         Carrier::OutScene, tiles, false, true},
        {"split cols", [](CCScene* s) -> CCTransitionScene* { return CCTransitionSplitCols::create(1, s); },
         Carrier::Transition, CCSize(3, 1), true, false},
        {"split rows", [](CCScene* s) -> CCTransitionScene* { return CCTransitionSplitRows::create(1, s); },
         Carrier::Transition, CCSize(1, 3), true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // `runFirst` leaves "A" as the running scene, which becomes the transition's out scene.
        LoggingScene* out = runFirst("A");
        LoggingScene* in = LoggingScene::create("B", &m_log);
        // The hand-over and `restart` drop the director's references; these retains keep both
        // scenes valid for the checks after the hand-over.
        out->retain();
        in->retain();
        CCTransitionScene* transition = c.make(in);
        ASSERT_NE(transition, nullptr);
        // Retained because, in the split cases, the transition is the carrier whose grid is read
        // after the director has replaced it.
        transition->retain();
        EXPECT_EQ(transition->isInSceneOnTop(), c.inOnTop);
        director()->replaceScene(transition);
        // The first tick installs the transition; actions step only from the next one, so after
        // the second the grid is built and active.
        tick(kFrame);
        tick(kFrame);

        // The cast gives both branches of the conditional one pointer type.
        CCNode* carrier = c.carrier == Carrier::OutScene ? static_cast<CCNode*>(out) : transition;
        ASSERT_NE(carrier->getGrid(), nullptr);
        EXPECT_TRUE(carrier->getGrid()->isActive());
        EXPECT_TRUE(carrier->getGrid()->getGridSize().equals(c.grid));
        EXPECT_EQ(in->isVisible(), c.inVisibleWhileRunning);

        // 70 frames reach past the 62 a one-second transition needs to hand over.
        for (int i = 0; i < kFramesToHandOver; ++i)
        {
            tick(kFrame);
        }
        EXPECT_EQ(director()->getRunningScene(), in);
        EXPECT_FALSE(carrier->getGrid()->isActive());
        EXPECT_TRUE(in->isVisible());
        EXPECT_TRUE(out->isVisible()) << "the out scene is shown again at the hand-over";
        // `restart` runs first, then the releases balance the retains taken above, so their
        // objects are freed only after the director has let them go.
        restart();
        transition->release();
        in->release();
        out->release();
    }
}

// The window is set before the scene runs so that the transition sizes its grid from it. Wider
// windows get 16x12; the portrait and square windows both get 12x16.
TEST_F(GridTransition, PageTurnFollowsTheWindowAndItsDirectionWithFiniteVertices)
{
    struct Case
    {
        const char* name;
        CCSize window;
        bool backwards;
        CCSize grid;
    };
    const Case cases[] = {
        {"portrait forwards", CCSize(640, 960), false, CCSize(12, 16)},
        {"landscape forwards", CCSize(960, 640), false, CCSize(16, 12)},
        {"square backwards", CCSize(640, 640), true, CCSize(12, 16)},
        {"landscape backwards", CCSize(960, 640), true, CCSize(16, 12)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        director()->setWinSizeInPoints(c.window);
        LoggingScene* out = runFirst("A");
        LoggingScene* in = LoggingScene::create("B", &m_log);
        out->retain();
        in->retain();
        CCTransitionPageTurn* turn = CCTransitionPageTurn::create(1.0f, in, c.backwards);
        ASSERT_NE(turn, nullptr);
        // Only the backward turn draws the in scene on top.
        EXPECT_EQ(turn->isInSceneOnTop(), c.backwards);
        director()->replaceScene(turn);
        tick(kFrame);
        EXPECT_EQ(in->isVisible(), !c.backwards) << "backwards, the in scene waits hidden for its action";
        tick(kFrame);
        EXPECT_TRUE(in->isVisible());
        // Forwards the out scene's page turns away; backwards the in scene's page turns back, so
        // the grid sits on that scene and the other has none.
        CCScene* carrier = c.backwards ? static_cast<CCScene*>(in) : out;
        CCScene* plain = c.backwards ? static_cast<CCScene*>(out) : in;
        ASSERT_NE(carrier->getGrid(), nullptr);
        EXPECT_EQ(plain->getGrid(), nullptr);
        EXPECT_TRUE(carrier->getGrid()->getGridSize().equals(c.grid));

        // Every vertex stays finite up to the end of the turn, the fully turned page included
        // (backwards, the reversed turn starts there).
        CCGrid3D* grid = dynamic_cast<CCGrid3D*>(carrier->getGrid());
        // `vertex` is a member of `CCGrid3D`, not of the base grid, so the case stops if the grid
        // is of another kind.
        ASSERT_NE(grid, nullptr);
        // Vertices are read before each tick, so the state left by the installing frames is
        // checked as well as every later one.
        for (int i = 0; i < kFramesToHandOver; ++i)
        {
            // A grid of w x h tiles has (w + 1) x (h + 1) vertices, hence `<=`; 16x12 gives 17 x
            // 13 = 221 checks per frame.
            for (int x = 0; x <= c.grid.width; ++x)
            {
                for (int y = 0; y <= c.grid.height; ++y)
                {
                    const ccVertex3F v = grid->vertex(CCPoint(x, y));
                    // An `ASSERT` ends the case at the first non-finite vertex, reporting the
                    // frame and grid point.
                    ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))
                        << "frame " << i << ", vertex " << x << ", " << y;
                }
            }
            tick(kFrame);
        }
        EXPECT_EQ(director()->getRunningScene(), in);
        // After the hand-over the grid stays on the carrier but is no longer active.
        EXPECT_FALSE(carrier->getGrid()->isActive());
        restart();
        in->release();
        out->release();
    }
}

// Builds only the actions, for a 4x3 grid, without installing either transition. Forwards it is a
// page turn; backwards it is wrapped in a time reversal. Both keep the 2-second duration.
TEST_F(GridTransition, PageTurnActionRunsBackwardsOnlyWhenAskedTo)
{
    runFirst("A");
    CCTransitionPageTurn* forwards = CCTransitionPageTurn::create(2.0f, LoggingScene::create("B", &m_log), false);
    CCTransitionPageTurn* backwards = CCTransitionPageTurn::create(2.0f, LoggingScene::create("C", &m_log), true);
    ASSERT_NE(forwards, nullptr);
    ASSERT_NE(backwards, nullptr);
    CCActionInterval* turn = forwards->actionWithSize(CCSize(4, 3));
    CCActionInterval* reversed = backwards->actionWithSize(CCSize(4, 3));
    EXPECT_NE(dynamic_cast<CCPageTurn3D*>(turn), nullptr);
    EXPECT_NE(dynamic_cast<CCReverseTime*>(reversed), nullptr);
    EXPECT_FLOAT_EQ(turn->getDuration(), 2.0f);
    EXPECT_FLOAT_EQ(reversed->getDuration(), 2.0f);
}

// A null in scene, or one that is already running, makes each of these `create` calls return null.
TEST_F(GridTransition, RefusesWhatTheBaseRefuses)
{
    LoggingScene* running = runFirst("A");
    EXPECT_EQ(CCTransitionPageTurn::create(1, nullptr, true), nullptr);
    EXPECT_EQ(CCTransitionPageTurn::create(1, running, false), nullptr);
    EXPECT_EQ(CCTransitionSplitRows::create(1, running), nullptr);
    EXPECT_EQ(CCTransitionFadeDown::create(1, nullptr), nullptr);
    EXPECT_EQ(CCTransitionTurnOffTiles::create(1, running), nullptr);
}

}
