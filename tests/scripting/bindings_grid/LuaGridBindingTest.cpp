// Grid effects from Lua: creators and their forms, sizes refused at create, the vertex and
// tile accessors (copies out, nothing outside the grid), the one-element shuffle, grid values
// that read as nil once destroyed, and a node's setGrid.

#include <gtest/gtest.h>

#include "LuaFrameFixture.h"
#include "base_nodes/CCNode.h"
#include "effects/CCGridBase.h"

using lantern_test::LuaFrameTest;
using lantern_test::contains;

namespace {

// A running scene with one node, so that actions start and step on frames.
class LuaGridTest : public LuaFrameTest
{
protected:
    void SetUp() override
    {
        LuaFrameTest::SetUp();
        ASSERT_EQ(run("scene = CCScene:create()\n"
                      "node = CCNode:create()\n"
                      "scene:addChild(node)\n"
                      "CCDirector:sharedDirector():runWithScene(scene)"),
                  "");
        // One frame makes the scene the running one before any test adds an action; tests then
        // step again after runAction so the action gets its first update.
        frame();
    }

    // Finds the Lua global node through objectNamed and returns its grid as C++ sees it, so tests
    // can check what Lua calls did to the node; it reads null while the node has no grid.
    lantern::CCGridBase* nodeGrid() { return static_cast<lantern::CCNode*>(objectNamed("node"))->getGrid(); }
};

TEST_F(LuaGridTest, CreatorsMakeTheirEffectWithItsParameters)
{
    EXPECT_FLOAT_EQ(number("CCWaves3D:create(1, CCSizeMake(15, 10), 5, 40):getAmplitude()"), 40);
    EXPECT_FLOAT_EQ(number("CCRipple3D:create(1, CCSizeMake(4, 4), ccp(3, 4), 50, 2, 7):getPosition().y"), 4);
    // 0.7 is not among the arguments; it is the lens effect a new CCLens3D holds.
    EXPECT_FLOAT_EQ(number("CCLens3D:create(1, CCSizeMake(4, 4), ccp(3, 4), 50):getLensEffect()"), 0.7);
    EXPECT_EQ(eval("tolua.type(CCFlipY3D:create(1))"), "CCFlipY3D");
    EXPECT_EQ(eval("tolua.type(CCSplitCols:create(1, 3))"), "CCSplitCols");
    // The 2 passed is not the rate; getRate still reads 1.
    EXPECT_FLOAT_EQ(number("CCAccelDeccelAmplitude:create(CCWaves3D:create(1, CCSizeMake(2, 2), 1, 1), 2):getRate()"), 1);
    EXPECT_EQ(eval("CCAccelAmplitude:create(nil, 1)"), "nil");
    // The reversed wrapper comes back typed only as CCActionInterval.
    EXPECT_EQ(eval("tolua.type(CCDeccelAmplitude:create(CCWaves3D:create(1, CCSizeMake(2, 2), 1, 1), 2):reverse())"),
              "CCActionInterval");
    // Wrapping the instant CCPlace and reversing it reads as nil rather than raising an error.
    EXPECT_EQ(eval("CCAccelAmplitude:create(CCPlace:create(ccp(1, 1)), 1):reverse()"), "nil");
}

TEST_F(LuaGridTest, TurnOffTilesTakesTheSeededFormOrFallsBack)
{
    EXPECT_EQ(eval("tolua.type(CCTurnOffTiles:create(1, CCSizeMake(3, 3), 7))"), "CCTurnOffTiles");
    EXPECT_EQ(eval("tolua.type(CCTurnOffTiles:create(1, CCSizeMake(3, 3)))"), "CCTurnOffTiles");
    // A nil size is refused by create in both the seeded and unseeded forms.
    expectRefused("CCTurnOffTiles:create(1, nil, 7)", "create");
    expectRefused("CCTurnOffTiles:create(1, nil)", "create");
}

TEST_F(LuaGridTest, SizesThatAreNotWholeCellsOrTooLargeGiveNil)
{
    // Bad sizes are logged, not raised, so stdout is captured to check the message after the loop.
    testing::internal::CaptureStdout();
    // The cases cover a fractional cell count, zero, a negative size, grids too large to make, and
    // row or column counts of 0 and 1e9; each must give nil.
    for (const char* code : {"CCWaves3D:create(1, CCSizeMake(2.5, 2), 1, 1)", "CCWaves3D:create(1, CCSizeMake(0, 2), 1, 1)",
                             "CCLiquid:create(1, CCSizeMake(-3, 2), 1, 1)", "CCPageTurn3D:create(1, CCSizeMake(1e6, 1e6))",
                             "CCShuffleTiles:create(1, CCSizeMake(200, 200), 1)", "CCGridAction:create(1, CCSizeMake(0.5, 1))",
                             "CCSplitRows:create(1, 0)", "CCSplitCols:create(1, 1e9)"}) {
        EXPECT_EQ(eval(code), "nil") << code;
    }
    const std::string log = testing::internal::GetCapturedStdout();
    // Only the fractional-size message is checked; the other cases are checked only for nil.
    EXPECT_TRUE(contains(log, "not a whole number of cells")) << log;
}

TEST_F(LuaGridTest, VertexGivesACopyThatChangesTheGridOnlyThroughSetVertex)
{
    ASSERT_EQ(run("waves = CCWaves3D:create(10, CCSizeMake(2, 2), 1, 5)\n"
                  "node:runAction(waves)"),
              "");
    // The grid exists only once the action has stepped; before that, vertex reads zero.
    frame();
    ASSERT_EQ(run("v = waves:vertex(ccp(1, 1))\n"
                  "w = waves:vertex(ccp(1, 1))\n"
                  "v.z = 99"),
              "");
    // Each vertex call builds a separate value, so v and w are distinct copies.
    EXPECT_EQ(eval("rawequal(v, w)"), "false");
    // Writing v.z changes only the copy and leaves the grid as it was.
    EXPECT_NE(number("waves:vertex(ccp(1, 1)).z"), 99);
    ASSERT_EQ(run("waves:setVertex(ccp(1, 1), v)"), "");
    EXPECT_FLOAT_EQ(number("waves:vertex(ccp(1, 1)).z"), 99);
    // setVertex changes the current vertex only; originalVertex at (2, 2) still reads x 640.
    EXPECT_FLOAT_EQ(number("waves:originalVertex(ccp(2, 2)).x"), 640);
    expectRefused("waves:setVertex(ccp(1, 1), nil)", "setVertex");
}

TEST_F(LuaGridTest, PositionsOutsideTheGridAndActionsWithoutOneReadZeroAndWriteNothing)
{
    testing::internal::CaptureStdout();
    // This action was never run, so it has no grid, and its vertex reads zero instead of failing.
    EXPECT_FLOAT_EQ(number("CCWaves3D:create(1, CCSizeMake(2, 2), 1, 5):vertex(ccp(1, 1)).x"), 0) << "no grid yet";
    EXPECT_FLOAT_EQ(number("CCShakyTiles3D:create(1, CCSizeMake(2, 2), 1, false):tile(ccp(1, 1)).tr.x"), 0);
    ASSERT_EQ(run("tiles = CCShakyTiles3D:create(10, CCSizeMake(2, 2), 0, false)\n"
                  "node:runAction(tiles)"),
              "");
    frame();
    // On a 2x2 grid, valid tile positions run from 0 to 1 on each axis, so (2, 0), (-1, 5) and
    // (1e9, 1e9) are all outside; these writes do nothing and are only logged.
    ASSERT_EQ(run("q = tiles:tile(ccp(1, 1))\n"
                  "tiles:setTile(ccp(2, 0), q)\n"
                  "tiles:setTile(ccp(-1, 5), q)\n"
                  "tiles:setTile(ccp(1e9, 1e9), q)"),
              "");
    // Reading outside the grid gives zeros.
    EXPECT_FLOAT_EQ(number("tiles:tile(ccp(5, 5)).tr.x"), 0);
    // The ignored writes left tile (1, 1) unchanged.
    EXPECT_FLOAT_EQ(number("tiles:tile(ccp(1, 1)).tr.x"), 640);
    // These effects were never run, so they have no target; the calls are logged and do not error.
    ASSERT_EQ(run("fade = CCFadeOutTRTiles:create(1, CCSizeMake(2, 2))\n"
                  "fade:turnOffTile(ccp(0, 0))\n"
                  "fade:transformTile(ccp(9, 9), 0.5)\n"
                  "CCTurnOffTiles:create(1, CCSizeMake(2, 2)):turnOnTile(ccp(0, 0))"),
              "");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(contains(log, "no tile (2, 0)")) << log;
    EXPECT_TRUE(contains(log, "the target has no")) << log;
}

TEST_F(LuaGridTest, ShuffleShufflesTheOneValueItIsGiven)
{
    // With one value, shuffle returns it unchanged, whatever the second argument, including 0 and
    // 1000000.
    EXPECT_FLOAT_EQ(number("CCShuffleTiles:create(1, CCSizeMake(2, 2), 1):shuffle(7, 1)"), 7);
    EXPECT_FLOAT_EQ(number("CCShuffleTiles:create(1, CCSizeMake(2, 2), 1):shuffle(7, 0)"), 7);
    EXPECT_FLOAT_EQ(number("CCShuffleTiles:create(1, CCSizeMake(2, 2), 1):shuffle(7, 1000000)"), 7);
    EXPECT_FLOAT_EQ(number("CCTurnOffTiles:create(1, CCSizeMake(2, 2)):shuffle(9, 4)"), 9);
}

TEST_F(LuaGridTest, ShuffleDeltasAndPlacingTiles)
{
    ASSERT_EQ(run("shuffle = CCShuffleTiles:create(10, CCSizeMake(2, 2), 3)"), "");
    // Before the action starts there are no shuffled positions, so the delta is 0,0.
    EXPECT_EQ(eval("shuffle:getDelta(CCSizeMake(1, 1)).width .. ',' .. shuffle:getDelta(CCSizeMake(1, 1)).height"), "0,0")
        << "before a start";
    expectRefused("shuffle:placeTile(ccp(0, 0), nil)", "placeTile");
    ASSERT_EQ(run("node:runAction(shuffle)"), "");
    frame();
    // After one step, tile (0, 0) on a 2x2 grid can only have moved by 0 or 1 in x.
    const double dx = number("shuffle:getDelta(CCSizeMake(0, 0)).width");
    EXPECT_TRUE(dx == 0 || dx == 1);
}

TEST_F(LuaGridTest, GridValuesAreNewEachCallAndReadAsNilOnceDestroyed)
{
    ASSERT_EQ(run("waves = CCWaves3D:create(1, CCSizeMake(2, 2), 1, 5)\n"
                  "g1 = waves:getGrid()\n"
                  "g2 = waves:getGrid()"),
              "");
    // getGrid wraps the grid in a new userdata on each call.
    EXPECT_EQ(eval("rawequal(g1, g2)"), "false");
    EXPECT_EQ(eval("tolua.type(g1)"), "CCGridBase");
    EXPECT_NE(failure("g1:setActive(true)"), "");
    // A plain CCGridAction that has not run has no grid and reads nil.
    EXPECT_EQ(eval("CCGridAction:create(1, CCSizeMake(2, 2)):getGrid()"), "nil");

    ASSERT_EQ(run("node:setGrid(g1)"), "");
    EXPECT_NE(nodeGrid(), nullptr);
    // node:getGrid hands back the same userdata that was passed to setGrid.
    EXPECT_EQ(eval("rawequal(node:getGrid(), g1)"), "true");

    // The node holds g1; g2 is only autoreleased and goes at the end of the frame.
    frame();
    // Once the frame ends, g2's object is gone and tolua sees it as null.
    EXPECT_EQ(eval("tolua.isnull(g2)"), "true");
    EXPECT_NE(failure("node:setGrid(g2)").find("'live CCGridBase' expected"), std::string::npos)
        << "a destroyed grid is refused";
    // The refused call leaves the node's grid, g1, in place.
    EXPECT_NE(nodeGrid(), nullptr);
}

TEST_F(LuaGridTest, SetGridNilTakesTheGridAwayFromARunningEffect)
{
    ASSERT_EQ(run("node:runAction(CCWaves3D:create(1, CCSizeMake(4, 4), 2, 30))"), "");
    // A single 0.1 step starts the effect, which gives the node an active grid.
    frame(0.1);
    ASSERT_NE(nodeGrid(), nullptr);
    EXPECT_TRUE(nodeGrid()->isActive());

    ASSERT_EQ(run("node:setGrid(nil)"), "");
    for (int i = 0; i < 5; ++i)
        frame(0.1);
    // Five more steps still fall within the 1-second effect, yet it does not put back the grid
    // that setGrid(nil) removed.
    EXPECT_EQ(nodeGrid(), nullptr);
}

TEST_F(LuaGridTest, AnEffectThenStopGridLeavesAnInactiveGrid)
{
    ASSERT_EQ(run("node:runAction(CCSequence:createWithTwoActions(CCFlipX3D:create(0.2), CCStopGrid:create()))"), "");
    frame(0.1);
    ASSERT_NE(nodeGrid(), nullptr);
    EXPECT_TRUE(nodeGrid()->isActive());
    // Five 0.1 steps take the sequence past the 0.2 flip and through CCStopGrid, which leaves the
    // grid in place but inactive.
    for (int i = 0; i < 5; ++i)
        frame(0.1);
    ASSERT_NE(nodeGrid(), nullptr);
    EXPECT_FALSE(nodeGrid()->isActive());

    ASSERT_EQ(run("node:runAction(CCSequence:createWithTwoActions(CCWaves3D:create(0.2, CCSizeMake(2, 2), 1, 5), "
                  "CCReuseGrid:create(2)))"),
              "");
    for (int i = 0; i < 5; ++i)
        frame(0.1);
    // CCReuseGrid's count of 2 is stored on the node's grid.
    EXPECT_EQ(nodeGrid()->getReuseGrid(), 2);
}

}
