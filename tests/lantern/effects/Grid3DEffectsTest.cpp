/*
 * Checks the vertex shapes that 3D grid effects write. Each test starts an effect on a fresh node
 * from the fixture, updates it at chosen times and reads the installed CCGrid3D point by point
 * against hand-computed values. start installs the grid, points flattens either the current or the
 * laid-out vertices column by column, and samePoints compares two such lists so that a failure
 * names the first differing index. The expected numbers assume the fixture's node is 640 by 960,
 * so a 2×2 grid has steps of 320 by 480. How copies behave and the random offsets of the shaky
 * effect are checked as well.
 */
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "GridTestFixture.h"
#include "actions/CCFlipX3D.h"
#include "actions/CCFlipY3D.h"
#include "actions/CCLens3D.h"
#include "actions/CCLiquid.h"
#include "actions/CCPageTurn3D.h"
#include "actions/CCReverseTime.h"
#include "actions/CCRipple3D.h"
#include "actions/CCShaky3D.h"
#include "actions/CCTwirl.h"
#include "actions/CCWaves.h"
#include "actions/CCWaves3D.h"
#include "effects/CCGrid3D.h"

using namespace lantern;
using lantern_test::vertexNear;

namespace {

// Float value of π used to build expected phases and fold angles, such as π/2 for a
// quarter-duration wave and π/4 for a half-way flip.
const float kPi = 3.1415927f;

// Adds helpers shared by the effect tests on top of the GridTest fixture, which supplies newNode.
class Grid3DEffects : public lantern_test::GridTest
{
protected:
    // Starts the effect on a fresh node and returns the grid it installed.
    CCGrid3D* start(CCActionInterval* action)
    {
        // EXPECT rather than ASSERT is used because gtest's ASSERT macros only compile in
        // functions returning void; a failure is still recorded and the test goes on with whatever
        // pointer results.
        EXPECT_NE(action, nullptr);
        CCNode* node = newNode();
        action->startWithTarget(node);
        // The effect installs its grid on the node during startWithTarget; the dynamic_cast yields
        // null if that grid is not a CCGrid3D, which the next check reports.
        CCGrid3D* grid = dynamic_cast<CCGrid3D*>(node->getGrid());
        EXPECT_NE(grid, nullptr);
        return grid;
    }

    // Every point of the grid, column by column.
    static std::vector<ccVertex3F> points(CCGrid3D* grid, bool original = false)
    {
        std::vector<ccVertex3F> all;
        const int w = static_cast<int>(grid->getGridSize().width);
        const int h = static_cast<int>(grid->getGridSize().height);
        // The loops run to w and h inclusive because w by h cells have (w + 1)·(h + 1) points; a
        // 2×2 grid yields 9, with flattened index k = i·(h + 1) + j.
        for (int i = 0; i <= w; ++i)
        {
            for (int j = 0; j <= h; ++j)
            {
                // With original set, the laid-out positions are read instead of the ones the
                // effect last wrote.
                all.push_back(original ? grid->originalVertex(CCPoint(i, j)) : grid->vertex(CCPoint(i, j)));
            }
        }
        return all;
    }

    static ::testing::AssertionResult samePoints(const std::vector<ccVertex3F>& a, const std::vector<ccVertex3F>& b,
                                                 float tolerance = 1e-3f)
    {
        // A size mismatch is reported first so the per-point loop never indexes past the shorter
        // list.
        if (a.size() != b.size())
        {
            return ::testing::AssertionFailure() << a.size() << " points against " << b.size();
        }
        for (size_t k = 0; k < a.size(); ++k)
        {
            ::testing::AssertionResult r = vertexNear(a[k], b[k], tolerance);
            if (!r)
            {
                // Appends the flattened index so the failing point can be traced back to its
                // column and row.
                return r << " at point " << k;
            }
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(Grid3DEffects, WavesLiftByTheSineOfTimeAndPlace)
{
    // Duration 1, a 2×2 grid, one wave and amplitude 40.
    CCWaves3D* waves = CCWaves3D::create(1, CCSize(2, 2), 1, 40);
    CCGrid3D* grid = start(waves);
    const float sx = grid->getStep().x;

    waves->update(0);
    EXPECT_TRUE(vertexNear(grid->vertex(CCPoint(0, 0)), vertex3(0, 0, 0))) << "sin 0";
    // At t = 0.25 one wave has phase π/2, so point (0, 0), where x + y is 0, rises to the full 40;
    // point (1, 0) adds its x of sx times 0.01 to the phase.
    waves->update(0.25f);
    EXPECT_TRUE(vertexNear(grid->vertex(CCPoint(0, 0)), vertex3(0, 0, 40)));
    EXPECT_NEAR(grid->vertex(CCPoint(1, 0)).z, sinf(kPi / 2 + sx * 0.01f) * 40, 1e-3f);
    // Halving the rate halves the lift to 20 while the stored amplitude stays 40, as the next two
    // checks show.
    waves->setAmplitudeRate(0.5f);
    waves->update(0.25f);
    EXPECT_NEAR(grid->vertex(CCPoint(0, 0)).z, 20, 1e-4f) << "the amplitude rate scales";
    EXPECT_FLOAT_EQ(waves->getAmplitude(), 40);
}

TEST_F(Grid3DEffects, RipplesFadeTowardsTheEdgeOfTheirRadius)
{
    // Step 320 x 480: point (1, 1) is at the centre (320, 480).
    CCRipple3D* ripple = CCRipple3D::create(1, CCSize(2, 2), CCPoint(320, 480), 500, 1, 10);
    CCGrid3D* grid = start(ripple);

    ripple->update(0.25f);

    // At the centre the distance is 0, so the phase term uses the whole radius, 500 · 0.1, and no
    // fade applies.
    EXPECT_NEAR(grid->vertex(CCPoint(1, 1)).z, sinf(kPi / 2 + 500 * 0.1f) * 10, 1e-3f) << "at the centre";
    // Point (0, 0) lies √(320² + 480²) ≈ 577 from the centre, past the radius of 500, so it stays
    // flat.
    EXPECT_FLOAT_EQ(grid->vertex(CCPoint(0, 0)).z, 0) << "beyond the radius";
    // Point (0, 1) lies 320 from the centre, leaving 180 of the radius; its lift is scaled by (180
    // / 500)² ≈ 0.13.
    const float rest = 500 - 320;
    EXPECT_NEAR(grid->vertex(CCPoint(0, 1)).z, sinf(kPi / 2 + rest * 0.1f) * 10 * powf(rest / 500, 2), 1e-3f);
}

TEST_F(Grid3DEffects, FlipX3DIsFlatAtTheStartAndFoldsItsEdgesInDepth)
{
    // A flip refuses a 2×2 grid; creating it with only a duration gives a grid it accepts.
    EXPECT_FALSE(CCFlipX3D().initWithSize(CCSize(2, 2), 1));
    CCFlipX3D* flip = CCFlipX3D::create(1);
    CCGrid3D* grid = start(flip);
    // Laid-out positions taken before any update serve as the flat reference for t = 0.
    const std::vector<ccVertex3F> flat = points(grid, true);

    flip->update(0);
    EXPECT_TRUE(samePoints(points(grid), flat));

    flip->update(0.5f);
    // Half way the fold is π/4 deep: the left column moves in by 640(1 − cos π/4) ≈ 187.5 and
    // forward by 160, while the right column mirrors it and goes back by 160.
    const float dx = 640 - 640 * cosf(kPi / 4);
    const float dz = 160;
    EXPECT_TRUE(vertexNear(grid->vertex(CCPoint(0, 0)), vertex3(dx, 0, dz)));
    EXPECT_TRUE(vertexNear(grid->vertex(CCPoint(0, 1)), vertex3(dx, 960, dz)));
    EXPECT_TRUE(vertexNear(grid->vertex(CCPoint(1, 0)), vertex3(640 - dx, 0, -dz)));
    EXPECT_TRUE(vertexNear(grid->vertex(CCPoint(1, 1)), vertex3(640 - dx, 960, -dz)));
}

TEST_F(Grid3DEffects, FlipY3DFoldsTheBottomAndTopEdges)
{
    CCFlipY3D* flip = CCFlipY3D::create(1);
    CCGrid3D* grid = start(flip);

    flip->update(0.5f);

    // The same fold along y on the 960-high node: the bottom row rises by 960(1 − cos π/4) ≈ 281.2
    // and comes forward 240, while the top row drops by as much and goes back.
    const float dy = 960 - 960 * cosf(kPi / 4);
    const float dz = 240;
    EXPECT_TRUE(vertexNear(grid->vertex(CCPoint(0, 0)), vertex3(0, dy, dz)));
    EXPECT_TRUE(vertexNear(grid->vertex(CCPoint(0, 1)), vertex3(0, 960 - dy, -dz)));
    EXPECT_TRUE(vertexNear(grid->vertex(CCPoint(1, 0)), vertex3(640, dy, dz)));
    EXPECT_TRUE(vertexNear(grid->vertex(CCPoint(1, 1)), vertex3(640, 960 - dy, -dz)));
}

TEST_F(Grid3DEffects, TheLensLiftsAroundItsCentreAndIsComputedOnlyAfterAMove)
{
    // Step 160 x 240: point (1, 1) is at (160, 240).
    CCLens3D* lens = CCLens3D::create(1, CCSize(4, 4), CCPoint(160, 240), 300);
    CCGrid3D* grid = start(lens);

    // Point (0, 0) is √(160² + 240²) ≈ 288 from the centre, inside the radius of 300, so it lifts;
    // point (4, 4) at (640, 960) is far outside.
    lens->update(0.5f);
    EXPECT_FLOAT_EQ(grid->vertex(CCPoint(1, 1)).z, 0) << "the exact centre";
    EXPECT_GT(grid->vertex(CCPoint(0, 0)).z, 0);
    EXPECT_FLOAT_EQ(grid->vertex(CCPoint(4, 4)).z, 0) << "outside the radius";

    // Overwriting a point by hand shows whether an update recomputes: the lens only rewrites the
    // grid after its position changes, and setting the position it already has does not count as a
    // change.
    grid->setVertex(CCPoint(0, 0), vertex3(1, 2, 3));
    lens->update(0.7f);
    EXPECT_TRUE(vertexNear(grid->vertex(CCPoint(0, 0)), vertex3(1, 2, 3))) << "nothing written while not moved";
    lens->setPosition(CCPoint(160, 240));
    lens->update(0.7f);
    EXPECT_TRUE(vertexNear(grid->vertex(CCPoint(0, 0)), vertex3(1, 2, 3))) << "the same position";

    // Concave mode plus a one-unit move forces a recompute that now pushes the point below zero.
    lens->setConcave(true);
    lens->setPosition(CCPoint(161, 240));
    lens->update(0.7f);
    EXPECT_LT(grid->vertex(CCPoint(0, 0)).z, 0) << "concave";
}

TEST_F(Grid3DEffects, LiquidNeverMovesTheBorder)
{
    // Four by four cells give 25 points: the 16 on the border must stay put and all 9 inside are
    // expected to move at t = 0.3.
    CCLiquid* liquid = CCLiquid::create(1, CCSize(4, 4), 2, 30);
    CCGrid3D* grid = start(liquid);

    liquid->update(0.3f);

    int moved = 0;
    for (int i = 0; i <= 4; ++i)
    {
        for (int j = 0; j <= 4; ++j)
        {
            const bool border = i == 0 || j == 0 || i == 4 || j == 4;
            const CCPoint p(i, j);
            if (border)
            {
                EXPECT_TRUE(vertexNear(grid->vertex(p), grid->originalVertex(p))) << i << ", " << j;
            }
            else if (!vertexNear(grid->vertex(p), grid->originalVertex(p)))
            {
                ++moved;
            }
        }
    }
    EXPECT_EQ(moved, 9);
}

TEST_F(Grid3DEffects, WavesMoveAlongTheAxesTheirFlagsName)
{
    struct Case
    {
        bool horizontal;
        bool vertical;
        bool movesX;
        bool movesY;
    };
    // Each case gives horizontal, vertical, then which axes point (1, 1) should leave: the
    // horizontal flag moves y, the vertical flag moves x, and z never changes.
    const Case cases[] = {{false, false, false, false}, {true, false, false, true}, {false, true, true, false}, {true, true, true, true}};
    for (const Case& c : cases)
    {
        CCWaves* waves = CCWaves::create(1, CCSize(2, 2), 1, 20, c.horizontal, c.vertical);
        CCGrid3D* grid = start(waves);
        waves->update(0.2f);
        const ccVertex3F moved = grid->vertex(CCPoint(1, 1));
        const ccVertex3F resting = grid->originalVertex(CCPoint(1, 1));
        EXPECT_EQ(moved.x != resting.x, c.movesX) << c.horizontal << c.vertical;
        EXPECT_EQ(moved.y != resting.y, c.movesY) << c.horizontal << c.vertical;
        EXPECT_EQ(moved.z, resting.z);
    }
}

TEST_F(Grid3DEffects, TheTwirlLeavesTheGridsMiddlePointInPlace)
{
    // With steps of 160 by 240 the centre (320, 480) is point (2, 2); the twirl leaves it in place
    // while corner (0, 0) moves.
    CCTwirl* twirl = CCTwirl::create(1, CCSize(4, 4), CCPoint(320, 480), 1, 2);
    CCGrid3D* grid = start(twirl);

    twirl->update(0.3f);

    EXPECT_TRUE(vertexNear(grid->vertex(CCPoint(2, 2)), grid->originalVertex(CCPoint(2, 2))));
    EXPECT_FALSE(vertexNear(grid->vertex(CCPoint(0, 0)), grid->originalVertex(CCPoint(0, 0))));
}

TEST_F(Grid3DEffects, ThePageTurnIsFlatAtTheStartAndFiniteWhenFullyTurned)
{
    CCPageTurn3D* turn = CCPageTurn3D::create(1, CCSize(4, 3));
    CCGrid3D* grid = start(turn);

    turn->update(0);
    std::vector<ccVertex3F> resting = points(grid, true);
    // At t = 0 the page is expected flat but at z = 0.5, so the resting reference is raised to
    // match before comparing within 0.25.
    for (ccVertex3F& v : resting)
    {
        v.z = 0.5f;
    }
    EXPECT_TRUE(samePoints(points(grid), resting, 0.25f));

    turn->update(1);
    // Fully turned, the cone tip sits at ay = −100 − 0.75² · 500 = −381.25 on the y axis.
    const float ay = -100 - 0.75f * 0.75f * 500;
    for (int i = 0; i <= 4; ++i)
    {
        for (int j = 0; j <= 3; ++j)
        {
            const ccVertex3F r = grid->originalVertex(CCPoint(i, j));
            // Each point lands on x = 0 at its distance R from the tip, measured up from ay; point
            // (0, 0) has R = 381.25 and so lands at y = 0.
            const float R = sqrtf(r.x * r.x + (r.y - ay) * (r.y - ay));
            EXPECT_TRUE(vertexNear(grid->vertex(CCPoint(i, j)), vertex3(0, R + ay, 0.5f), 1e-2f)) << i << ", " << j;
        }
    }
}

TEST_F(Grid3DEffects, ThePageTurnRunBackwardsStartsFullyTurned)
{
    CCPageTurn3D* turn = CCPageTurn3D::create(1, CCSize(2, 2));
    // Reversed in time, the first step at 0 is expected to show the page fully turned, with every
    // point on x = 0 and finite.
    CCReverseTime* back = CCReverseTime::create(turn);
    CCNode* node = newNode();
    back->startWithTarget(node);
    back->step(0);
    CCGrid3D* grid = dynamic_cast<CCGrid3D*>(node->getGrid());
    ASSERT_NE(grid, nullptr);
    for (const ccVertex3F& v : points(grid))
    {
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        EXPECT_FLOAT_EQ(v.x, 0);
    }
}

TEST_F(Grid3DEffects, APointAtTheConesTipKeepsItsPlace)
{
    CCPageTurn3D* turn = CCPageTurn3D::create(1, CCSize(2, 2));
    CCGrid3D* grid = start(turn);
    // Reused with the point (0, 0) moved onto the tip (0, ay), ay = -100 before t = 0.25.
    grid->setVertex(CCPoint(0, 0), vertex3(0, -100, 3));
    // Marking the grid for one reuse and calling reuse makes the effect start from the moved point
    // rather than the laid-out one, which is what places (0, 0) on the tip.
    grid->setReuseGrid(1);
    grid->reuse();

    turn->update(0.1f);

    // At the tip the distance to the apex is zero, so x and y are kept and only z takes the page's
    // 0.5.
    EXPECT_TRUE(vertexNear(grid->vertex(CCPoint(0, 0)), vertex3(0, -100, 0.5f)));
}

TEST_F(Grid3DEffects, ShakingDrawsOffsetsFromTheCLibrarysGenerator)
{
    struct Case
    {
        int range;
        bool shakeZ;
    };
    // Ranges 1, 3 and INT_MAX; the largest checks the extreme of the offset range.
    const Case cases[] = {{1, false}, {3, true}, {INT_MAX, true}};
    for (const Case& c : cases)
    {
        CCShaky3D* shaky = CCShaky3D::create(1, CCSize(2, 1), c.range, c.shakeZ);
        CCGrid3D* grid = start(shaky);
        const std::vector<ccVertex3F> resting = points(grid, true);

        // Expected offsets are drawn from seed 42 in the order the update is expected to draw
        // them: x, y and, with shakeZ, z for each point, column by column; reseeding before the
        // update makes it draw the same sequence.
        srand(42);
        std::vector<ccVertex3F> expected = resting;
        // long long keeps 2 · INT_MAX from overflowing int; each offset then lies in [−range,
        // range).
        const long long span = 2LL * c.range;
        for (ccVertex3F& v : expected)
        {
            v.x += static_cast<float>(rand() % span - c.range);
            v.y += static_cast<float>(rand() % span - c.range);
            if (c.shakeZ)
            {
                v.z += static_cast<float>(rand() % span - c.range);
            }
        }
        srand(42);
        shaky->update(0.5f);

        EXPECT_TRUE(samePoints(points(grid), expected, 0.5f)) << "range " << c.range;
    }
}

TEST_F(Grid3DEffects, ARangeOfZeroOrBelowShakesNothing)
{
    // Zero, a negative and INT_MIN must all leave the grid untouched and draw no random number, so
    // the first rand after the update still matches seed 5's first value.
    for (int range : {0, -1, INT_MIN})
    {
        CCShaky3D* shaky = CCShaky3D::create(1, CCSize(2, 2), range, true);
        CCGrid3D* grid = start(shaky);
        srand(5);
        const int first = rand();
        srand(5);

        shaky->update(0.5f);

        EXPECT_TRUE(samePoints(points(grid), points(grid, true), 0)) << "range " << range;
        EXPECT_EQ(rand(), first) << "nothing drawn";
    }
}

TEST_F(Grid3DEffects, CopiesKeepTheirClassAndCreationParameters)
{
    CCWaves3D* waves = CCWaves3D::create(2, CCSize(3, 4), 5, 40);
    waves->setAmplitudeRate(0.25f);
    // The copy keeps amplitude 40 and the 3×4 grid size, but its amplitude rate is back at 1
    // rather than the 0.25 set on the original.
    CCWaves3D* copy = dynamic_cast<CCWaves3D*>(waves->copy());
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->getAmplitude(), 40);
    EXPECT_FLOAT_EQ(copy->getAmplitudeRate(), 1) << "the rate starts afresh";
    EXPECT_FLOAT_EQ(copy->getGridSize().height, 4);
    // copy hands back an object the test owns, so it is released here.
    copy->release();

    const std::vector<std::function<CCGridAction*()>> makers = {
        [] { return CCPageTurn3D::create(1, CCSize(2, 2)); },
        [] { return CCFlipY3D::create(1); },
        [] { return CCLens3D::create(1, CCSize(2, 2), CCPoint(1, 1), 5); },
    };
    // For the other effects only the dynamic type of the copy is compared.
    for (const auto& make : makers)
    {
        CCGridAction* action = make();
        CCObject* c = action->copy();
        EXPECT_EQ(typeid(*c), typeid(*action));
        c->release();
    }
}

}
