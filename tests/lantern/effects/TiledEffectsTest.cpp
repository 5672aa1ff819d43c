/*
 * Runs tiled grid actions by hand on nodes from GridTest and compares tile quads against the
 * grid's original tiles. start begins an action on a new node and returns the tiled grid that the
 * action put on it. tiles reads every tile, column by column, and each case sets progress with
 * update before checking. Random effects are pinned by calling srand before update or start,
 * replaying the same draws to build the expected values. A final case checks that copies keep
 * their class and grid size.
 */
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "GridTestFixture.h"
#include "actions/CCFadeOutBLTiles.h"
#include "actions/CCFadeOutDownTiles.h"
#include "actions/CCFadeOutTRTiles.h"
#include "actions/CCFadeOutUpTiles.h"
#include "actions/CCJumpTiles3D.h"
#include "actions/CCShakyTiles3D.h"
#include "actions/CCShatteredTiles3D.h"
#include "actions/CCShuffleTiles.h"
#include "actions/CCSplitCols.h"
#include "actions/CCSplitRows.h"
#include "actions/CCTurnOffTiles.h"
#include "actions/CCWavesTiles3D.h"
#include "effects/CCTiledGrid3D.h"

using namespace lantern;
using lantern_test::movedQuad;
using lantern_test::quadNear;

namespace {

bool isOff(const ccQuad3& q)
{
    // A tile that has been switched off has all four corners exactly at zero, so it must match a
    // zero-initialised quad with tolerance 0.
    return quadNear(q, ccQuad3{}, 0);
}

// A shuffle whose order a case sets.
class OrderedShuffle : public CCShuffleTiles
{
public:
    // m_order is stored after init because it is only read by startWithTarget.
    static OrderedShuffle* create(const CCSize& size, const std::vector<unsigned int>& order)
    {
        OrderedShuffle* action = new OrderedShuffle();
        action->initWithDuration(1, size, 0);
        action->autorelease();
        action->m_order = order;
        return action;
    }
    void startWithTarget(CCNode* target) override
    {
        // The base start fills the order and computes deltas from its own order, so both are
        // replaced afterwards. Tile k is at column k / h and row k % h.
        CCShuffleTiles::startWithTarget(target);
        m_pTilesOrder = m_order;
        const int h = static_cast<int>(m_sGridSize.height);
        for (size_t k = 0; k < m_pTiles.size(); ++k)
        {
            // For example, with order {3, 0, 1, 2} and h = 2, the test expects tile (0, 0) to have
            // delta (1, 1) and tile (1, 1) to have delta (0, -1).
            m_pTiles[k].delta = getDelta(CCSize(static_cast<float>(k / h), static_cast<float>(k % h)));
        }
    }

private:
    std::vector<unsigned int> m_order;
};

class TiledEffects : public lantern_test::GridTest
{
protected:
    CCTiledGrid3D* start(CCActionInterval* action)
    {
        EXPECT_NE(action, nullptr);
        // Each call uses a new node, so several actions in one case never share a grid.
        CCNode* node = newNode();
        action->startWithTarget(node);
        // The dynamic_cast returns null if the grid is not tiled, and the EXPECT below then
        // reports it.
        CCTiledGrid3D* grid = dynamic_cast<CCTiledGrid3D*>(node->getGrid());
        EXPECT_NE(grid, nullptr);
        return grid;
    }

    static std::vector<ccQuad3> tiles(CCTiledGrid3D* grid)
    {
        std::vector<ccQuad3> all;
        // Columns form the outer loop and rows the inner one, so tile (i, j) is at index i x
        // height + j. For a 2 x 2 grid the order is (0,0), (0,1), (1,0), (1,1), the same layout
        // OrderedShuffle uses.
        for (int i = 0; i < grid->getGridSize().width; ++i)
        {
            for (int j = 0; j < grid->getGridSize().height; ++j)
            {
                all.push_back(grid->tile(CCPoint(i, j)));
            }
        }
        return all;
    }

    static int tilesOff(CCTiledGrid3D* grid)
    {
        int off = 0;
        for (const ccQuad3& q : tiles(grid))
        {
            off += isOff(q) ? 1 : 0;
        }
        return off;
    }
};

TEST_F(TiledEffects, ShakyTilesDrawTheirOffsetsCornerByCorner)
{
    CCShakyTiles3D* shaky = CCShakyTiles3D::create(1, CCSize(2, 2), 2, true);
    CCTiledGrid3D* grid = start(shaky);

    // The expected quads replay the draws from seed 9, and the generator is reseeded with 9 before
    // update so the action makes the same draws.
    srand(9);
    std::vector<ccQuad3> expected;
    for (int i = 0; i < 2; ++i)
    {
        for (int j = 0; j < 2; ++j)
        {
            ccQuad3 q = grid->originalTile(CCPoint(i, j));
            // The draws are applied in this order (all x, then all y, then all z) with values
            // rand() % 4 - 2, which lie in [-2, 1] for range 2. The exact comparison below holds
            // only if the action uses the same order.
            for (float* c : {&q.bl.x, &q.br.x, &q.tl.x, &q.tr.x, &q.bl.y, &q.br.y, &q.tl.y, &q.tr.y, &q.bl.z, &q.br.z,
                             &q.tl.z, &q.tr.z})
            {
                *c += static_cast<float>(rand() % 4 - 2);
            }
            expected.push_back(q);
        }
    }
    srand(9);
    shaky->update(0.5f);

    const std::vector<ccQuad3> actual = tiles(grid);
    for (size_t k = 0; k < expected.size(); ++k)
    {
        EXPECT_TRUE(quadNear(actual[k], expected[k], 0)) << "tile " << k;
    }

    // With range 0, no offset is applied and the tile must stay exactly where it started.
    CCShakyTiles3D* still = CCShakyTiles3D::create(1, CCSize(2, 2), 0, true);
    CCTiledGrid3D* stillGrid = start(still);
    still->update(0.5f);
    EXPECT_TRUE(quadNear(stillGrid->tile(CCPoint(1, 1)), stillGrid->originalTile(CCPoint(1, 1)), 0)) << "range 0";
}

TEST_F(TiledEffects, ShatteredTilesShatterOnceAndHoldStill)
{
    CCShatteredTiles3D* shatter = CCShatteredTiles3D::create(1, CCSize(3, 2), 10, false);
    CCTiledGrid3D* grid = start(shatter);
    srand(3);
    shatter->update(0.1f);
    const std::vector<ccQuad3> shattered = tiles(grid);
    EXPECT_FALSE(quadNear(shattered[0], grid->originalTile(CCPoint(0, 0)), 0));

    // A different seed, a later progress and a restart on another node must all leave the tiles of
    // the first grid exactly as they were first shattered.
    srand(4);
    shatter->update(0.5f);
    shatter->startWithTarget(newNode());
    const std::vector<ccQuad3> later = tiles(grid);
    for (size_t k = 0; k < later.size(); ++k)
    {
        EXPECT_TRUE(quadNear(later[k], shattered[k], 0)) << "tile " << k;
    }
}

TEST_F(TiledEffects, ShuffleDeltasFollowTheOrder)
{
    OrderedShuffle* shuffle = OrderedShuffle::create(CCSize(2, 2), {3, 0, 1, 2});
    // Before any start there is no order, and the delta reads as 0.
    EXPECT_FLOAT_EQ(shuffle->getDelta(CCSize(0, 0)).width, 0) << "before a start";
    CCTiledGrid3D* grid = start(shuffle);

    const CCSize d00 = shuffle->getDelta(CCSize(0, 0));
    const CCSize d11 = shuffle->getDelta(CCSize(1, 1));
    EXPECT_FLOAT_EQ(d00.width, 1);
    EXPECT_FLOAT_EQ(d00.height, 1);
    EXPECT_FLOAT_EQ(d11.width, 0);
    EXPECT_FLOAT_EQ(d11.height, -1);
    EXPECT_FLOAT_EQ(shuffle->getDelta(CCSize(2, 0)).width, 0) << "outside the grid";

    // At progress 1 each tile moves by its delta times the step: tile (0, 0) moves by one full
    // step in x and y, and tile (1, 1) moves down one step.
    shuffle->update(1);
    const CCPoint step = grid->getStep();
    EXPECT_TRUE(quadNear(grid->tile(CCPoint(0, 0)), movedQuad(grid->originalTile(CCPoint(0, 0)), step.x, step.y, 0)));
    EXPECT_TRUE(quadNear(grid->tile(CCPoint(1, 1)), movedQuad(grid->originalTile(CCPoint(1, 1)), 0, -step.y, 0)));
    // A 2 x 2 grid over 640 x 960 has a step of (320, 480), so at progress 0.5 a delta of (1, 1)
    // moves the tile by (160, 240).
    shuffle->update(0.5f);
    // Whole points: 0.5 x 320 and 0.5 x 480.
    EXPECT_TRUE(quadNear(grid->tile(CCPoint(0, 0)), movedQuad(grid->originalTile(CCPoint(0, 0)), 160, 240, 0)));

    // Placing a null tile must leave the grid unchanged.
    shuffle->placeTile(CCPoint(0, 0), nullptr);
    EXPECT_TRUE(quadNear(grid->tile(CCPoint(0, 0)), movedQuad(grid->originalTile(CCPoint(0, 0)), 160, 240, 0)));
}

TEST_F(TiledEffects, ShuffleTakesTheSameOrderFromTheSameSeed)
{
    std::vector<ccQuad3> first;
    for (int run = 0; run < 2; ++run)
    {
        CCShuffleTiles* shuffle = CCShuffleTiles::create(1, CCSize(4, 3), 77);
        CCTiledGrid3D* grid = start(shuffle);
        shuffle->update(1);
        if (run == 0)
        {
            first = tiles(grid);
            // The generator is reseeded with an unrelated value between runs, so identical tiles
            // show that the shuffle reseeds from its own seed of 77.
            srand(1234);
            continue;
        }
        const std::vector<ccQuad3> second = tiles(grid);
        for (size_t k = 0; k < second.size(); ++k)
        {
            EXPECT_TRUE(quadNear(second[k], first[k], 0)) << "tile " << k;
        }
    }
    unsigned int one = 7;
    // Shuffling a single element must leave it unchanged.
    CCShuffleTiles::create(1, CCSize(2, 2), 0)->shuffle(&one, 1);
    EXPECT_EQ(one, 7u);
}

TEST_F(TiledEffects, FadeOutTilesSweepOnShrinkAndSwitchOff)
{
    const int w = 4;
    const int h = 3;
    CCFadeOutTRTiles* fade = CCFadeOutTRTiles::create(1, CCSize(w, h));
    CCTiledGrid3D* grid = start(fade);

    fade->update(0);
    EXPECT_EQ(tilesOff(grid), 0);
    for (float t : {0.01f, 0.5f, 1.0f})
    {
        EXPECT_FLOAT_EQ(fade->testFunc(CCSize(0, 0), t), 0);
    }
    fade->update(1);
    EXPECT_TRUE(isOff(grid->tile(CCPoint(0, 0))));
    // For the far corner of 4 x 3, the factor is (5 / 7)^6, which is about 0.1328.
    const float d = powf(static_cast<float>(w + h - 2) / (w + h), 6);
    EXPECT_FLOAT_EQ(fade->testFunc(CCSize(w - 1, h - 1), 1), d);
    const ccQuad3 rest = grid->originalTile(CCPoint(w - 1, h - 1));
    // The step is 640 / 4 = 160 by 960 / 3 = 320, so each side of the tile moves inward by about
    // 0.867 x 80 = 69.4 in x and 0.867 x 160 = 138.7 in y.
    const float sx = (1 - d) * grid->getStep().x / 2;
    const float sy = (1 - d) * grid->getStep().y / 2;
    const ccQuad3 shrunk = {vertex3(rest.bl.x + sx, rest.bl.y + sy, 0), vertex3(rest.br.x - sx, rest.br.y + sy, 0),
                            vertex3(rest.tl.x + sx, rest.tl.y - sy, 0), vertex3(rest.tr.x - sx, rest.tr.y - sy, 0)};
    EXPECT_TRUE(quadNear(grid->tile(CCPoint(w - 1, h - 1)), shrunk, 1e-2f));
}

TEST_F(TiledEffects, TheOtherSweepsTestTheirOwnCorners)
{
    CCFadeOutBLTiles* bl = CCFadeOutBLTiles::create(1, CCSize(3, 3));
    for (float t : {0.0f, 0.5f, 0.99f, 1.0f})
    {
        // The bottom-left sweep keeps its own corner tile on at every progress and switches off
        // the far corner at progress 1.
        EXPECT_FLOAT_EQ(bl->testFunc(CCSize(0, 0), t), 1) << "tile (0, 0) is never switched off";
    }
    EXPECT_FLOAT_EQ(bl->testFunc(CCSize(2, 2), 1), 0);

    CCFadeOutUpTiles* up = CCFadeOutUpTiles::create(1, CCSize(3, 3));
    EXPECT_FLOAT_EQ(up->testFunc(CCSize(2, 1), 0), 1);
    // At progress 0.5, tile row 1 of 3 gives a factor of (1 / 1.5)^6.
    EXPECT_FLOAT_EQ(up->testFunc(CCSize(2, 1), 0.5f), powf(1 / 1.5f, 6));
    CCTiledGrid3D* grid = start(up);
    // This sweep shrinks tiles only vertically. The step y is 960 / 3 = 320, so at 0.5 each edge
    // moves inward by 0.5 x 320 / 2 = 80 while the x values stay the same.
    up->transformTile(CCPoint(1, 1), 0.5f);
    const ccQuad3 rest = grid->originalTile(CCPoint(1, 1));
    const float sy = 0.5f * grid->getStep().y / 2;
    const ccQuad3 shrunk = {vertex3(rest.bl.x, rest.bl.y + sy, 0), vertex3(rest.br.x, rest.br.y + sy, 0),
                            vertex3(rest.tl.x, rest.tl.y - sy, 0), vertex3(rest.tr.x, rest.tr.y - sy, 0)};
    EXPECT_TRUE(quadNear(grid->tile(CCPoint(1, 1)), shrunk, 1e-3f));

    CCFadeOutDownTiles* down = CCFadeOutDownTiles::create(1, CCSize(3, 3));
    // The downward sweep works the other way round: at progress 1, row 0 is still on and the top
    // row is off.
    EXPECT_FLOAT_EQ(down->testFunc(CCSize(1, 0), 1), 1);
    EXPECT_FLOAT_EQ(down->testFunc(CCSize(1, 2), 1), 0);
}

TEST_F(TiledEffects, TurnOffTilesGoesFromAllOnToAllOff)
{
    CCTurnOffTiles* turnOff = CCTurnOffTiles::create(1, CCSize(4, 3));
    CCTiledGrid3D* grid = start(turnOff);

    // Of the 12 tiles, none are off at progress 0, half are off at 0.5 and all are off at 1.
    turnOff->update(0);
    EXPECT_EQ(tilesOff(grid), 0);
    turnOff->update(0.5f);
    EXPECT_EQ(tilesOff(grid), 6);
    turnOff->update(1);
    EXPECT_EQ(tilesOff(grid), 12);
}

TEST_F(TiledEffects, TurnOffTilesReseedsUnlessTheSeedIsAllOnes)
{
    struct Case
    {
        unsigned int seed;
        bool twoArguments;
        unsigned int sequence;
    };
    // After the start, the generator has made one draw per tile from the sequence named.
    const Case cases[] = {{0, true, 0}, {99, false, 99}, {0xFFFFFFFF, false, 5}};
    for (const Case& c : cases)
    {
        // Starting the action makes one draw for each of the 12 tiles, so the first rand() after
        // the start must equal the 13th draw of the named sequence.
        srand(c.sequence);
        for (int k = 0; k < 12; ++k)
        {
            rand();
        }
        const int expected = rand();

        srand(5);
        CCTurnOffTiles* turnOff = c.twoArguments ? CCTurnOffTiles::create(1, CCSize(4, 3))
                                                 : CCTurnOffTiles::create(1, CCSize(4, 3), c.seed);
        start(turnOff);
        EXPECT_EQ(rand(), expected) << "seed " << c.seed;
    }

    // The two-argument form switches the same tiles off on every run.
    std::vector<bool> firstOff;
    for (int run = 0; run < 2; ++run)
    {
        // Each run seeds the generator differently, so matching tiles show that the action reseeds
        // itself.
        srand(static_cast<unsigned int>(run + 100));
        CCTurnOffTiles* turnOff = CCTurnOffTiles::create(1, CCSize(4, 3));
        CCTiledGrid3D* grid = start(turnOff);
        turnOff->update(0.5f);
        std::vector<bool> off;
        for (const ccQuad3& q : tiles(grid))
        {
            off.push_back(isOff(q));
        }
        if (run == 0)
        {
            firstOff = off;
        }
        else
        {
            EXPECT_EQ(off, firstOff);
        }
    }
}

TEST_F(TiledEffects, WavesAndJumpsMoveWholeTilesInDepth)
{
    CCWavesTiles3D* waves = CCWavesTiles3D::create(1, CCSize(2, 2), 1, 30);
    CCTiledGrid3D* grid = start(waves);
    waves->update(0.25f);
    // With one wave at progress 0.25, all four corners of tile (0, 0) rise by the full amplitude
    // of 30, so the tile moves as a whole.
    EXPECT_TRUE(quadNear(grid->tile(CCPoint(0, 0)), movedQuad(grid->originalTile(CCPoint(0, 0)), 0, 0, 30)));

    CCJumpTiles3D* jumps = CCJumpTiles3D::create(1, CCSize(2, 2), 1, 30);
    CCTiledGrid3D* jumpGrid = start(jumps);
    jumps->update(0.25f);
    // The sign of the jump alternates with i + j: tiles where the sum is even, (0, 0) and (1, 1),
    // move up by 30, and (1, 0) moves down by 30.
    EXPECT_TRUE(quadNear(jumpGrid->tile(CCPoint(0, 0)), movedQuad(jumpGrid->originalTile(CCPoint(0, 0)), 0, 0, 30)));
    EXPECT_TRUE(quadNear(jumpGrid->tile(CCPoint(1, 0)), movedQuad(jumpGrid->originalTile(CCPoint(1, 0)), 0, 0, -30)));
    EXPECT_TRUE(quadNear(jumpGrid->tile(CCPoint(1, 1)), movedQuad(jumpGrid->originalTile(CCPoint(1, 1)), 0, 0, 30)));
}

TEST_F(TiledEffects, SplitRowsAndColumnsSlideApartByTheWindow)
{
    CCSplitRows* rows = CCSplitRows::create(1, 3);
    CCTiledGrid3D* grid = start(rows);
    rows->update(1);
    // The rows alternate direction, and at progress 1 each has moved the full window width of 640.
    EXPECT_TRUE(quadNear(grid->tile(CCPoint(0, 0)), movedQuad(grid->originalTile(CCPoint(0, 0)), -640, 0, 0)));
    EXPECT_TRUE(quadNear(grid->tile(CCPoint(0, 1)), movedQuad(grid->originalTile(CCPoint(0, 1)), 640, 0, 0)));
    EXPECT_TRUE(quadNear(grid->tile(CCPoint(0, 2)), movedQuad(grid->originalTile(CCPoint(0, 2)), -640, 0, 0)));

    CCSplitCols* cols = CCSplitCols::create(1, 2);
    CCTiledGrid3D* colGrid = start(cols);
    // At progress 0.5 the two columns move in opposite directions by half of 960, which is 480.
    cols->update(0.5f);
    EXPECT_TRUE(quadNear(colGrid->tile(CCPoint(0, 0)), movedQuad(colGrid->originalTile(CCPoint(0, 0)), 0, -480, 0)));
    EXPECT_TRUE(quadNear(colGrid->tile(CCPoint(1, 0)), movedQuad(colGrid->originalTile(CCPoint(1, 0)), 0, 480, 0)));

    // Zero rows is refused, and create returns null.
    EXPECT_EQ(CCSplitRows::create(1, 0), nullptr);
}

TEST_F(TiledEffects, CopiesKeepTheirClassAndCreationParameters)
{
    const std::vector<std::function<CCGridAction*()>> makers = {
        [] { return CCShakyTiles3D::create(1, CCSize(2, 2), 3, true); },
        [] { return CCShatteredTiles3D::create(1, CCSize(2, 2), 3, true); },
        [] { return CCShuffleTiles::create(1, CCSize(2, 2), 3); },
        [] { return CCFadeOutTRTiles::create(1, CCSize(2, 2)); },
        [] { return CCFadeOutBLTiles::create(1, CCSize(2, 2)); },
        [] { return CCFadeOutUpTiles::create(1, CCSize(2, 2)); },
        [] { return CCFadeOutDownTiles::create(1, CCSize(2, 2)); },
        [] { return CCTurnOffTiles::create(1, CCSize(2, 2), 3); },
        [] { return CCWavesTiles3D::create(1, CCSize(2, 2), 3, 4); },
        [] { return CCJumpTiles3D::create(1, CCSize(2, 2), 3, 4); },
        [] { return CCSplitRows::create(1, 3); },
        [] { return CCSplitCols::create(1, 3); },
    };
    for (const auto& make : makers)
    {
        CCGridAction* action = make();
        ASSERT_NE(action, nullptr);
        // copy() hands the copy to the caller, which is why it is released at the end of each
        // loop.
        CCObject* c = action->copy();
        // typeid on the dereferenced pointers compares dynamic classes, so a copy made as the base
        // class would fail here.
        EXPECT_EQ(typeid(*c), typeid(*action));
        EXPECT_FLOAT_EQ(static_cast<CCGridAction*>(c)->getGridSize().width, action->getGridSize().width);
        EXPECT_FLOAT_EQ(static_cast<CCGridAction*>(c)->getGridSize().height, action->getGridSize().height);
        c->release();
    }
}

}
