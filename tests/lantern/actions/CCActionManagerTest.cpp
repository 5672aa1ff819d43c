#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actions/CCAction.h"
#include "actions/CCActionManager.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCSet.h"
#include "support/SceneTestFixture.h"

using namespace lantern;

namespace {

using Log = std::vector<std::string>;

// Logs its step, isDone, stop and destruction; finishes after a given number of steps
// and runs an optional hook inside its step.
class RecordingAction : public CCAction
{
public:
    RecordingAction(std::string name, Log* log, unsigned int stepsToFinish)
        : m_name(std::move(name)), m_log(log), m_stepsToFinish(stepsToFinish) {}
    ~RecordingAction() override { m_log->push_back(m_name + " dealloc"); }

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
        action->release();
        return action;
    }

    // Drops the start lines that addAction wrote.
    void clearLog() { log.clear(); }

    Log log;
};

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
    EXPECT_EQ(node->retainCount(), nodeReferences);
}

TEST_F(ActionManagerTest, ActionAddedAfterRemoveAllKeepsTheTargetAndStepsNextFrame)
{
    CCNode* node = CCNode::create();
    RecordingAction* a = run(node, "A");
    run(node, "B");
    a->onStep = [&] {
        node->stopAllActions();
        run(node, "D");
    };
    clearLog();

    actionManager()->update(0.1f);
    EXPECT_EQ(log, (Log{"A step", "B dealloc", "D start", "A dealloc"}));
    EXPECT_EQ(actionManager()->numberOfRunningActionsInTarget(node), 1u);

    clearLog();
    actionManager()->update(0.1f);
    EXPECT_EQ(log, (Log{"D step", "D isDone"}));
}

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

TEST_F(ActionManagerTest, PausedFlagCountsOnlyForANewTarget)
{
    CCNode* node = CCNode::create();
    run(node, "A");
    run(node, "B", 0, true);
    clearLog();

    actionManager()->update(0.1f);

    EXPECT_EQ(log, (Log{"A step", "A isDone", "B step", "B isDone"}));
}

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
    a->setOriginalTarget(node);
}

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
