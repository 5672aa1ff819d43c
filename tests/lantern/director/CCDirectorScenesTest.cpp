/*
 * Tests how the director changes scenes: run, push, replace, pop, pop to root or to a stack level,
 * refused changes, the visit order of the notification node, and how ending the director frees
 * nodes whose actions keep them alive. LoggingScene writes entries such as "A enter", "A
 * exitStart", "A cleanup" and "A destroyed" to the fixture's m_log. Each change is queued and
 * applied at the next tick, which is why most tests check the running scene and the log both
 * before and after one frame.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CCDirector.h"
#include "DirectorTestSupport.h"
#include "actions/CCRepeatForever.h"
#include "actions/CCRotateBy.h"
#include "layers_scenes_transitions_nodes/CCTransitionFade.h"
#include "platform/linux/CCEGLView.h"

using namespace lantern;
using lantern_test::CallLog;
using lantern_test::LoggingScene;

namespace {

class DirectorScenes : public lantern_test::DirectorFrameTest
{
protected:
    // One frame at 60 frames per second.
    const double kFrame = 1.0 / 60;
};

TEST_F(DirectorScenes, RunWithSceneEntersAtTheNextFrame)
{
    LoggingScene* scene = LoggingScene::create("A", &m_log);

    director()->runWithScene(scene);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_TRUE(m_log.empty());
    tick(kFrame);

    EXPECT_EQ(director()->getRunningScene(), scene);
    EXPECT_EQ(m_log, (CallLog{"A enter", "A enterDone"}));
    EXPECT_TRUE(scene->isRunning());
}

TEST_F(DirectorScenes, EachSwitchSendsTheCallsOfItsKind)
{
    struct Case
    {
        const char* name;
        void (*change)(CCScene* next);
        CallLog expected;
    };
    // Push leaves A alive with no cleanup, while replace also cleans up and destroys A. After each
    // case the director is purged and the view rebound, so the next case starts from a fresh
    // director.
    const Case cases[] = {
        {"push", [](CCScene* next) { CCDirector::sharedDirector()->pushScene(next); },
         {"A exitStart", "A exit", "B enter", "B enterDone"}},
        {"replace", [](CCScene* next) { CCDirector::sharedDirector()->replaceScene(next); },
         {"A exitStart", "A exit", "A cleanup", "A destroyed", "B enter", "B enterDone"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoggingScene* first = runFirst("A");
        LoggingScene* second = LoggingScene::create("B", &m_log);

        c.change(second);
        EXPECT_EQ(director()->getRunningScene(), first);
        EXPECT_TRUE(m_log.empty());
        tick(kFrame);

        EXPECT_EQ(director()->getRunningScene(), second);
        EXPECT_EQ(m_log, c.expected);
        director()->purgeDirector();
        director()->setOpenGLView(CCEGLView::sharedOpenGLView());
        m_log.clear();
    }
}

TEST_F(DirectorScenes, PopSceneReturnsToTheSceneBelowAndCleansUpThePoppedOne)
{
    LoggingScene* first = runFirst("A");
    director()->pushScene(LoggingScene::create("B", &m_log));
    tick(kFrame);
    m_log.clear();

    director()->popScene();
    tick(kFrame);

    EXPECT_EQ(director()->getRunningScene(), first);
    // The popped scene B is cleaned up and destroyed before A is entered again.
    EXPECT_EQ(m_log, (CallLog{"B exitStart", "B exit", "B cleanup", "B destroyed", "A enter", "A enterDone"}));
}

TEST_F(DirectorScenes, PoppingTheLastSceneEndsTheDirectorAtTheNextTick)
{
    runFirst("A");
    // The purged director's address may come back for its successor: its id never does.
    const unsigned int oldId = director()->m_uID;

    director()->popScene();
    tick(kFrame);

    // With only A on the stack, popping ends the director at the next tick. A is cleaned up and
    // destroyed, and a new director with a different id takes its place.
    EXPECT_EQ(m_log, (CallLog{"A exitStart", "A exit", "A cleanup", "A destroyed"}));
    EXPECT_NE(CCDirector::sharedDirector()->m_uID, oldId);
}

TEST_F(DirectorScenes, PopToRootExitsTheUpperScenesAndEntersTheBottomOne)
{
    LoggingScene* root = runFirst("A");
    for (const char* name : {"B", "C", "D"})
    {
        director()->pushScene(LoggingScene::create(name, &m_log));
    }
    tick(kFrame);
    m_log.clear();

    director()->popToRootScene();
    // Only the running scene is told it leaves; every popped scene is cleaned up.
    EXPECT_EQ(m_log, (CallLog{"D exitStart", "D exit", "D cleanup", "C cleanup", "C destroyed",
                              "B cleanup", "B destroyed"}));
    m_log.clear();
    tick(kFrame);

    // D left the stage already: it is not told twice, nor cleaned up again.
    EXPECT_EQ(m_log, (CallLog{"D destroyed", "A enter", "A enterDone"}));
    EXPECT_EQ(director()->getRunningScene(), root);
}

TEST_F(DirectorScenes, StackLevelsOutOfReach)
{
    LoggingScene* root = runFirst("A");
    director()->pushScene(LoggingScene::create("B", &m_log));
    tick(kFrame);
    m_log.clear();

    // Two scenes are on the stack, so level 2 pops nothing, and 5 and -1 are out of range. The log
    // stays empty after the tick.
    director()->popToSceneStackLevel(2);
    director()->popToSceneStackLevel(5);
    director()->popToSceneStackLevel(-1);
    tick(kFrame);
    EXPECT_TRUE(m_log.empty());

    const unsigned int oldId = director()->m_uID;
    // Level 0 ends the director. The first three entries are B's exit and cleanup, and each scene
    // is then destroyed exactly once; the order of those two entries is not checked.
    director()->popToSceneStackLevel(0);
    tick(kFrame);
    EXPECT_NE(CCDirector::sharedDirector()->m_uID, oldId);
    ASSERT_EQ(m_log.size(), 5u);
    EXPECT_EQ(CallLog(m_log.begin(), m_log.begin() + 3), (CallLog{"B exitStart", "B exit", "B cleanup"}));
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "A destroyed"), 1);
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "B destroyed"), 1);
    (void)root;
}

TEST_F(DirectorScenes, SceneChangesWithNothingToChangeAreRefused)
{
    // With no scene running, replace and pop are refused. B is never kept, so its only entry is
    // its destruction, and null scenes passed to run or push are refused as well.
    director()->replaceScene(LoggingScene::create("B", &m_log));
    director()->popScene();
    director()->runWithScene(nullptr);
    director()->pushScene(nullptr);
    tick(kFrame);

    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(m_log, CallLog{"B destroyed"});

    runFirst("A");
    // With A running, replacing with null is refused and logs nothing.
    director()->replaceScene(nullptr);
    tick(kFrame);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(DirectorScenes, NotificationNodeIsVisitedAfterTheScene)
{
    struct VisitLog : CCNode
    {
        CallLog* log;
        const char* name;
        void visit() override { log->push_back(std::string(name) + " visit"); }
    };
    struct LoggingScene2 : CCScene
    {
        CallLog* log;
        void visit() override { log->push_back("scene visit"); }
    };
    auto* scene = new LoggingScene2();
    scene->init();
    scene->log = &m_log;
    auto* node = new VisitLog();
    node->log = &m_log;
    node->name = "notification";
    director()->setNotificationNode(node);
    director()->runWithScene(scene);
    tick(kFrame);

    // Each frame visits the running scene first and then the notification node.
    EXPECT_EQ(m_log, (CallLog{"scene visit", "notification visit"}));
    scene->release();
    node->release();
}


// A node that logs "<name> destroyed".
class DyingNode : public CCNode
{
public:
    static DyingNode* create(const char* name, CallLog* log)
    {
        DyingNode* node = new DyingNode();
        node->init();
        node->m_name = name;
        node->m_log = log;
        node->autorelease();
        return node;
    }
    // Logging from the destructor lets a test count how many times the node is freed.
    ~DyingNode() override { m_log->push_back(m_name + " destroyed"); }

private:
    std::string m_name;
    CallLog* m_log = nullptr;
};

// A node spinning for ever, added to the parent.
DyingNode* spinnerIn(CCNode* parent, CallLog* log)
{
    DyingNode* node = DyingNode::create("spinner", log);
    parent->addChild(node);
    // Rotates by 90 degrees per second for ever, so the action never finishes and stays held by
    // the action manager.
    node->runAction(CCRepeatForever::create(CCRotateBy::create(1, 90)));
    return node;
}

// The director ends while a node's actions are held but no running scene reaches it (the node
// keeps its action manager, which keeps it): taken out of the scene without clean-up, in a scene
// pushed below another, or in either scene of a fade a third of the way through. The end lets
// go of it.
TEST_F(DirectorScenes, TheEndLetsGoOfNodesWhoseActionsNoSceneReaches)
{
    enum Where
    {
        kTakenOut,
        kPushedBelow,
        kLeftByAFade,
        kBroughtInByAFade
    };
    const struct
    {
        const char* name;
        Where where;
    } cases[] = {{"taken out of the running scene without clean-up", kTakenOut},
                 {"in a scene pushed below another", kPushedBelow},
                 {"in the scene a fade leaves", kLeftByAFade},
                 {"in the scene a fade brings in", kBroughtInByAFade}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCScene* first = runFirst("A");
        CCScene* second = LoggingScene::create("B", &m_log);
        // In the fade-in case the spinner goes into B, and in every other case into A.
        CCNode* spinner = spinnerIn(c.where == kBroughtInByAFade ? second : first, &m_log);
        switch (c.where)
        {
        case kTakenOut:
            // Passing false leaves the spinner's actions scheduled even though no scene contains
            // it any more.
            spinner->removeFromParentAndCleanup(false);
            break;
        case kPushedBelow:
            director()->pushScene(second);
            break;
        case kLeftByAFade:
        case kBroughtInByAFade:
            director()->replaceScene(CCTransitionFade::create(1, second));
            break;
        }
        // Twenty ticks of 1/60 add up to 1/3 second, a third of the one-second fade.
        for (int frame = 0; frame < 20; ++frame)
        {
            tick(kFrame);
        }
        // The log is cleared first, so the count covers only what the purge destroys. Exactly one
        // entry means the spinner is freed once, not leaked and not freed twice.
        m_log.clear();
        director()->purgeDirector();
        EXPECT_EQ(1, std::count(m_log.begin(), m_log.end(), "spinner destroyed"));
        director()->setOpenGLView(CCEGLView::sharedOpenGLView());
        m_log.clear();
    }
}

}
