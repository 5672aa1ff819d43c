/*
 * Checks how grid actions manage the grid on their node: whether starting one installs, keeps or
 * replaces a grid, how CCReuseGrid counts, how CCStopGrid switches a grid off, and what happens
 * when the grid is taken away mid-run. It also checks how the amplitude wrappers drive an inner
 * action's rate. The fixture's run starts an action on a node, the shared m_pNode by default, and
 * updates it once, so a test can chain actions on one node in order. Copies, reverses, refused
 * grid sizes and repeated effects are covered as well, and lift builds the one-wave effect most
 * cases use.
 */
#include <climits>
#include <cmath>
#include <functional>
#include <typeinfo>

#include <gtest/gtest.h>

#include "GridTestFixture.h"
#include "actions/CCAccelAmplitude.h"
#include "actions/CCAccelDeccelAmplitude.h"
#include "actions/CCDeccelAmplitude.h"
#include "actions/CCGridAction.h"
#include "actions/CCPlace.h"
#include "actions/CCRepeat.h"
#include "actions/CCReuseGrid.h"
#include "actions/CCReverseTime.h"
#include "actions/CCShakyTiles3D.h"
#include "actions/CCStopGrid.h"
#include "actions/CCWaves3D.h"
#include "effects/CCGrid3D.h"
#include "effects/CCTiledGrid3D.h"

using namespace lantern;

namespace {

// run returns the action's own type, so callers keep a typed pointer to update it again later.
class GridActions : public lantern_test::GridTest
{
protected:
    // Starts the action on the node and updates it once.
    template <typename A>
    A* run(A* action, float t, CCNode* node = nullptr)
    {
        EXPECT_NE(action, nullptr);
        action->startWithTarget(node ? node : m_pNode);
        action->update(t);
        return action;
    }
};

// A wave of one that lifts the point (0, 0) by the amplitude at t = 0.25.
CCWaves3D* lift(float amplitude, const CCSize& size = CCSize(2, 2))
{
    // One wave over a duration of 1 puts the phase at π/2 at t = 0.25, and point (0, 0) adds
    // nothing to it, so it rises by exactly the amplitude.
    return CCWaves3D::create(1, size, 1, amplitude);
}

TEST_F(GridActions, StartingAGridEffectInstallsAnActiveGridOfItsSizeAndKind)
{
    run(lift(5), 0.25f);

    CCGrid3D* grid = dynamic_cast<CCGrid3D*>(m_pNode->getGrid());
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isActive());
    EXPECT_FLOAT_EQ(grid->vertex(CCPoint(0, 0)).z, 5);
}

TEST_F(GridActions, APlainGridActionRunsAsAnIntervalAndTouchesNoGrid)
{
    CCGridAction* action = CCGridAction::create(1, CCSize(2, 2));
    ASSERT_NE(action, nullptr);
    // A plain grid action has no grid of its own and, run alone, installs none on the node.
    EXPECT_EQ(action->getGrid(), nullptr);
    run(action, 0.5f);
    EXPECT_EQ(m_pNode->getGrid(), nullptr);

    run(lift(5), 0.25f);
    CCGridBase* grid = m_pNode->getGrid();
    // Run on a node that already has an active grid, it leaves that grid installed and active.
    run(CCGridAction::create(1, CCSize(2, 2)), 0.5f);
    EXPECT_EQ(m_pNode->getGrid(), grid);
    EXPECT_TRUE(grid->isActive());
}

TEST_F(GridActions, TheReuseMatrix)
{
    struct Case
    {
        const char* name;
        int reuse;
        std::function<CCGridAction*()> second;
        bool keepsOldGrid;
        bool continuesShape;
        int countAfter;
    };
    // Columns: the reuse count, the second effect, whether the node keeps the first grid, whether
    // the second effect builds on its shape, and the count left on the first grid afterwards. Only
    // the same-size, same-kind effect consumes the count; a different size or kind leaves the
    // first grid installed with its count still 1.
    const Case cases[] = {
        {"no reuse", 0, [] { return lift(3); }, false, false, 0},
        {"same size", 1, [] { return lift(3); }, true, true, 0},
        {"other size", 1, [] { return lift(3, CCSize(4, 4)); }, true, false, 1},
        {"other kind", 1, [] { return CCShakyTiles3D::create(1, CCSize(2, 2), 5, true); }, true, false, 1},
    };
    for (const Case& c : cases)
    {
        CCNode* node = newNode();
        run(lift(5), 0.25f, node);
        CCGridBase* first = node->getGrid();
        // CCReuseGrid acts on the node's current grid when started, so it runs between the two
        // effects.
        run(CCReuseGrid::create(c.reuse), 1, node);

        run(c.second(), 0.25f, node);

        CCGridBase* now = node->getGrid();
        EXPECT_EQ(now == first, c.keepsOldGrid) << c.name;
        EXPECT_TRUE(now->isActive()) << c.name;
        EXPECT_EQ(first->getReuseGrid(), c.countAfter) << c.name;
        CCGrid3D* mesh = dynamic_cast<CCGrid3D*>(first);
        ASSERT_NE(mesh, nullptr) << c.name;
        // The old grid keeps what the first effect left, unless the second continued on it.
        const float expected = c.continuesShape ? 8.0f : 5.0f;
        // Continuing adds the second lift of 3 to the 5 left behind, giving 8.
        EXPECT_FLOAT_EQ(mesh->vertex(CCPoint(0, 0)).z, expected) << c.name;
        // Every point of the 2×2 grid must stay finite whichever path was taken.
        for (int x = 0; x <= 2; ++x)
        {
            for (int y = 0; y <= 2; ++y)
            {
                EXPECT_TRUE(std::isfinite(mesh->vertex(CCPoint(x, y)).z)) << c.name;
            }
        }
    }
}

TEST_F(GridActions, ReuseWaitsForAnActiveGrid)
{
    // With no grid on the node the reuse has nothing to count and installs nothing.
    run(CCReuseGrid::create(2), 1);
    EXPECT_EQ(m_pNode->getGrid(), nullptr);

    run(lift(5), 0.25f);
    run(CCStopGrid::create(), 1);
    // After CCStopGrid the grid is inactive, so the reuse leaves its count at 0.
    run(CCReuseGrid::create(2), 1);
    EXPECT_EQ(m_pNode->getGrid()->getReuseGrid(), 0) << "an inactive grid is not counted";
}

TEST_F(GridActions, ReuseCountsSaturateInsteadOfOverflowing)
{
    run(lift(5), 0.25f);
    // INT_MAX added to INT_MAX stays at INT_MAX; then INT_MAX + INT_MIN is −1, −1 + INT_MIN clamps
    // to INT_MIN, and a third INT_MIN stays there.
    run(CCReuseGrid::create(INT_MAX), 1);
    run(CCReuseGrid::create(INT_MAX), 1);
    EXPECT_EQ(m_pNode->getGrid()->getReuseGrid(), INT_MAX);
    run(CCReuseGrid::create(INT_MIN), 1);
    run(CCReuseGrid::create(INT_MIN), 1);
    run(CCReuseGrid::create(INT_MIN), 1);
    EXPECT_EQ(m_pNode->getGrid()->getReuseGrid(), INT_MIN);
}

TEST_F(GridActions, AnEffectOnAReusedInactiveGridChangesNothing)
{
    run(lift(5), 0.25f);
    CCGrid3D* grid = dynamic_cast<CCGrid3D*>(m_pNode->getGrid());
    run(CCReuseGrid::create(1), 1);
    // Deactivated after being marked for reuse, the grid is neither replaced nor written by the
    // next effect, and its count is not consumed.
    grid->setActive(false);

    run(lift(3), 0.25f);

    EXPECT_EQ(m_pNode->getGrid(), grid);
    EXPECT_FLOAT_EQ(grid->vertex(CCPoint(0, 0)).z, 5);
    EXPECT_EQ(grid->getReuseGrid(), 1);
}

TEST_F(GridActions, StopGridSwitchesTheGridOffAndLeavesItOnTheNode)
{
    // With no grid, stopping is a no-op.
    run(CCStopGrid::create(), 1);
    EXPECT_EQ(m_pNode->getGrid(), nullptr);

    run(lift(5), 0.25f);
    run(CCStopGrid::create(), 1);
    ASSERT_NE(m_pNode->getGrid(), nullptr);
    EXPECT_FALSE(m_pNode->getGrid()->isActive());
}

TEST_F(GridActions, AGridTakenAwayWhileTheEffectRunsIsNotWritten)
{
    CCWaves3D* waves = run(lift(5), 0.25f);
    CCGridBase* grid = m_pNode->getGrid();
    // Retained so the grid outlives the node dropping its reference.
    grid->retain();
    m_pNode->setGrid(nullptr);

    // With no grid on the node the update writes nothing, and vertex reads back all zeros.
    waves->update(0.5f);
    EXPECT_EQ(m_pNode->getGrid(), nullptr);
    EXPECT_TRUE(lantern_test::vertexNear(waves->vertex(CCPoint(0, 0)), vertex3(0, 0, 0)));

    // A grid of the other kind put in its place.
    CCTiledGrid3D* tiled = CCTiledGrid3D::create(CCSize(2, 2));
    m_pNode->setGrid(tiled);
    // A tiled grid is not the kind this effect writes, so neither update nor setVertex changes its
    // tiles.
    waves->update(0.75f);
    waves->setVertex(CCPoint(0, 0), vertex3(1, 1, 1));
    EXPECT_TRUE(lantern_test::quadNear(tiled->tile(CCPoint(0, 0)), tiled->originalTile(CCPoint(0, 0))));
    grid->release();
}

TEST_F(GridActions, AmplitudeWrappersSetTheInnerRateFromTheirCurve)
{
    struct Case
    {
        const char* name;
        std::function<CCActionInterval*(CCWaves3D*)> wrap;
        float rates[4];
    };
    const float t[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    // Expected inner rates at t = 0.25, 0.5, 0.75 and 1: accel-deccel rises to 1 at the middle and
    // falls back to 0, accel follows t, and deccel follows 1 − t.
    const Case cases[] = {
        {"accel-deccel", [](CCWaves3D* w) { return CCAccelDeccelAmplitude::create(w, 1); }, {0.5f, 1, 0.5f, 0}},
        {"accel", [](CCWaves3D* w) { return CCAccelAmplitude::create(w, 1); }, {0.25f, 0.5f, 0.75f, 1}},
        {"deccel", [](CCWaves3D* w) { return CCDeccelAmplitude::create(w, 1); }, {0.75f, 0.5f, 0.25f, 0}},
    };
    for (const Case& c : cases)
    {
        CCWaves3D* waves = lift(5);
        CCActionInterval* wrapper = c.wrap(waves);
        ASSERT_NE(wrapper, nullptr);
        wrapper->startWithTarget(newNode());
        for (int k = 0; k < 4; ++k)
        {
            wrapper->update(t[k]);
            EXPECT_FLOAT_EQ(waves->getAmplitudeRate(), c.rates[k]) << c.name << " at " << t[k];
        }
        ASSERT_NE(waves->getTarget(), nullptr) << c.name << ": the inner action starts with the wrapper";
    }
    // Rate 2 squares the curve.
    CCWaves3D* waves = lift(5);
    CCAccelAmplitude* accel = CCAccelAmplitude::create(waves, 1);
    // With rate 2 the accel curve becomes t², so t = 0.5 gives 0.25.
    accel->setRate(2);
    accel->startWithTarget(m_pNode);
    accel->update(0.5f);
    EXPECT_FLOAT_EQ(waves->getAmplitudeRate(), 0.25f);
}

TEST_F(GridActions, WrappersCopyTheirInnerActionAndRateAndReverseAtRateOne)
{
    CCWaves3D* waves = lift(5);
    CCDeccelAmplitude* wrapper = CCDeccelAmplitude::create(waves, 2);
    wrapper->setRate(3);

    // The copy keeps rate 3 and duration 2 and owns its own inner action, so updating it leaves
    // the original's wave at its starting rate of 1.
    CCDeccelAmplitude* copy = dynamic_cast<CCDeccelAmplitude*>(wrapper->copy());
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->getRate(), 3);
    EXPECT_FLOAT_EQ(copy->getDuration(), 2);
    copy->startWithTarget(m_pNode);
    copy->update(0.5f);
    EXPECT_FLOAT_EQ(waves->getAmplitudeRate(), 1.0f) << "the original's inner action is not the copy's";
    copy->release();

    // The reverse keeps the duration but drops the rate to 1.
    CCDeccelAmplitude* reverse = dynamic_cast<CCDeccelAmplitude*>(wrapper->reverse());
    ASSERT_NE(reverse, nullptr);
    EXPECT_FLOAT_EQ(reverse->getRate(), 1);
    EXPECT_FLOAT_EQ(reverse->getDuration(), 2);
}

TEST_F(GridActions, WrappersOfOtherActionsSkipTheRateAndHaveNoReverse)
{
    // Wrapping CCPlace, which has no amplitude rate, still runs the inner action, moving the node
    // to x = 7, but the wrapper has no reverse.
    CCAccelAmplitude* wrapper = CCAccelAmplitude::create(CCPlace::create(CCPoint(7, 8)), 1);
    ASSERT_NE(wrapper, nullptr);
    run(wrapper, 0.5f);
    EXPECT_FLOAT_EQ(m_pNode->getPosition().x, 7);
    EXPECT_EQ(wrapper->reverse(), nullptr);

    // Each wrapper's create refuses a null inner action.
    EXPECT_EQ(CCAccelAmplitude::create(nullptr, 1), nullptr);
    EXPECT_EQ(CCAccelDeccelAmplitude::create(nullptr, 1), nullptr);
    EXPECT_EQ(CCDeccelAmplitude::create(nullptr, 1), nullptr);
}

TEST_F(GridActions, CopiesKeepTheirClassAndParameters)
{
    CCGridAction* plain = CCGridAction::create(2, CCSize(3, 4));
    CCObject* copy = plain->copy();
    EXPECT_EQ(typeid(*copy), typeid(CCGridAction));
    EXPECT_FLOAT_EQ(static_cast<CCGridAction*>(copy)->getGridSize().height, 4);
    copy->release();

    CCReuseGrid* reuse = CCReuseGrid::create(3);
    CCObject* reuseCopy = reuse->copy();
    EXPECT_EQ(typeid(*reuseCopy), typeid(CCReuseGrid));
    run(lift(5), 0.25f);
    // Starting the copy on a node with a freshly installed active grid sets the count to 3, so the
    // count travelled with the copy.
    static_cast<CCReuseGrid*>(reuseCopy)->startWithTarget(m_pNode);
    EXPECT_EQ(m_pNode->getGrid()->getReuseGrid(), 3);
    reuseCopy->release();

    CCObject* stopCopy = CCStopGrid::create()->copy();
    EXPECT_EQ(typeid(*stopCopy), typeid(CCStopGrid));
    stopCopy->release();

    // Reversing a plain grid action yields a CCReverseTime.
    EXPECT_NE(dynamic_cast<CCReverseTime*>(plain->reverse()), nullptr);
}

TEST_F(GridActions, GridActionsRefuseSizesTheGridsRefuse)
{
    // Zero and fractional widths are refused, as are 256×256 for the wave and 128×129 for shaky
    // tiles, while 128×128 is accepted.
    EXPECT_EQ(CCGridAction::create(1, CCSize(0, 2)), nullptr);
    EXPECT_EQ(CCGridAction::create(1, CCSize(1.5f, 2)), nullptr);
    EXPECT_EQ(lift(5, CCSize(256, 256)), nullptr);
    EXPECT_EQ(CCShakyTiles3D::create(1, CCSize(128, 129), 1, false), nullptr);
    EXPECT_NE(CCShakyTiles3D::create(1, CCSize(128, 128), 1, false), nullptr);
}

// Each run of a repeated effect starts on the grid its last run installed, laid out as a new
// grid would be, of either kind; another effect still gets a grid of its own.
TEST_F(GridActions, ARepeatedEffectStartsItsGridAgainAsANewOne)
{
    const std::function<CCGridAction*()> effects[] = {
        [] { return lift(5, CCSize(3, 2)); },
        [] { return CCShakyTiles3D::create(1, CCSize(3, 2), 5, true); },
    };
    for (const auto& effect : effects)
    {
        CCNode* node = newNode();
        // Three runs over a duration of 1: update(0.1) falls in the first run, and 0.5 of the
        // whole is 1.5 runs in.
        CCRepeat* repeat = CCRepeat::create(effect(), 3);
        run(repeat, 0.1f, node);
        CCGridBase* grid = node->getGrid();
        ASSERT_NE(grid, nullptr);

        // Halfway through the second run.
        repeat->update(0.5f);
        EXPECT_EQ(node->getGrid(), grid);
        EXPECT_TRUE(grid->isActive());
        CCNode* fresh = newNode();
        run(effect(), 0.5f, fresh);
        ASSERT_NE(fresh->getGrid(), grid);
        // The restarted grid must match a fresh one at the same time in texture coordinates,
        // indices and, for a mesh, the moved point (0, 0).
        EXPECT_EQ(grid->getTexCoordinates(), fresh->getGrid()->getTexCoordinates());
        EXPECT_EQ(grid->getIndices(), fresh->getGrid()->getIndices());
        if (CCGrid3D* mesh = dynamic_cast<CCGrid3D*>(grid))
        {
            EXPECT_TRUE(lantern_test::vertexNear(mesh->vertex(CCPoint(0, 0)),
                                   static_cast<CCGrid3D*>(fresh->getGrid())->vertex(CCPoint(0, 0))));
        }
    }

    // Without a reuse mark, a second effect on the same node installs a new grid.
    run(lift(5), 0.25f);
    CCGridBase* first = m_pNode->getGrid();
    run(lift(5), 0.25f);
    EXPECT_NE(m_pNode->getGrid(), first);
}

// A repeat that jumps to its end runs the repetitions it owes within its budget, a grid's
// points counting as work, on one grid.
TEST_F(GridActions, ARepeatOfAnEffectJumpingToItsEndSpreadsItsRunsOverUpdates)
{
    const unsigned int times = 200;
    // 200 runs on a 100×100 grid, whose 101 × 101 = 10,201 points make each run costly.
    CCRepeat* repeat = CCRepeat::create(lift(5, CCSize(100, 100)), times);
    run(repeat, 0.0f);
    CCGridBase* grid = m_pNode->getGrid();
    int updates = 0;
    // The loop is capped at one more update than there are runs, so a repeat that never finishes
    // still ends the test.
    while (!repeat->isDone() && updates < static_cast<int>(times) + 1)
    {
        repeat->update(1.0f);
        ++updates;
        EXPECT_EQ(m_pNode->getGrid(), grid);
    }
    EXPECT_TRUE(repeat->isDone());
    // 10,201 points: a run and a start on the grid each cost that much.
    const int perUpdate = static_cast<int>(CCRepeat::kMaxRepetitionsPerStep / 10201 / 2);
    // The lower bound allows at most perUpdate + 1 runs per update; the upper requires at least
    // one run per update.
    EXPECT_GE(updates, static_cast<int>(times) / (perUpdate + 1));
    EXPECT_LE(updates, static_cast<int>(times));
}

}
