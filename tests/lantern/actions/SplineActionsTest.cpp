// Control-point arrays and the cardinal-spline and Catmull-Rom path actions: the points the
// path passes and when, the point before the first, moves made by others during the run, the
// relative forms and their reverses, and what they do with too few points.

#include <ostream>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "ActionProbe.h"
#include "actions/CCCardinalSplineBy.h"
#include "actions/CCCardinalSplineTo.h"
#include "actions/CCCatmullRomBy.h"
#include "actions/CCCatmullRomTo.h"
#include "actions/CCPointArray.h"
#include "base_nodes/CCNode.h"
#include "support/CCPointExtension.h"
#include "support/SceneTestFixture.h"

using namespace lantern;
using lantern_test::framesUntilFinished;

namespace lantern {

// Points compared exactly, for the tables below.
bool operator==(const CCPoint& a, const CCPoint& b)
{
    // Exact float comparison, so tables can hold expected points and EXPECT_EQ can compare whole
    // vectors of them; it sits in namespace lantern so lookup on CCPoint arguments finds it.
    return a.x == b.x && a.y == b.y;
}

// gtest finds this the same way, so a failing comparison prints a point as (x, y) instead of raw
// bytes.
void PrintTo(const CCPoint& p, std::ostream* out)
{
    *out << "(" << p.x << ", " << p.y << ")";
}

}

namespace {

class SplineActions : public lantern_test::SceneTest
{
};

CCPointArray* pointsOf(const std::vector<CCPoint>& points)
{
    CCPointArray* array = CCPointArray::create(static_cast<unsigned int>(points.size()));
    for (const CCPoint& p : points)
        array->addControlPoint(p);
    return array;
}

std::vector<CCPoint> pointsIn(CCPointArray* array)
{
    std::vector<CCPoint> points;
    for (unsigned int i = 0; i < array->count(); ++i)
        points.push_back(array->getControlPointAtIndex(i));
    return points;
}

void expectNear(const CCPoint& got, const CCPoint& want, float tolerance = 1e-3f)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
}

// The node's position after the action's update at t, started on a node at from.
CCPoint positionAt(CCActionInterval* action, CCNode* node, float t)
{
    // Calls update directly rather than stepping, so t is the progress itself with no elapsed-time
    // rounding; the action must already be started on this node.
    action->update(t);
    return node->getPosition();
}

}

TEST_F(SplineActions, PointArrayEditsRefuseIndexesOutOfRange)
{
    struct Case
    {
        const char* name;
        void (*edit)(CCPointArray*);
        std::vector<CCPoint> result;
        bool logs;
    };
    // Each edit starts from the same two points, (1, 1) and (2, 2). Inserting at index 2, the
    // count, appends. An index past the end is refused for insert, and an index at or past the
    // count is refused for replace and remove; a refused edit leaves the array as it was.
    const Case cases[] = {
        {"insert at the front", [](CCPointArray* a) { CCPoint p(9, 9); a->insertControlPoint(p, 0); },
         {ccp(9, 9), ccp(1, 1), ccp(2, 2)}, false},
        {"insert at the count appends", [](CCPointArray* a) { CCPoint p(9, 9); a->insertControlPoint(p, 2); },
         {ccp(1, 1), ccp(2, 2), ccp(9, 9)}, false},
        {"insert beyond the count", [](CCPointArray* a) { CCPoint p(9, 9); a->insertControlPoint(p, 3); },
         {ccp(1, 1), ccp(2, 2)}, true},
        {"replace the last", [](CCPointArray* a) { CCPoint p(9, 9); a->replaceControlPoint(p, 1); },
         {ccp(1, 1), ccp(9, 9)}, false},
        {"replace at the count", [](CCPointArray* a) { CCPoint p(9, 9); a->replaceControlPoint(p, 2); },
         {ccp(1, 1), ccp(2, 2)}, true},
        {"remove the first", [](CCPointArray* a) { a->removeControlPointAtIndex(0); }, {ccp(2, 2)}, false},
        {"remove at the count", [](CCPointArray* a) { a->removeControlPointAtIndex(2); },
         {ccp(1, 1), ccp(2, 2)}, true},
        {"remove far beyond", [](CCPointArray* a) { a->removeControlPointAtIndex(4294967295u); },
         {ccp(1, 1), ccp(2, 2)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCPointArray* array = pointsOf({ccp(1, 1), ccp(2, 2)});
        testing::internal::CaptureStdout();
        c.edit(array);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(pointsIn(array), c.result);
        // Only whether anything was printed is checked, not its text: an accepted edit prints
        // nothing, a refused one prints something.
        EXPECT_EQ(!log.empty(), c.logs) << log;
    }
}

TEST_F(SplineActions, PointArrayReadsClampToTheLastPointAndAnEmptyOneGivesZero)
{
    CCPointArray* empty = CCPointArray::create(4);
    EXPECT_EQ(empty->count(), 0u);
    // An empty array yields CCPointZero for any index, even the largest 32-bit unsigned one.
    EXPECT_EQ(empty->getControlPointAtIndex(0), CCPointZero);
    EXPECT_EQ(empty->getControlPointAtIndex(4294967295u), CCPointZero);

    CCPointArray* array = pointsOf({ccp(1, 2), ccp(3, 4)});
    EXPECT_EQ(array->getControlPointAtIndex(1), ccp(3, 4));
    // Past the end, a read gives the last point, here (3, 4) for index 7.
    EXPECT_EQ(array->getControlPointAtIndex(7), ccp(3, 4));
    EXPECT_EQ(array->getControlPointAtIndex(4294967295u), ccp(3, 4));
}

TEST_F(SplineActions, PointArrayReversesInPlaceOrIntoACopy)
{
    CCPointArray* array = pointsOf({ccp(1.5f, 2.5f), ccp(3, 4)});
    array->reverseInline();
    EXPECT_EQ(pointsIn(array), (std::vector<CCPoint>{ccp(3, 4), ccp(1.5f, 2.5f)}));

    CCPointArray* odd = pointsOf({ccp(1, 0), ccp(2, 0), ccp(3, 0)});
    // reverse() returns a new array and leaves the source in order; with three points the middle
    // one stays put.
    CCPointArray* reversed = odd->reverse();
    EXPECT_EQ(pointsIn(reversed), (std::vector<CCPoint>{ccp(3, 0), ccp(2, 0), ccp(1, 0)}));
    EXPECT_EQ(pointsIn(odd), (std::vector<CCPoint>{ccp(1, 0), ccp(2, 0), ccp(3, 0)}));

    // The copy holds its own points, so changing it leaves the source's first point at (1, 0); it
    // comes back with a retain count of 1 and the test releases it.
    CCPointArray* copy = static_cast<CCPointArray*>(odd->copy());
    CCPoint changed(7, 7);
    copy->replaceControlPoint(changed, 0);
    EXPECT_EQ(odd->getControlPointAtIndex(0), ccp(1, 0));
    EXPECT_EQ(copy->retainCount(), 1u);
    copy->release();
}

TEST_F(SplineActions, CatmullRomRunsOneSegmentPerShareAndEndsOnTheLastPoint)
{
    const std::vector<CCPoint> points = {ccp(0, 0), ccp(100, 0), ccp(100, 100), ccp(0, 100)};
    CCPointArray* array = pointsOf(points);
    CCNode* node = CCNode::create();
    // Four points make three segments over 3 seconds, so each segment gets a third of the progress
    // and t = 1/6, 1/2 and 5/6 fall at the middle (local 0.5) of the first, second and third.
    CCCatmullRomTo* action = CCCatmullRomTo::create(3, array);
    action->startWithTarget(node);

    CCPoint p0 = points[0], p1 = points[1], p2 = points[2], p3 = points[3];
    struct Case
    {
        float t;
        CCPoint want;
    };
    // In the third segment the point after the last is the last point again, p3 twice.
    const Case cases[] = {
        {0.0f, points[0]},
        // the first segment is shaped by the last point, the one before the first
        {1.0f / 6, ccCardinalSplineAt(p3, p0, p1, p2, 0.5f, 0.5f)},
        {0.5f, ccCardinalSplineAt(p0, p1, p2, p3, 0.5f, 0.5f)},
        {5.0f / 6, ccCardinalSplineAt(p1, p2, p3, p3, 0.5f, 0.5f)},
        {1.0f, points[3]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        expectNear(positionAt(action, node, c.t), c.want);
    }
    // The end is met exactly, not just within the tolerance.
    EXPECT_EQ(node->getPosition(), points[3]);  // exactly at t = 1
    // The closed form itself: the middle of the segment from (100, 0) to (100, 100) bulges 6.25
    // past x = 100, away from the other two points.
    expectNear(ccCardinalSplineAt(p0, p1, p2, p3, 0.5f, 0.5f), ccp(106.25f, 50));
}

TEST_F(SplineActions, TensionOneGivesStraightSegments)
{
    CCPointArray* array = pointsOf({ccp(0, 0), ccp(100, 0), ccp(100, 50)});
    CCNode* node = CCNode::create();
    // Three points make two segments over 2 seconds: the first covers t 0 to 0.5 with local
    // progress 2t, the second t 0.5 to 1 with 2t - 1.
    CCCardinalSplineTo* action = CCCardinalSplineTo::create(2, array, 1);
    action->startWithTarget(node);
    // Along each segment the node eases in and out: 3 lt^2 - 2 lt^3 of the way.
    const auto share = [](float lt) { return 3 * lt * lt - 2 * lt * lt * lt; };
    // For example t = 0.25 gives local 0.5, share 0.5 and x = 50; t = 0.1 gives local 0.2, share
    // 0.104 and x = 10.4.
    for (float t : {0.1f, 0.25f, 0.4f})
        expectNear(positionAt(action, node, t), ccp(100 * share(t * 2), 0));
    for (float t : {0.6f, 0.75f, 0.9f})
        expectNear(positionAt(action, node, t), ccp(100, 50 * share(t * 2 - 1)));
}

TEST_F(SplineActions, APathWhoseEndsDifferBendsDifferentlyAtTheStart)
{
    CCNode* open = CCNode::create();
    CCNode* closed = CCNode::create();
    // Both paths share their first two points and differ only in the last, so a difference at t =
    // 0.25, the middle of the first segment, comes from the last point standing before the first.
    CCCatmullRomTo* openPath = CCCatmullRomTo::create(1, pointsOf({ccp(0, 0), ccp(100, 0), ccp(100, 100)}));
    CCCatmullRomTo* closedPath = CCCatmullRomTo::create(1, pointsOf({ccp(0, 0), ccp(100, 0), ccp(0, 0)}));
    openPath->startWithTarget(open);
    closedPath->startWithTarget(closed);
    const CCPoint a = positionAt(openPath, open, 0.25f);
    const CCPoint b = positionAt(closedPath, closed, 0.25f);
    EXPECT_NE(a.y, b.y);
    CCPoint last(100, 100), first(0, 0), second(100, 0), third(100, 100);
    expectNear(a, ccCardinalSplineAt(last, first, second, third, 0.5f, 0.5f));
}

TEST_F(SplineActions, MovesMadeByOthersShiftTheRestOfThePath)
{
    const std::vector<CCPoint> points = {ccp(0, 0), ccp(100, 0), ccp(100, 100)};
    CCNode* node = CCNode::create();
    CCCardinalSplineTo* action = CCCardinalSplineTo::create(1, pointsOf(points), 1);
    action->startWithTarget(node);
    // At t = 0.25 the straight tension-1 path puts the node at (50, 0); the 30 added to y here is
    // carried into every later position.
    positionAt(action, node, 0.25f);
    node->setPosition(ccpAdd(node->getPosition(), ccp(0, 30)));
    // (100, 0) at t = 0.5 plus the shift gives (100, 30), and (100, 100) at the end gives (100,
    // 130).
    expectNear(positionAt(action, node, 0.5f), ccp(100, 30));
    expectNear(positionAt(action, node, 1.0f), ccp(100, 130));
}

TEST_F(SplineActions, RelativePathsStartFromTheNodeAndTheirReverseRetracesThem)
{
    CCPointArray* offsets = pointsOf({ccp(0, 0), ccp(10, 0), ccp(10, 10)});
    CCNode* node = CCNode::create();
    node->setPosition(ccp(50, 50));
    // Offsets are added to the position at start, (50, 50); with tension 1, t = 0.5 lands on the
    // second point.
    CCCardinalSplineBy* action = CCCardinalSplineBy::create(1, offsets, 1);
    action->startWithTarget(node);
    expectNear(positionAt(action, node, 0.5f), ccp(60, 50));
    expectNear(positionAt(action, node, 1.0f), ccp(60, 60));

    CCCardinalSplineBy* back = static_cast<CCCardinalSplineBy*>(action->reverse());
    ASSERT_NE(back, nullptr);
    // The reverse lists the points backwards less the last offset: (10, 10), (10, 0), (0, 0) minus
    // (10, 10) gives (0, 0), (0, -10), (-10, -10).
    EXPECT_EQ(pointsIn(back->getPoints()), (std::vector<CCPoint>{ccp(0, 0), ccp(0, -10), ccp(-10, -10)}));
    // Started from (60, 60), where the forward run ended, it retraces the path back to (50, 50).
    back->startWithTarget(node);
    expectNear(positionAt(back, node, 0.5f), ccp(60, 50));
    expectNear(positionAt(back, node, 1.0f), ccp(50, 50));

    CCCatmullRomTo* to = CCCatmullRomTo::create(1, pointsOf({ccp(1, 0), ccp(2, 0), ccp(3, 0)}));
    CCCardinalSplineTo* toBack = static_cast<CCCardinalSplineTo*>(to->reverse());
    EXPECT_EQ(pointsIn(toBack->getPoints()), (std::vector<CCPoint>{ccp(3, 0), ccp(2, 0), ccp(1, 0)}));
}

TEST_F(SplineActions, CopiesKeepTheirClassTensionAndSharedPoints)
{
    CCPointArray* points = pointsOf({ccp(0, 0), ccp(10, 0)});
    const CCActionInterval* actions[] = {
        CCCardinalSplineTo::create(2, points, 0.2f),
        CCCardinalSplineBy::create(2, points, 0.2f),
        CCCatmullRomTo::create(2, points),
        CCCatmullRomBy::create(2, points),
    };
    for (const CCActionInterval* action : actions) {
        SCOPED_TRACE(typeid(*action).name());
        CCActionInterval* source = const_cast<CCActionInterval*>(action);
        CCCardinalSplineTo* copy = static_cast<CCCardinalSplineTo*>(source->copy());
        EXPECT_EQ(typeid(*copy), typeid(*action));
        // Compares pointers: the copy shares the array rather than copying it.
        EXPECT_EQ(copy->getPoints(), points);
        EXPECT_EQ(copy->getDuration(), 2);
        CCNode* a = CCNode::create();
        CCNode* b = CCNode::create();
        source->startWithTarget(a);
        copy->startWithTarget(b);
        // Tension cannot be read here, so it is checked through the result: source and copy, each
        // started on a fresh node, must agree exactly at t = 0.3.
        expectNear(positionAt(source, a, 0.3f), positionAt(copy, b, 0.3f), 0);
        copy->release();
    }
}

TEST_F(SplineActions, PathsOfFewerThanTwoPointsLeaveTheTargetAlone)
{
    for (unsigned int count : {0u, 1u}) {
        SCOPED_TRACE(count);
        CCPointArray* points = CCPointArray::create(0);
        if (count == 1)
            points->addControlPoint(ccp(40, 40));
        CCNode* node = CCNode::create();
        node->setPosition(ccp(5, 6));
        // A relative path from (5, 6); even the single point at (40, 40) must not move the node.
        node->runAction(CCCatmullRomBy::create(0.2f, points));
        node->onEnter();
        // The action is still run to completion through the manager before the position is
        // checked.
        EXPECT_GT(framesUntilFinished(node, 0.1f, 10), 0);
        node->onExit();
        EXPECT_EQ(node->getPosition(), ccp(5, 6));
    }
    EXPECT_EQ(CCCardinalSplineTo::create(1, nullptr, 0.5f), nullptr);
}

TEST_F(SplineActions, ThroughTheManagerThePathEndsExactlyOnItsLastPoint)
{
    CCNode* node = CCNode::create();
    // Driven by 1/30-second frames rather than update(1), the run must still leave the node
    // exactly on the last point, (7, 9).
    node->runAction(CCCatmullRomTo::create(1, pointsOf({ccp(0, 0), ccp(30, 40), ccp(-20, 15), ccp(7, 9)})));
    node->onEnter();
    EXPECT_GT(framesUntilFinished(node, 1.0f / 30, 100), 0);
    node->onExit();
    EXPECT_EQ(node->getPosition(), ccp(7, 9));
}
