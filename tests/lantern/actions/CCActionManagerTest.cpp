/*
 * Checks the action manager's walk over targets and its bookkeeping, using RecordingAction, which
 * logs every start, step, isDone, stop and its own destruction into the fixture's log. Each test
 * adds actions through run, which leaves the manager holding the only reference. The actions'
 * hooks then change the manager from inside a step or a stop, and the log is compared line by
 * line, which fixes the order of steps, checks and releases within one update. Further tests cover
 * pausing, tag lookup, containsAction, the stop counter stopsOf, rejected arguments, a nested
 * update, the limit on passes per frame, and where the manager's step falls in the scheduler's
 * tick.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actions/CCAction.h"
#include "actions/CCActionManager.h"
#include "actions/CCCallFunc.h"
#include "actions/CCCallFuncN.h"
#include "actions/CCMoveBy.h"
#include "actions/CCSequence.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCSet.h"
#include "support/LogLines.h"
#include "support/SceneTestFixture.h"

using namespace lantern;
using lantern_test::LogLines;

namespace {

using Log = std::vector<std::string>;

// Logs its step, isDone, stop and destruction; finishes after a given number of steps
// and runs an optional hook inside its step.
class RecordingAction : public CCAction
{
public:
    // stepsToFinish of 0 means the action never reports done and stays until it is removed; n
    // means it is done after its n-th step.
    RecordingAction(std::string name, Log* log, unsigned int stepsToFinish)
        : m_name(std::move(name)), m_log(log), m_stepsToFinish(stepsToFinish) {}
    // The dealloc line is how tests see the moment the last reference goes.
    ~RecordingAction() override { m_log->push_back(m_name + " dealloc"); }

    // Called inside step after the count has risen, so it may remove or add actions while the
    // manager is in the middle of its walk.
    std::function<void()> onStep;

    void startWithTarget(CCNode* pTarget) override
    {
        CCAction::startWithTarget(pTarget);
        m_log->push_back(m_name + " start");
    }
    void step(float dt) override
    {
        m_log->push_back(m_name + " step");
        ++m_steps;
        if (onStep)
        {
            onStep();
        }
    }
    // Logged on every call, so a test can see whether the manager asked after a step; an action
    // removed during its own step must not be asked.
    bool isDone() override
    {
        m_log->push_back(m_name + " isDone");
        return m_stepsToFinish > 0 && m_steps >= m_stepsToFinish;
    }
    void stop() override
    {
        m_log->push_back(m_name + " stop");
        CCAction::stop();
        if (onStop)
        {
            onStop();
        }
    }

    // Called after the base stop has returned, so it can change the manager while this action is
    // being finished.
    std::function<void()> onStop;

private:
    std::string m_name;
    Log* m_log;
    unsigned int m_stepsToFinish;
    unsigned int m_steps = 0;
};

class ActionManagerTest : public lantern_test::SceneTest
{
protected:
    // The manager holds the only reference, so a removal shows as "dealloc" in the log.
    RecordingAction* run(CCNode* node, const std::string& name, unsigned int stepsToFinish = 0,
                         bool paused = false)
    {
        auto* action = new RecordingAction(name, &log, stepsToFinish);
        actionManager()->addAction(action, node, paused);
        // After this release the returned pointer stays valid only while the manager lists the
        // action; a test that uses it later retains it first.
        action->release();
        return action;
    }

    // Drops the start lines that addAction wrote.
    void clearLog() { log.clear(); }

    Log log;
};

// removeAction inside A's own step does not free A at once: "A removed" is logged first, and A is
// released only when its step returns, without being asked isDone or stopped.
TEST_F(ActionManagerTest, ActionRemovingItselfFinishesItsStepAndIsNotAskedIsDone)
{
    CCNode* node = CCNode::create();
    RecordingAction* a = run(node, "A");
    run(node, "B");
    a->onStep = [&] { actionManager()->removeAction(a); log.push_back("A removed"); };
    clearLog();

    actionManager()->update(0.1f);

    EXPECT_EQ(log, (Log{"A step", "A removed", "A dealloc", "B step", "B isDone"}));
    EXPECT_EQ(actionManager()->numberOfRunningActionsInTarget(node), 1u);
}

// A removes B, which has not stepped yet: B is freed at once, inside A's step, and never steps,
// while C, the next after it, still does.
TEST_F(ActionManagerTest, RemovingALaterActionSkipsItWithoutSkippingTheNext)
{
    CCNode* node = CCNode::create();
    RecordingAction* a = run(node, "A");
    RecordingAction* b = run(node, "B");
    run(node, "C");
    a->onStep = [&] { actionManager()->removeAction(b); };
    clearLog();

    actionManager()->update(0.1f);

    EXPECT_EQ(log, (Log{"A step", "B dealloc", "A isDone", "C step", "C isDone"}));
}

// B removes A, which already ran this frame: A is freed at once, during B's step. In the second
// frame only B and C step, so the walk neither repeated nor skipped an entry.
TEST_F(ActionManagerTest, RemovingAnEarlierActionDoesNotRepeatOrSkipAny)
{
    CCNode* node = CCNode::create();
    RecordingAction* a = run(node, "A");
    RecordingAction* b = run(node, "B");
    run(node, "C");
    b->onStep = [&] { actionManager()->removeAction(a); };
    clearLog();

    actionManager()->update(0.1f);
    EXPECT_EQ(log, (Log{"A step", "A isDone", "B step", "A dealloc", "B isDone", "C step", "C isDone"}));

    b->onStep = nullptr;
    clearLog();
    actionManager()->update(0.1f);
    EXPECT_EQ(log, (Log{"B step", "B isDone", "C step", "C isDone"}));
}

// A step that removes several actions of its own target, itself among them, in any order:
// every action left after it is stepped in the same frame, once.
TEST_F(ActionManagerTest, RemovingItselfAndOthersSkipsNoActionLeft)
{
    struct Case
    {
        const char* remover;
        std::vector<const char*> removed;
        Log expected;
    };
    // The action whose step is running is always freed last; the others are freed in the order
    // they were removed. An action removed before its turn never steps.
    const Case cases[] = {
        {"A", {"A", "B"}, {"A step", "B dealloc", "A dealloc", "C step", "C isDone", "D step", "D isDone"}},
        {"A", {"B", "A"}, {"A step", "B dealloc", "A dealloc", "C step", "C isDone", "D step", "D isDone"}},
        {"A", {"A", "B", "C"}, {"A step", "B dealloc", "C dealloc", "A dealloc", "D step", "D isDone"}},
        {"B", {"A", "B"}, {"A step", "A isDone", "B step", "A dealloc", "B dealloc", "C step", "C isDone", "D step",
                           "D isDone"}},
        {"B", {"B", "A", "C"}, {"A step", "A isDone", "B step", "A dealloc", "C dealloc", "B dealloc", "D step",
                                "D isDone"}},
    };
    for (const Case& c : cases)
    {
        CCNode* node = CCNode::create();
        std::map<std::string, RecordingAction*> actions;
        std::string trace = c.remover;
        for (const char* name : {"A", "B", "C", "D"})
        {
            actions[name] = run(node, name);
        }
        for (const char* name : c.removed)
        {
            trace += std::string(" ") + name;
        }
        SCOPED_TRACE(trace);
        // The hook captures c and actions by reference; both live until the end of this iteration,
        // past the update that calls it.
        actions[c.remover]->onStep = [&] {
            for (const char* name : c.removed)
            {
                actionManager()->removeAction(actions[name]);
            }
        };
        clearLog();

        actionManager()->update(0.1f);
        EXPECT_EQ(log, c.expected);
        // Empties the manager so the next case starts with no actions listed.
        actionManager()->removeAllActions();
    }
}

TEST_F(ActionManagerTest, RemovingAllActionsDuringAStepDeletesTheTargetAfterItsPass)
{
    CCNode* node = CCNode::create();
    const unsigned int nodeReferences = node->retainCount();
    RecordingAction* a = run(node, "A");
    run(node, "B");
    run(node, "C");
    // The element and each action started on the node.
    EXPECT_EQ(node->retainCount(), nodeReferences + 4);
    a->onStep = [&] { node->stopAllActions(); };
    clearLog();

    actionManager()->update(0.1f);

    // Released last to first; the running one only after its step.
    EXPECT_EQ(log, (Log{"A step", "C dealloc", "B dealloc", "A dealloc"}));
    EXPECT_EQ(actionManager()->numberOfRunningActionsInTarget(node), 0u);
    // The count returns to where it started, so the hold of the element and of every action on the
    // node ends after the pass.
    EXPECT_EQ(node->retainCount(), nodeReferences);
}

// Emptied and given new actions in its own pass, a target runs them in the same frame in a
// pass of their own, in its place in the walk: before a target listed after it and before one
// made in that pass; and it keeps that place in the frames after.
TEST_F(ActionManagerTest, ActionsReplacedDuringTheirTargetsPassRunThisFrameInItsPlace)
{
    using Empty = std::function<void(ActionManagerTest&, CCNode*, RecordingAction*)>;
    // Two ways to empty node from A's step: stop all its actions at once, or remove B by its tag 2
    // and then A itself.
    const Empty stopAll = [](ActionManagerTest&, CCNode* node, RecordingAction*) { node->stopAllActions(); };
    const Empty removeEach = [](ActionManagerTest& t, CCNode* node, RecordingAction* a) {
        t.actionManager()->removeAction(t.actionManager()->getActionByTag(2, node));
        t.actionManager()->removeAction(a);
    };
    struct Case
    {
        const char* name;
        Empty empty;
        bool newTargetFirst;
        Log started;
    };
    // started lists the two start lines in the order the new actions were added; the steps that
    // follow come in the same order either way.
    const Case cases[] = {
        {"stopAllActions, the new target first", stopAll, true, {"N start", "D start"}},
        {"stopAllActions, its own first", stopAll, false, {"D start", "N start"}},
        {"removeAction of each, the new target first", removeEach, true, {"N start", "D start"}},
        {"removeAction of each, its own first", removeEach, false, {"D start", "N start"}},
    };
    const Log inOrder{"D step", "D isDone", "L step", "L isDone", "N step", "N isDone"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCNode* node = CCNode::create();
        CCNode* listedAfter = CCNode::create();
        CCNode* made = CCNode::create();
        RecordingAction* a = run(node, "A", 1);
        run(node, "B")->setTag(2);
        run(listedAfter, "L");
        // Inside A's step: empty node, then add D to node and N to made, in either order; node
        // keeps its place before listedAfter, and made goes after both.
        a->onStep = [&] {
            c.empty(*this, node, a);
            run(c.newTargetFirst ? made : node, c.newTargetFirst ? "N" : "D");
            run(c.newTargetFirst ? node : made, c.newTargetFirst ? "D" : "N");
        };
        clearLog();

        actionManager()->update(0.1f);
        // B is freed at once, D and N start as they are added, A is freed after its step, and then
        // D, L and N each step once in that same update.
        Log expected{"A step", "B dealloc"};
        expected.insert(expected.end(), c.started.begin(), c.started.end());
        expected.push_back("A dealloc");
        expected.insert(expected.end(), inOrder.begin(), inOrder.end());
        EXPECT_EQ(log, expected);
        EXPECT_EQ(actionManager()->numberOfRunningActionsInTarget(node), 1u);

        // Frames 2 and 3 repeat the same order, so node's refilled entry kept its place in the
        // walk.
        for (int frame = 2; frame <= 3; ++frame)
        {
            SCOPED_TRACE(frame);
            clearLog();
            actionManager()->update(0.1f);
            EXPECT_EQ(log, inOrder);
        }
        actionManager()->removeAllActions();
    }
}

// A layer follows a hero whose sequence ends by replacing the hero's moves from a callback:
// the hero's new move runs in its place, before the camera, so after every frame the camera
// shows the hero at the middle of the screen, at each frame step and through either callback.
TEST_F(ActionManagerTest, ACameraStaysOnAHeroThatReplacesItsMovesInItsOwnTurn)
{
    // Hero is a CCObject so the callfunc selectors can name it. Both restart methods stop the
    // hero's actions, the running sequence included, and start a 100-point move lasting 1 s.
    struct Hero : CCObject
    {
        CCNode* node = nullptr;
        void restart() { restartNode(node); }
        void restartNode(CCNode* hero)
        {
            hero->stopAllActions();
            hero->runAction(CCMoveBy::create(1.0f, CCPoint(100, 0)));
        }
    };
    struct Case
    {
        const char* name;
        bool withNode;
        float dt;
    };
    // The last case steps by 0.0333 rather than 1/30, so the 0.5 s first move does not end exactly
    // on a frame.
    const Case cases[] = {{"CCCallFunc, 1/60", false, 1.0f / 60.0f}, {"CCCallFuncN, 1/60", true, 1.0f / 60.0f},
                          {"CCCallFunc, 1/30", false, 1.0f / 30.0f}, {"CCCallFuncN, 0.0333", true, 0.0333f}};
    // After every tick the layer's x plus the hero's x must equal half the window width.
    const float centre = director()->getWinSize().width / 2;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCNode* layer = CCNode::create();
        CCNode* heroNode = CCNode::create();
        Hero* hero = new Hero();
        hero->autorelease();
        hero->node = heroNode;
        // Actions added to a node stay paused until it enters, as the last test in this file
        // shows, so both nodes enter first.
        layer->onEnter();
        heroNode->onEnter();
        CCFiniteTimeAction* restart =
            c.withNode ? static_cast<CCFiniteTimeAction*>(CCCallFuncN::create(hero, callfuncN_selector(Hero::restartNode)))
                       : CCCallFunc::create(hero, callfunc_selector(Hero::restart));
        heroNode->runAction(CCSequence::createWithTwoActions(CCMoveBy::create(0.5f, CCPoint(100, 0)), restart));
        layer->runAction(CCFollow::create(heroNode));

        // Enough frames for the 0.5 s move and the restarted 1 s move, with some to spare; at 1/60
        // that is about 102 frames.
        const int frames = static_cast<int>(1.7f / c.dt);
        std::string firstOff;
        // The loop stops at the first frame off centre and records it, so a failure names that
        // frame and the position shown.
        for (int frame = 1; frame <= frames && firstOff.empty(); ++frame)
        {
            tick(c.dt);
            const float shown = layer->getPositionX() + heroNode->getPositionX();
            if (std::fabs(shown - centre) > 1e-3f)
            {
                firstOff = "frame " + std::to_string(frame) + ": " + std::to_string(shown);
            }
        }
        EXPECT_EQ(firstOff, "");
        // Both 100-point moves have ended, so the hero stands at 200.
        EXPECT_NEAR(heroNode->getPositionX(), 200, 1e-3f);
        heroNode->stopAllActions();
        layer->stopAllActions();
        heroNode->onExit();
        layer->onExit();
    }
}

// An action that replaces itself at every step, as a script's callback restarting its own
// sequence may: a frame runs a bounded number of passes, the rest wait for the next frame.
TEST_F(ActionManagerTest, ATargetReplacingItsActionsAtEveryStepRunsBoundedPassesAFrame)
{
    // replace stops all of node's actions, the running one included, and adds a new A with the
    // same hook. Each step therefore produces a new action that the manager would step in yet
    // another pass of the same update.
    CCNode* node = CCNode::create();
    unsigned int steps = 0;
    std::function<void()> replace = [&] {
        ++steps;
        node->stopAllActions();
        run(node, "A")->onStep = replace;
    };
    run(node, "A")->onStep = replace;
    LogLines lines;

    actionManager()->update(0.1f);
    // The first update makes kMaxPassesPerFrame steps, one per pass, and the second update makes
    // as many again; a logged line must mention the next frame.
    EXPECT_EQ(steps, CCActionManager::kMaxPassesPerFrame);
    actionManager()->update(0.1f);
    EXPECT_EQ(steps, 2 * CCActionManager::kMaxPassesPerFrame);
    EXPECT_TRUE(std::any_of(lines.lines().begin(), lines.lines().end(),
                            [](const std::string& line) { return line.find("next frame") != std::string::npos; }));
    // Ends the chain so no action carrying this hook stays listed after the test.
    node->stopAllActions();
}

// An action B added from A's step, to the same node or to a new one, starts at once and steps
// after A's isDone in the same update.
TEST_F(ActionManagerTest, ActionAddedDuringUpdateIsSteppedInTheSameFrame)
{
    struct Case
    {
        const char* name;
        bool sameTarget;
    };
    for (const Case& c : {Case{"same target", true}, Case{"new target", false}})
    {
        SCOPED_TRACE(c.name);
        CCNode* node = CCNode::create();
        CCNode* other = CCNode::create();
        RecordingAction* a = run(node, "A");
        bool added = false;
        a->onStep = [&] {
            if (!added)
            {
                added = true;
                run(c.sameTarget ? node : other, "B");
            }
        };
        clearLog();

        actionManager()->update(0.1f);

        EXPECT_EQ(log, (Log{"A step", "B start", "A isDone", "B step", "B isDone"}));
        actionManager()->removeAllActions();
        clearLog();
    }
}

// A needs two steps. The first update steps it and asks isDone; the second steps it, finds it
// done, stops and releases it; the third logs nothing.
TEST_F(ActionManagerTest, FinishedActionIsStoppedRemovedAndReleased)
{
    CCNode* node = CCNode::create();
    run(node, "A", 2);
    clearLog();

    actionManager()->update(0.1f);
    actionManager()->update(0.1f);
    actionManager()->update(0.1f);

    EXPECT_EQ(log, (Log{"A step", "A isDone", "A step", "A isDone", "A stop", "A dealloc"}));
    EXPECT_EQ(actionManager()->numberOfRunningActionsInTarget(node), 0u);
}

// A's stop calls stopAllActions while A is already being finished: B is freed, A is freed once
// after it, and no line is logged twice.
TEST_F(ActionManagerTest, ActionWhoseStopRemovesAllActionsIsReleasedOnce)
{
    CCNode* node = CCNode::create();
    RecordingAction* a = run(node, "A", 1);
    run(node, "B");
    a->onStop = [&] { node->stopAllActions(); };
    clearLog();

    actionManager()->update(0.1f);

    EXPECT_EQ(log, (Log{"A step", "A isDone", "A stop", "B dealloc", "A dealloc"}));
    EXPECT_EQ(actionManager()->numberOfRunningActionsInTarget(node), 0u);
}

// Removing by tag and removing all of a target's actions release them without calling stop, so
// only dealloc lines appear.
TEST_F(ActionManagerTest, RemovalOutsideUpdateNeverCallsStop)
{
    CCNode* node = CCNode::create();
    RecordingAction* a = run(node, "A");
    run(node, "B");
    a->setTag(3);
    clearLog();

    actionManager()->removeActionByTag(3, node);
    actionManager()->removeAllActionsFromTarget(node);

    EXPECT_EQ(log, (Log{"A dealloc", "B dealloc"}));
}

// A target added paused logs nothing on update. resumeTarget lets it step, and pauseTarget stops
// the stepping again while the action stays listed.
TEST_F(ActionManagerTest, PausedTargetIsSkippedUntilResumed)
{
    CCNode* node = CCNode::create();
    run(node, "A", 0, true);
    clearLog();

    actionManager()->update(0.1f);
    EXPECT_TRUE(log.empty());

    actionManager()->resumeTarget(node);
    actionManager()->update(0.1f);
    EXPECT_EQ(log, (Log{"A step", "A isDone"}));

    clearLog();
    actionManager()->pauseTarget(node);
    actionManager()->update(0.1f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(actionManager()->numberOfRunningActionsInTarget(node), 1u);
}

// B is added with paused true to a node that already has an entry, and it still steps; the flag
// applies only when the target is first listed.
TEST_F(ActionManagerTest, PausedFlagCountsOnlyForANewTarget)
{
    CCNode* node = CCNode::create();
    run(node, "A");
    run(node, "B", 0, true);
    clearLog();

    actionManager()->update(0.1f);

    EXPECT_EQ(log, (Log{"A step", "A isDone", "B step", "B isDone"}));
}

// A pauses other, which comes later in the walk, so B is skipped in that same update. In the next
// update A resumes other before the walk reaches it, and B steps in that update.
TEST_F(ActionManagerTest, TargetPausedAndResumedFromAStep)
{
    CCNode* node = CCNode::create();
    CCNode* other = CCNode::create();
    RecordingAction* a = run(node, "A");
    run(other, "B");
    bool pause = true;
    a->onStep = [&] {
        if (pause)
            actionManager()->pauseTarget(other);
        else
            actionManager()->resumeTarget(other);
    };
    clearLog();

    actionManager()->update(0.1f);
    EXPECT_EQ(log, (Log{"A step", "A isDone"}));

    pause = false;
    clearLog();
    actionManager()->update(0.1f);
    EXPECT_EQ(log, (Log{"A step", "A isDone", "B step", "B isDone"}));
}

// A step that steps the manager again, as a script may: refused with a log line; the outer
// frame goes on and nothing is stepped twice.
TEST_F(ActionManagerTest, UpdateFromInsideAStepIsRefused)
{
    CCNode* node = CCNode::create();
    CCNode* other = CCNode::create();
    RecordingAction* a = run(node, "A");
    run(other, "B");
    // The nested update only logs a refusal; had it run, A or B would appear twice in the log.
    a->onStep = [&] { actionManager()->update(0.1f); };
    LogLines lines;
    clearLog();

    actionManager()->update(0.1f);

    EXPECT_EQ(log, (Log{"A step", "A isDone", "B step", "B isDone"}));
    EXPECT_TRUE(std::any_of(lines.lines().begin(), lines.lines().end(),
                            [](const std::string& line) { return line.find("inside its own update") != std::string::npos; }));
}

// A node freed with its element may, in its destructor, stop the actions of the target a walk
// goes to next: the walk goes on to the one after it, in update (the node's last action
// ended) and in removeAllActions.
TEST_F(ActionManagerTest, TargetFreedWithItsElementMayRemoveTheNextTarget)
{
    // The destructor stops the actions of another node, so freeing this node during a walk removes
    // the entry the walk would visit next.
    struct StoppingNode : CCNode
    {
        CCNode* other = nullptr;
        ~StoppingNode() override { other->stopAllActions(); }
    };
    struct Case
    {
        const char* name;
        std::function<void()> walk;
        Log expected;
    };
    // In update, A is done after one step; releasing it frees the node, the destructor removes B,
    // and the walk goes on to C. removeAllActions releases all three without calling stop.
    const Case cases[] = {
        {"update", [this] { actionManager()->update(0.1f); },
         {"A step", "A isDone", "A stop", "A dealloc", "B dealloc", "C step", "C isDone"}},
        {"removeAllActions", [this] { actionManager()->removeAllActions(); }, {"A dealloc", "B dealloc", "C dealloc"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCNode* next = CCNode::create();
        CCNode* last = CCNode::create();
        auto* freed = new StoppingNode();
        freed->init();
        freed->other = next;
        run(freed, "A", 1);
        // From here the node lives only through A and the manager's element, so the walk that
        // drops A frees it.
        freed->release();
        run(next, "B");
        run(last, "C");
        clearLog();

        c.walk();

        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(actionManager()->numberOfRunningActionsInTarget(next), 0u);
        actionManager()->removeAllActions();
    }
}

// getActionByTag returns the first listed action with the tag, here A. removeActionByTag passes
// over A, whose original target is now other, and removes only B, leaving two actions.
TEST_F(ActionManagerTest, TagLookupsFollowTheirOwnRules)
{
    CCNode* node = CCNode::create();
    CCNode* other = CCNode::create();
    RecordingAction* a = run(node, "A");
    RecordingAction* b = run(node, "B");
    RecordingAction* c = run(node, "C");
    a->setTag(5);
    b->setTag(5);
    c->setTag(5);
    // Listed under node, but started elsewhere last.
    a->setOriginalTarget(other);

    EXPECT_EQ(actionManager()->getActionByTag(5, node), a);
    EXPECT_EQ(actionManager()->getActionByTag(6, node), nullptr);

    clearLog();
    actionManager()->removeActionByTag(5, node);
    EXPECT_EQ(log, (Log{"B dealloc"}));
    EXPECT_EQ(actionManager()->numberOfRunningActionsInTarget(node), 2u);
    EXPECT_EQ(actionManager()->getActionByTag(5, node), a);
    // Sets A's original target back to node before the test ends.
    a->setOriginalTarget(node);
}

// What the holder of an action may ask: whether it is still listed on its target, which its
// end, a removal, a stop of the target's actions and a clean-up of the target all end, and a
// pause of the target does not.
TEST_F(ActionManagerTest, AnActionIsListedUntilItFinishesOrIsRemoved)
{
    // Each case ends A a different way. A is retained first so containsAction can still be asked
    // after the manager lets go of it.
    struct Case
    {
        const char* name;
        unsigned int stepsToFinish;
        std::function<void(CCNode*, RecordingAction*)> end;
    };
    CCActionManager* manager = actionManager();
    const Case cases[] = {
        {"it finishes", 1, [manager](CCNode*, RecordingAction*) { manager->update(0.1f); }},
        {"it is removed", 0, [manager](CCNode*, RecordingAction* a) { manager->removeAction(a); }},
        {"it removes itself in its step", 0,
         [manager](CCNode*, RecordingAction* a) {
             a->onStep = [manager, a] { manager->removeAction(a); };
             manager->update(0.1f);
         }},
        {"its target's actions are stopped", 0, [](CCNode* node, RecordingAction*) { node->stopAllActions(); }},
        {"its target is cleaned up", 0, [](CCNode* node, RecordingAction*) { node->cleanup(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCNode* node = CCNode::create();
        RecordingAction* a = run(node, "A", c.stepsToFinish);
        a->retain();
        EXPECT_TRUE(manager->containsAction(a));
        manager->pauseTarget(node);
        EXPECT_TRUE(manager->isTargetPaused(node));
        EXPECT_TRUE(manager->containsAction(a));
        manager->resumeTarget(node);
        EXPECT_FALSE(manager->isTargetPaused(node));
        c.end(node, a);
        EXPECT_FALSE(manager->containsAction(a));
        // The hook set by the third case holds a, so it is cleared before the last release.
        a->onStep = nullptr;
        a->release();
    }
    // Null or unknown arguments answer false.
    EXPECT_FALSE(manager->containsAction(nullptr));
    EXPECT_FALSE(manager->isTargetPaused(CCNode::create()));
    EXPECT_FALSE(manager->isTargetPaused(nullptr));
}

// What the holder of a later start on a node may ask: whether all the node's actions were
// removed since. Every whole removal tells, whether the node had actions then or not (its last
// one may have finished in its own turn), and nothing else does.
TEST_F(ActionManagerTest, AStopOfATargetsActionsIsCountedWithOrWithoutActions)
{
    // Each case must or must not change stopsOf for the node; every case runs once with the node
    // holding actions and once without.
    struct Case
    {
        const char* name;
        bool stops;
        std::function<void(CCNode* node, CCNode* parent)> act;
    };
    CCActionManager* manager = actionManager();
    const Case cases[] = {
        {"its actions are stopped", true, [](CCNode* node, CCNode*) { node->stopAllActions(); }},
        {"it is cleaned up", true, [](CCNode* node, CCNode*) { node->cleanup(); }},
        {"the node above it is cleaned up", true, [](CCNode*, CCNode* parent) { parent->cleanup(); }},
        {"the manager removes its actions", true,
         [manager](CCNode* node, CCNode*) { manager->removeAllActionsFromTarget(node); }},
        {"the manager removes every action", true, [manager](CCNode*, CCNode*) { manager->removeAllActions(); }},
        {"it moves to another action manager", true,
         [](CCNode* node, CCNode*) {
             // The count before is read from the old manager and the count after from the new one,
             // which the node reports once the setter has run.
             CCActionManager* other = new CCActionManager();
             node->setActionManager(other);
             other->release();
         }},
        {"an action starts on it", false,
         [](CCNode* node, CCNode*) { node->runAction(CCMoveBy::create(1, CCPoint(1, 0))); }},
        {"an action of its finishes", false,
         [this, manager](CCNode* node, CCNode*) {
             run(node, "B", 1);
             manager->update(0.1f);
         }},
        {"a tagged action of its is stopped", false, [](CCNode* node, CCNode*) { node->stopActionByTag(3); }},
        {"it leaves the scene and comes back", false,
         [](CCNode*, CCNode* parent) {
             parent->onExit();
             parent->onEnter();
         }},
        {"its parent's actions are stopped", false, [](CCNode*, CCNode* parent) { parent->stopAllActions(); }},
        // A timeline's start clears the nodes it plays: a start held elsewhere still comes.
        {"its actions are cleared for a restart", false,
         [manager](CCNode* node, CCNode*) {
             manager->removeAllActionsFromTargetToRestart(node);
             EXPECT_EQ(0u, manager->numberOfRunningActionsInTarget(node));
         }},
    };
    for (bool withActions : {false, true})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (withActions ? ", with actions" : ", without actions"));
            CCNode* parent = CCNode::create();
            CCNode* node = CCNode::create();
            parent->addChild(node);
            parent->onEnter();
            if (withActions)
            {
                run(node, "A")->setTag(3);
                parent->runAction(CCMoveBy::create(1, CCPoint(1, 0)));
            }
            // stopsOf is a running count; only whether it changed is checked, not by how much.
            const unsigned long long before = node->getActionManager()->stopsOf(node);
            c.act(node, parent);
            EXPECT_EQ(c.stops, node->getActionManager()->stopsOf(node) != before);
            parent->onExit();
            parent->cleanup();
        }
    }
    // A null target counts 0 stops, and clearing it for a restart must not fail.
    EXPECT_EQ(0u, manager->stopsOf(nullptr));
    manager->removeAllActionsFromTargetToRestart(nullptr);
    // Any object may be named, a node or not.
    CCObject* notANode = new CCObject();
    manager->removeAllActionsFromTarget(notANode);
    manager->removeAllActionsFromTargetToRestart(notANode);
    notANode->release();
}

// pauseAllRunningActions returns only the targets it moved from running to paused: the node
// already paused is left out, and a second call returns an empty set. Resuming that set steps A
// again, while B stays paused.
TEST_F(ActionManagerTest, PauseAllReturnsOnlyTheTargetsItPaused)
{
    CCNode* running = CCNode::create();
    CCNode* paused = CCNode::create();
    run(running, "A");
    run(paused, "B", 0, true);

    CCSet* pausedNow = actionManager()->pauseAllRunningActions();
    EXPECT_EQ(pausedNow->count(), 1);
    EXPECT_TRUE(pausedNow->containsObject(running));
    EXPECT_EQ(actionManager()->pauseAllRunningActions()->count(), 0);

    actionManager()->resumeTargets(pausedNow);
    clearLog();
    actionManager()->update(0.1f);
    EXPECT_EQ(log, (Log{"A step", "A isDone"}));
}

TEST_F(ActionManagerTest, BadArgumentsChangeNothing)
{
    CCNode* node = CCNode::create();
    RecordingAction* a = run(node, "A");

    // A null action or target, re-adding A to node or to another node, and pausing or resuming an
    // unknown or null target must leave exactly A listed on node, stepped once a frame.
    actionManager()->addAction(nullptr, node, false);
    actionManager()->addAction(a, nullptr, false);
    // Listed twice it would be stepped twice a frame.
    actionManager()->addAction(a, node, false);
    actionManager()->addAction(a, CCNode::create(), false);
    actionManager()->removeAction(nullptr);
    actionManager()->removeAllActionsFromTarget(nullptr);
    actionManager()->pauseTarget(CCNode::create());
    actionManager()->resumeTarget(nullptr);
    actionManager()->resumeTargets(nullptr);

    EXPECT_EQ(actionManager()->numberOfRunningActionsInTarget(node), 1u);
    EXPECT_EQ(actionManager()->numberOfRunningActionsInTarget(nullptr), 0u);
    EXPECT_EQ(actionManager()->getActionByTag(1, nullptr), nullptr);
    clearLog();
    actionManager()->update(0.1f);
    EXPECT_EQ(log, (Log{"A step", "A isDone"}));
}

// A node update scheduled at kCCPrioritySystem + 1 runs after the actions within the same tick.
TEST_F(ActionManagerTest, ActionsStepBeforeEveryOtherUpdate)
{
    struct UpdatingNode : CCNode
    {
        Log* log = nullptr;
        void update(float) override { log->push_back("node update"); }
    };
    auto* updating = new UpdatingNode();
    updating->log = &log;
    updating->autorelease();
    scheduler()->scheduleUpdateForTarget(updating, kCCPrioritySystem + 1, false);
    CCNode* node = CCNode::create();
    run(node, "A");
    clearLog();

    tick(0.1f);

    EXPECT_EQ(log, (Log{"A step", "A isDone", "node update"}));
}

// runAction on a node that has not entered adds the action paused: nothing steps until onEnter,
// and after onExit the stepping stops again.
TEST_F(ActionManagerTest, ActionsAddedFromTheNodeStartPausedUntilItEnters)
{
    CCNode* node = CCNode::create();
    auto* action = new RecordingAction("A", &log, 0);
    node->runAction(action);
    action->release();
    clearLog();

    tick(0.1f);
    EXPECT_TRUE(log.empty());

    node->onEnter();
    tick(0.1f);
    EXPECT_EQ(log, (Log{"A step", "A isDone"}));

    clearLog();
    node->onExit();
    tick(0.1f);
    EXPECT_TRUE(log.empty());
}

}
