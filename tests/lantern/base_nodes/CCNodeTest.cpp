/*
 * Exercises CCNode through RecordingNode, which appends its name and each draw, lifecycle, update
 * and tick callback to a log shared with the fixture, and can run hooks from draw, onEnter and
 * onExit. The tests cover draw order by z order and then order of arrival, the matrix stack during
 * visit, affine transforms and their cache, and conversions between spaces. They also cover
 * lifecycle order with the script events recorded by ScopedScriptEngine, adding and removing with
 * and without cleanup (including callbacks that change siblings mid-walk), scheduling, and moving
 * a node to other managers. Hooks let a callback change the tree while CCNode is walking it, so
 * these tests check counts and final state rather than exact orders wherever the walk's view is
 * left open.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CCScheduler.h"
#include "actions/CCAction.h"
#include "base_nodes/CCNode.h"
#include "kazmath/GL/matrix.h"
#include "support/SceneTestFixture.h"
#include "support/ScopedScriptEngine.h"

using namespace lantern;
using lantern_test::pointerText;

namespace {

using Log = std::vector<std::string>;

// Logs what happens to it by name, and runs optional hooks from its callbacks.
class RecordingNode : public CCNode
{
public:
    // The node is autoreleased and keeps the log as a plain pointer, so the log must outlive the
    // node; the fixture's log member does.
    static RecordingNode* create(const std::string& name, Log* log)
    {
        auto* node = new RecordingNode();
        node->m_name = name;
        node->m_log = log;
        node->autorelease();
        return node;
    }

    std::function<void()> onDraw;
    std::function<void()> onEnterHook;
    std::function<void()> onExitHook;

    void draw() override
    {
        // Draws log the bare name, so a draw log reads as the draw order.
        m_log->push_back(m_name);
        if (onDraw)
            onDraw();
    }
    void onEnter() override
    {
        // Logged after the base call, so children entered by that call appear in the log before
        // this node.
        CCNode::onEnter();
        m_log->push_back(m_name + " onEnter");
        if (onEnterHook)
            onEnterHook();
    }
    void onEnterTransitionDidFinish() override
    {
        CCNode::onEnterTransitionDidFinish();
        m_log->push_back(m_name + " onEnterTransitionDidFinish");
    }
    void onExitTransitionDidStart() override
    {
        CCNode::onExitTransitionDidStart();
        m_log->push_back(m_name + " onExitTransitionDidStart");
    }
    // Logged where the node's own part runs: after its children on the way in, before
    // them on the way out.
    void onExit() override
    {
        m_log->push_back(m_name + " onExit");
        if (onExitHook)
            onExitHook();
        CCNode::onExit();
    }
    void cleanup() override
    {
        // Logged before the base call, so the parent's cleanup appears before its children's.
        m_log->push_back(m_name + " cleanup");
        CCNode::cleanup();
    }
    void update(float dt) override
    {
        m_log->push_back(m_name + " update");
        CCNode::update(dt);
    }
    // Used as a schedule selector target, apart from the update run by scheduleUpdate.
    void tick(float) { m_log->push_back(m_name + " tick"); }

    // Expose the protected cache flags to the transform cache test.
    bool transformDirty() const { return m_bTransformDirty; }
    bool inverseDirty() const { return m_bInverseDirty; }

private:
    std::string m_name;
    Log* m_log = nullptr;
};

class NodeTest : public lantern_test::SceneTest
{
protected:
    // Every node made here logs into the fixture's log.
    RecordingNode* node(const std::string& name) { return RecordingNode::create(name, &log); }

    // A new node added to the parent as addChild(child) adds it.
    RecordingNode* childOf(CCNode* parent, const std::string& name)
    {
        RecordingNode* child = node(name);
        parent->addChild(child);
        return child;
    }

    Log drawOrder(CCNode* root)
    {
        // The log is cleared first, so it holds only what this one visit drew.
        log.clear();
        root->visit();
        return log;
    }

    Log log;
};

void expectTransform(const CCAffineTransform& t, float a, float b, float c, float d, float tx, float ty)
{
    // The linear part is checked to 1e-5; translations, which here run into the tens and hundreds,
    // are checked to 1e-3.
    const float kTolerance = 1e-5f;
    EXPECT_NEAR(t.a, a, kTolerance);
    EXPECT_NEAR(t.b, b, kTolerance);
    EXPECT_NEAR(t.c, c, kTolerance);
    EXPECT_NEAR(t.d, d, kTolerance);
    EXPECT_NEAR(t.tx, tx, 1e-3f);
    EXPECT_NEAR(t.ty, ty, 1e-3f);
}

TEST_F(NodeTest, ChildrenDrawByZOrderThenArrival)
{
    RecordingNode* parent = node("parent");
    parent->addChild(node("A"), 0);
    parent->addChild(node("B"), -1);
    parent->addChild(node("C"), 0);
    parent->addChild(node("D"), 1);

    // B, with negative z, draws before its parent, and the parent draws itself before children
    // with z ≥ 0; A and C share z 0 and keep their order of arrival.
    EXPECT_EQ(drawOrder(parent), (Log{"B", "parent", "A", "C", "D"}));
}

TEST_F(NodeTest, ReorderWithTheSameZOrderMovesTheChildBehindItsPeers)
{
    RecordingNode* parent = node("parent");
    RecordingNode* a = node("A");
    parent->addChild(a, 0);
    parent->addChild(node("B"), 0);
    parent->addChild(node("C"), 0);
    EXPECT_EQ(drawOrder(parent), (Log{"parent", "A", "B", "C"}));

    // Reordering to the same z still moves A behind B and C, its peers of equal z.
    parent->reorderChild(a, 0);
    EXPECT_EQ(drawOrder(parent), (Log{"parent", "B", "C", "A"}));

    // setZOrder on a child re-sorts it within its parent; at −2 it draws before the parent.
    a->setZOrder(-2);
    EXPECT_EQ(a->getZOrder(), -2);
    EXPECT_EQ(drawOrder(parent), (Log{"A", "parent", "B", "C"}));
}

TEST_F(NodeTest, DrawnChildrenLoseTheirOrderOfArrival)
{
    RecordingNode* parent = node("parent");
    RecordingNode* hidden = node("hidden");
    RecordingNode* shown = node("shown");
    parent->addChild(hidden, 0);
    parent->addChild(shown, 0);
    const unsigned int hiddenArrival = hidden->getOrderOfArrival();
    // Each addChild gives the next order of arrival, one above the last.
    EXPECT_EQ(shown->getOrderOfArrival(), hiddenArrival + 1);
    hidden->setVisible(false);

    drawOrder(parent);
    // The visit reset the drawn child's order of arrival to 0 but left the hidden one's number
    // alone.
    EXPECT_EQ(shown->getOrderOfArrival(), 0u);
    EXPECT_EQ(hidden->getOrderOfArrival(), hiddenArrival);

    // The next sort puts the drawn sibling in front of the one that arrived first.
    hidden->setVisible(true);
    // Adding late causes the next sort, which puts shown (0) ahead of hidden and late, the newest,
    // last.
    parent->addChild(node("late"), 0);
    EXPECT_EQ(drawOrder(parent), (Log{"parent", "shown", "hidden", "late"}));
}

TEST_F(NodeTest, InvisibleNodeDrawsNothingBelowIt)
{
    RecordingNode* root = node("root");
    RecordingNode* hidden = childOf(root, "hidden");
    hidden->addChild(node("grandchild"));
    hidden->setVisible(false);

    EXPECT_EQ(drawOrder(root), (Log{"root"}));
}

TEST_F(NodeTest, VisitLeavesTheMatrixStackAsItFoundIt)
{
    RecordingNode* root = node("root");
    RecordingNode* child = childOf(root, "child");
    root->setPosition(CCPoint(10, 20));
    child->setScale(3);
    kmMat4 seen;
    child->onDraw = [&] { kmGLGetMatrix(KM_GL_MODELVIEW, &seen); };
    kmMat4 before;
    kmGLGetMatrix(KM_GL_MODELVIEW, &before);

    root->visit();

    kmMat4 after;
    kmGLGetMatrix(KM_GL_MODELVIEW, &after);
    // Exact equality: visit restores the very matrix it found.
    EXPECT_TRUE(std::equal(before.mat, before.mat + 16, after.mat));
    // The child draws under both transforms: scale 3, translated by the root.
    EXPECT_FLOAT_EQ(seen.mat[0], before.mat[0] * 3);
    EXPECT_FLOAT_EQ(seen.mat[12], before.mat[0] * 10 + before.mat[12]);
    EXPECT_FLOAT_EQ(seen.mat[13], before.mat[5] * 20 + before.mat[13]);
}

TEST_F(NodeTest, ChildRemovingItselfWhileDrawnIsSafe)
{
    RecordingNode* root = node("root");
    RecordingNode* a = childOf(root, "A");
    childOf(root, "B");
    childOf(root, "C");
    // A takes itself out of root while root is drawing its children.
    a->onDraw = [&] { a->removeFromParent(); };

    // B moves into A's slot while A draws; what the walk then sees is open, but nothing breaks.
    drawOrder(root);
    // Only the final state is fixed: two children remain, and the next visit draws B then C.
    EXPECT_EQ(root->getChildrenCount(), 2u);
    EXPECT_EQ(drawOrder(root), (Log{"root", "B", "C"}));
}

struct TransformCase
{
    const char* name;
    CCPoint position;
    CCPoint anchor;
    CCSize size;
    float scaleX, scaleY;
    float rotationX, rotationY;
    float skewX, skewY;
    bool ignoreAnchor;
    CCAffineTransform expected;
};

TEST_F(NodeTest, NodeToParentTransformOfEachGeometry)
{
    // h is sin 45° = cos 45°.
    const float h = std::sqrt(0.5f);
    // The rotations split by axis: rotationY sets the x column (a = cos, b = −sin) and rotationX
    // the y column (c = sin, d = cos), each scaled, so 90 and 0 with scaleY 2 give (1, 0, 2, 0).
    // The translation is the position minus the linear part applied to the anchor in points. In
    // the last case the anchor (20, 10) maps to (0·20 + 3·10, −2·20 − 2·10) = (30, −60), giving
    // (100 − 30, 50 + 60) = (70, 110). With the anchor ignored, the anchor offset is added back:
    // (100 + 20 − 40, 50 + 10 − 20) = (80, 40).
    const TransformCase cases[] = {
        {"scaled about the anchor", {100, 50}, {0.5f, 0.5f}, {40, 20}, 2, 2, 0, 0, 0, 0, false,
         {2, 0, 0, 2, 60, 30}},
        {"anchor ignored for position", {100, 50}, {0.5f, 0.5f}, {40, 20}, 2, 2, 0, 0, 0, 0, true,
         {2, 0, 0, 2, 80, 40}},
        {"anchor ignored, unscaled", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, 0, 0, 0, true,
         {1, 0, 0, 1, 100, 50}},
        {"turned 90 degrees clockwise", {0, 0}, {0, 0}, {0, 0}, 1, 1, 90, 90, 0, 0, false,
         {0, -1, 1, 0, 0, 0}},
        {"turned 45 degrees about the centre", {10, 10}, {0.5f, 0.5f}, {20, 20}, 1, 1, 45, 45, 0, 0, false,
         {h, -h, h, h, 10 - 10 * 2 * h, 10}},
        {"rotation x and y apart", {0, 0}, {0, 0}, {0, 0}, 1, 2, 90, 0, 0, 0, false,
         {1, 0, 2, 0, 0, 0}},
        {"skewed along x", {10, 20}, {0, 0}, {0, 0}, 1, 1, 0, 0, 45, 0, false,
         {1, 0, 1, 1, 10, 20}},
        {"skewed about the anchor", {10, 20}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, 0, 45, 0, false,
         {1, 0, 1, 1, -20, 10}},
        // Every step at once: skew, then scale (2, 3), a quarter turn, the anchor and the position.
        {"scaled, turned and skewed", {100, 50}, {0.5f, 0.5f}, {40, 20}, 2, 3, 90, 90, 45, 0, false,
         {0, -2, 3, -2, 70, 110}},
    };
    for (const TransformCase& c : cases)
    {
        // Names the failing case in each expectation's message.
        SCOPED_TRACE(c.name);
        RecordingNode* n = node(c.name);
        n->setPosition(c.position);
        n->setContentSize(c.size);
        n->setAnchorPoint(c.anchor);
        n->setScale(c.scaleX, c.scaleY);
        n->setRotationX(c.rotationX);
        n->setRotationY(c.rotationY);
        n->setSkewX(c.skewX);
        n->setSkewY(c.skewY);
        n->ignoreAnchorPointForPosition(c.ignoreAnchor);

        const CCAffineTransform& e = c.expected;
        expectTransform(n->nodeToParentTransform(), e.a, e.b, e.c, e.d, e.tx, e.ty);

        // The anchor lands on the position (plus the anchor offset when it is ignored).
        CCPoint anchorInParent = CCPointApplyAffineTransform(n->getAnchorPointInPoints(), n->nodeToParentTransform());
        CCPoint expectedAnchor = c.ignoreAnchor ? c.position + n->getAnchorPointInPoints() : c.position;
        EXPECT_NEAR(anchorInParent.x, expectedAnchor.x, 1e-3f);
        EXPECT_NEAR(anchorInParent.y, expectedAnchor.y, 1e-3f);
    }
}

TEST_F(NodeTest, TransformCacheIsKeptUntilGeometryChanges)
{
    RecordingNode* n = node("n");
    n->setContentSize(CCSize(40, 20));
    n->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // Computing both the forward and the inverse transform clears both cache flags.
    n->nodeToParentTransform();
    n->parentToNodeTransform();
    EXPECT_FALSE(n->transformDirty());
    EXPECT_FALSE(n->inverseDirty());

    // Within float epsilon of the current anchor: nothing changes.
    n->setAnchorPoint(CCPoint(0.5f + 1e-8f, 0.5f - 1e-8f));
    // Setting the same size, the same ignore flag or a vertex z leaves the 2D transform cached.
    n->setContentSize(CCSize(40, 20));
    n->ignoreAnchorPointForPosition(false);
    n->setVertexZ(3);
    EXPECT_FALSE(n->transformDirty());

    // A position change dirties both caches; the forward transform then clears only its own flag,
    // and the inverse stays dirty until parentToNodeTransform runs.
    n->setPositionY(5);
    EXPECT_TRUE(n->transformDirty());
    EXPECT_TRUE(n->inverseDirty());
    n->nodeToParentTransform();
    EXPECT_FALSE(n->transformDirty());
    EXPECT_TRUE(n->inverseDirty());
    // setPositionY leaves x where it was.
    EXPECT_EQ(n->getPosition().x, 0);
    EXPECT_EQ(n->getPosition().y, 5);
}

TEST_F(NodeTest, ScaleAndRotationGettersReadTheXValue)
{
    RecordingNode* n = node("n");
    n->setScale(2, 3);
    n->setRotationX(10);
    n->setRotationY(20);

    // getScale and getRotation give the x values, 2 and 10, while scaleY and rotationY read 3 and
    // 20.
    EXPECT_EQ(n->getScale(), 2);
    EXPECT_EQ(n->getScaleY(), 3);
    EXPECT_EQ(n->getRotation(), 10);
    EXPECT_EQ(n->getRotationY(), 20);
}

TEST_F(NodeTest, BoundingBoxOfATurnedNodeIsAxisAligned)
{
    RecordingNode* n = node("n");
    n->setContentSize(CCSize(10, 10));
    n->setRotation(45);

    // Turned 45° clockwise about its origin corner, the corners (10, 0), (0, 10) and (10, 10) move
    // to about (7.07, −7.07), (7.07, 7.07) and (14.14, 0), so the enclosing box runs from x 0 to
    // 10√2 and from y −5√2 to 5√2.
    CCRect box = n->boundingBox();

    const float diagonal = 10 * std::sqrt(2.0f);
    EXPECT_NEAR(box.origin.x, 0, 1e-4f);
    EXPECT_NEAR(box.origin.y, -diagonal / 2, 1e-4f);
    EXPECT_NEAR(box.size.width, diagonal, 1e-4f);
    EXPECT_NEAR(box.size.height, diagonal, 1e-4f);
}

TEST_F(NodeTest, SpaceConversionsRoundTrip)
{
    RecordingNode* root = node("root");
    RecordingNode* child = childOf(root, "child");
    root->setPosition(CCPoint(100, 100));
    root->setScale(2);
    child->setPosition(CCPoint(10, 0));
    child->setRotation(90);
    child->setContentSize(CCSize(4, 4));
    child->setAnchorPoint(CCPoint(0.5f, 0.5f));

    // (2, 2) is the child's anchor (0.5 × 4), which lands on the child's position (10, 0); the
    // root's scale 2 and position (100, 100) then give (120, 100).
    CCPoint world = child->convertToWorldSpace(CCPoint(2, 2));
    EXPECT_NEAR(world.x, 120, 1e-3f);
    EXPECT_NEAR(world.y, 100, 1e-3f);
    CCPoint back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 2, 1e-3f);
    EXPECT_NEAR(back.y, 2, 1e-3f);
    // The AR conversions measure from the anchor, so the anchor's world point maps to (0, 0), and
    // (0, 0) maps back to (120, 100).
    CCPoint centred = child->convertToNodeSpaceAR(world);
    EXPECT_NEAR(centred.x, 0, 1e-3f);
    EXPECT_NEAR(centred.y, 0, 1e-3f);
    CCPoint worldAR = child->convertToWorldSpaceAR(CCPointZero);
    EXPECT_NEAR(worldAR.x, 120, 1e-3f);
    EXPECT_NEAR(worldAR.y, 100, 1e-3f);
}

std::vector<std::string> nodeEvents(const lantern_test::ScopedScriptEngine& engine)
{
    std::vector<std::string> events;
    for (const std::string& call : engine.calls())
    {
        // rfind starting at 0 tests for the prefix, keeping only node event calls.
        if (call.rfind("executeNodeEvent", 0) == 0)
        {
            events.push_back(call);
        }
    }
    return events;
}

std::string event(CCNode* node, int code)
{
    // Builds the text the engine records for a node event: the call name, the node's pointer text
    // and the event code.
    return "executeNodeEvent " + pointerText(node) + " " + std::to_string(code);
}

TEST_F(NodeTest, LifeCycleOrderAndScriptEvents)
{
    lantern_test::ScopedScriptEngine engine;
    RecordingNode* parent = node("P");
    RecordingNode* child = childOf(parent, "C");

    parent->onEnter();
    parent->onEnterTransitionDidFinish();
    parent->onExitTransitionDidStart();
    parent->onExit();
    parent->cleanup();

    // Children enter and finish their transition before their parent, and start their exit
    // transition before it too, while onExit and cleanup reach the parent first.
    EXPECT_EQ(log, (Log{"C onEnter", "P onEnter", "C onEnterTransitionDidFinish", "P onEnterTransitionDidFinish",
                        "C onExitTransitionDidStart", "P onExitTransitionDidStart", "P onExit", "C onExit",
                        "P cleanup", "C cleanup"}));
    // Lua hears enter (children first), exit (parent first) and cleanup; no transition events.
    EXPECT_EQ(nodeEvents(engine), (Log{event(child, kCCNodeOnEnter), event(parent, kCCNodeOnEnter),
                                       event(parent, kCCNodeOnExit), event(child, kCCNodeOnExit),
                                       event(parent, kCCNodeOnCleanup), event(child, kCCNodeOnCleanup)}));
}

TEST_F(NodeTest, TransitionEventsGoOnlyToTheSecondScriptType)
{
    // Created with the JavaScript type; the default engine in the test above received no
    // transition events.
    lantern_test::ScopedScriptEngine engine(kScriptTypeJavascript);
    RecordingNode* n = node("n");

    n->onEnterTransitionDidFinish();
    n->onExitTransitionDidStart();

    EXPECT_EQ(nodeEvents(engine),
              (Log{event(n, kCCNodeOnEnterTransitionDidFinish), event(n, kCCNodeOnExitTransitionDidStart)}));
}

TEST_F(NodeTest, NodeBuiltBeforeTheEngineSendsNoEvents)
{
    RecordingNode* early = node("early");
    // The engine is installed after the node is created; even so, none of the node's later
    // callbacks reach it.
    lantern_test::ScopedScriptEngine engine;

    early->onEnter();
    early->onExit();
    early->cleanup();

    EXPECT_TRUE(nodeEvents(engine).empty());
}

TEST_F(NodeTest, ChildAddedToARunningParentEntersAtOnce)
{
    lantern_test::ScopedScriptEngine engine;
    RecordingNode* parent = node("P");
    parent->onEnter();
    log.clear();
    RecordingNode* child = node("C");

    // Added with z order 3 and tag 9; a running parent makes the child enter and finish its
    // transition at once.
    parent->addChild(child, 3, 9);

    EXPECT_EQ(log, (Log{"C onEnter", "C onEnterTransitionDidFinish"}));
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(child->getZOrder(), 3);
    EXPECT_EQ(child->getTag(), 9);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(nodeEvents(engine).back(), event(child, kCCNodeOnEnter));
    // The parent exits so the nodes are no longer running when the test ends.
    parent->onExit();
}

TEST_F(NodeTest, RemovalWithoutCleanupKeepsActionsPaused)
{
    RecordingNode* parent = node("P");
    RecordingNode* child = childOf(parent, "C");
    parent->onEnter();
    CCAction* action = new CCAction();
    child->runAction(action);
    action->release();
    child->schedule(schedule_selector(RecordingNode::tick));
    log.clear();

    // Removal without cleanup runs the exit callbacks but no cleanup; the action and the selector
    // stay, paused.
    parent->removeChild(child, false);

    EXPECT_EQ(log, (Log{"C onExitTransitionDidStart", "C onExit"}));
    EXPECT_EQ(child->numberOfRunningActions(), 1u);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // Two frames change nothing: the action is still counted and the log still holds only the two
    // exit entries.
    tick(0.1f);
    tick(0.1f);
    EXPECT_EQ(child->numberOfRunningActions(), 1u);
    EXPECT_EQ(log.size(), 2u);

    // Added back to a running parent, the child resumes: after two frames its action is gone and
    // its selector has ticked.
    parent->addChild(child);
    tick(0.1f);
    tick(0.1f);
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
    EXPECT_EQ(log.back(), "C tick");
    parent->onExit();
    // The child is cleaned up here because removal above skipped it.
    child->cleanup();
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsAndSelectors)
{
    RecordingNode* parent = node("P");
    RecordingNode* child = node("C");
    parent->addChild(child, 0, 4);
    parent->onEnter();
    CCAction* action = new CCAction();
    child->runAction(action);
    action->release();
    child->schedule(schedule_selector(RecordingNode::tick));
    child->scheduleUpdate();
    log.clear();

    // Removal by tag also cleans up: the action is stopped, and neither the selector nor update
    // logs in the next two frames.
    parent->removeChildByTag(4);

    EXPECT_EQ(log, (Log{"C onExitTransitionDidStart", "C onExit", "C cleanup"}));
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
    log.clear();
    tick(0.1f);
    tick(0.1f);
    EXPECT_TRUE(log.empty());
    parent->onExit();
}

TEST_F(NodeTest, ChildLookupAndRemovalByTag)
{
    RecordingNode* parent = node("P");
    EXPECT_EQ(parent->getChildByTag(1), nullptr);
    RecordingNode* first = node("first");
    RecordingNode* second = node("second");
    parent->addChild(first, 0, 1);
    // Duplicate tags are accepted; getChildByTag finds the first child added with the tag.
    parent->addChild(second, 0, 1);

    EXPECT_EQ(parent->getChildByTag(1), first);
    EXPECT_EQ(parent->getChildByTag(2), nullptr);
    // An unknown tag or a node that is not a child changes nothing.
    parent->removeChildByTag(2);
    parent->removeChild(node("stranger"));
    EXPECT_EQ(parent->getChildrenCount(), 2u);

    // Removing by tag takes out only the first match, so the second is then the one found.
    parent->removeChildByTag(1);
    EXPECT_EQ(parent->getChildByTag(1), second);
    second->removeFromParentAndCleanup(false);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // The children array stays allocated after the last child leaves.
    EXPECT_NE(parent->getChildren(), nullptr);
}

TEST_F(NodeTest, RemovingAllChildrenLeavesEachOnce)
{
    RecordingNode* parent = node("P");
    parent->addChild(node("A"));
    parent->addChild(node("B"));
    parent->onEnter();
    log.clear();

    // Each child gets its exit transition and onExit in turn, without cleanup since false was
    // passed.
    parent->removeAllChildrenWithCleanup(false);

    EXPECT_EQ(log, (Log{"A onExitTransitionDidStart", "A onExit", "B onExitTransitionDidStart", "B onExit"}));
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    parent->onExit();
}

TEST_F(NodeTest, CallbacksMayRemoveOrAddSiblingsDuringAWalk)
{
    RecordingNode* parent = node("P");
    RecordingNode* a = childOf(parent, "A");
    RecordingNode* b = childOf(parent, "B");
    RecordingNode* c = childOf(parent, "C");
    // During the parent's walks, A's enter hook adds a child and B's exit hook removes C and then
    // B; the test asks only that the walks finish, that B exits, and that removeAllChildren
    // empties the parent.
    a->onEnterHook = [&] { parent->addChild(node("late")); };
    b->onExitHook = [&] {
        parent->removeChild(c);
        b->removeFromParent();
    };

    parent->onEnter();
    parent->onExit();
    parent->removeAllChildren();

    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_TRUE(std::count(log.begin(), log.end(), "B onExit") >= 1);
}

TEST_F(NodeTest, ChildRemovingItselfWhileBeingRemovedLeavesOnce)
{
    // A script's "exit" handler that removes its own node, met while the node is being removed.
    const std::vector<std::function<void(CCNode*, CCNode*)>> removals = {
        [](CCNode* parent, CCNode* child) { parent->removeChild(child); },
        [](CCNode* parent, CCNode*) { parent->removeAllChildren(); },
    };
    for (const auto& remove : removals)
    {
        RecordingNode* parent = node("P");
        RecordingNode* child = childOf(parent, "C");
        parent->onEnter();
        // The hook asks for the removal that is already under way; the log shows a single exit and
        // a single cleanup either way.
        child->onExitHook = [child] { child->removeFromParent(); };
        log.clear();

        remove(parent, child);

        EXPECT_EQ(log, (Log{"C onExitTransitionDidStart", "C onExit", "C cleanup"}));
        EXPECT_EQ(parent->getChildrenCount(), 0u);
        EXPECT_EQ(child->getParent(), nullptr);
        parent->onExit();
    }
}

TEST_F(NodeTest, EveryChildLeavesOnceWhenCallbacksChangeSiblingsDuringRemoveAll)
{
    RecordingNode* parent = node("P");
    RecordingNode* a = childOf(parent, "A");
    RecordingNode* b = childOf(parent, "B");
    RecordingNode* c = childOf(parent, "C");
    RecordingNode* late = node("late");
    // The extra retain keeps late alive for the checks after removeAllChildren; it is released at
    // the end.
    late->retain();
    parent->onEnter();
    // B takes out a sibling that has already left and brings in a new one.
    b->onExitHook = [&] {
        parent->removeChild(a);
        parent->addChild(late);
    };
    log.clear();

    parent->removeAllChildren();

    // Each of the four exits exactly once, including late, which joined the running parent during
    // the removal.
    for (const char* name : {"A", "B", "C", "late"})
    {
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string(name) + " onExit"), 1) << name;
    }
    // C and late both end detached and no longer running.
    for (CCNode* child : {static_cast<CCNode*>(c), static_cast<CCNode*>(late)})
    {
        EXPECT_EQ(child->getParent(), nullptr);
        EXPECT_FALSE(child->isRunning());
    }
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    parent->onExit();
    late->release();
}

TEST_F(NodeTest, BadChildrenAreRefused)
{
    RecordingNode* root = node("root");
    RecordingNode* child = node("child");
    RecordingNode* grandchild = node("grandchild");
    root->addChild(child);
    child->addChild(grandchild);

    // A null child, the root itself, an ancestor of the receiver and a node that already has a
    // parent are all refused, and reordering a null child is ignored.
    root->addChild(nullptr);
    root->addChild(root);
    grandchild->addChild(root);
    root->addChild(grandchild);
    root->reorderChild(nullptr, 1);

    EXPECT_EQ(root->getChildrenCount(), 1u);
    EXPECT_EQ(grandchild->getParent(), child);
    EXPECT_EQ(root->getParent(), nullptr);
}

TEST_F(NodeTest, UpdatesStartPausedUntilTheNodeEnters)
{
    RecordingNode* n = node("n");
    n->scheduleUpdate();
    n->schedule(schedule_selector(RecordingNode::tick));
    // Scheduled before entering, both update and the selector are paused, so two frames log
    // nothing.
    tick(0.1f);
    tick(0.1f);
    EXPECT_TRUE(log.empty());

    n->onEnter();
    log.clear();
    tick(0.1f);
    tick(0.1f);
    // Over two frames update runs each time, while the tick selector runs once, after the second
    // update.
    EXPECT_EQ(log, (Log{"n update", "n update", "n tick"}));

    n->unscheduleUpdate();
    // A null selector is accepted and changes nothing; the real selector is then removed.
    n->unschedule(nullptr);
    n->unschedule(schedule_selector(RecordingNode::tick));
    log.clear();
    tick(0.1f);
    EXPECT_TRUE(log.empty());
    n->onExit();
}

TEST_F(NodeTest, ScriptUpdateHandlerRunsEachFrameAndIsGivenBack)
{
    lantern_test::ScopedScriptEngine engine;
    RecordingNode* n = node("n");
    n->onEnter();
    n->scheduleUpdateWithPriorityLua(11, 0);

    tick(0.5f);
    // Each frame calls the Lua update handler 11 with dt and the node.
    EXPECT_EQ(engine.calls().back(), "executeSchedule 11 0.5 " + pointerText(n));

    n->unscheduleUpdate();
    // unscheduleUpdate gives handler 11 back to the engine and clears the node's handler.
    EXPECT_EQ(engine.record().removedHandlers, (std::vector<int>{11}));
    EXPECT_EQ(n->getUpdateScriptHandler(), 0);
    n->onExit();
}

TEST_F(NodeTest, ScriptHandlersAreGivenBackWhenReplacedOrDestroyed)
{
    lantern_test::ScopedScriptEngine engine;
    auto* n = new CCNode();
    n->registerScriptHandler(3);
    n->registerScriptHandler(4);
    EXPECT_EQ(n->getScriptHandler(), 4);
    n->scheduleUpdateWithPriorityLua(5, 0);
    n->unscheduleUpdate();
    n->scheduleUpdateWithPriorityLua(6, 0);
    n->unscheduleUpdate();
    n->release();

    // Handler 3 goes back when 4 replaces it, 5 and 6 on each unscheduleUpdate, and 4 when the
    // node is destroyed.
    EXPECT_EQ(engine.record().removedHandlers, (std::vector<int>{3, 5, 6, 4}));
}

TEST_F(NodeTest, ManagerChangesMoveTheNodesWork)
{
    RecordingNode* n = node("n");
    CCAction* action = new CCAction();
    n->runAction(action);
    action->release();
    n->schedule(schedule_selector(RecordingNode::tick));
    auto* otherManager = new CCActionManager();
    auto* otherScheduler = new CCScheduler();

    n->setActionManager(otherManager);
    n->setScheduler(otherScheduler);

    // The action moved with the node: the fixture's manager no longer counts it.
    EXPECT_EQ(actionManager()->numberOfRunningActionsInTarget(n), 0u);
    EXPECT_EQ(n->getActionManager(), otherManager);
    EXPECT_EQ(n->getScheduler(), otherScheduler);
    // The fixture's managers are put back before the others are released.
    n->setActionManager(actionManager());
    n->setScheduler(scheduler());
    otherManager->release();
    otherScheduler->release();
}

TEST_F(NodeTest, AttachmentsAreRetainedAndDescribed)
{
    RecordingNode* n = node("n");
    CCNode* user = CCNode::create();
    const unsigned int references = user->retainCount();
    n->setUserObject(user);
    // Setting the same object twice retains it only once, and clearing releases it.
    n->setUserObject(user);
    EXPECT_EQ(user->retainCount(), references + 1);
    n->setUserObject(nullptr);
    EXPECT_EQ(user->retainCount(), references);

    n->setTag(12);
    EXPECT_STREQ(n->description(), "<CCNode | Tag = 12>");
    // getCamera gives the same camera on each call, and no grid is set by default.
    EXPECT_EQ(n->getCamera(), n->getCamera());
    EXPECT_EQ(n->getGrid(), nullptr);
}

}
