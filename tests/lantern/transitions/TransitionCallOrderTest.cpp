#include <algorithm>

#include <gtest/gtest.h>

#include "CCDirector.h"
#include "DirectorTestSupport.h"
#include "base_nodes/CCCamera.h"
#include "actions/CCActionManager.h"
#include "layers_scenes_transitions_nodes/CCTransitionFade.h"
#include "layers_scenes_transitions_nodes/CCTransitionScene.h"
#include "platform/linux/CCEGLView.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace lantern;
using lantern_test::CallLog;
using lantern_test::LoggingScene;

namespace {

// The calls each scene gets while the director switches to a transition, the transition
// runs, and it hands over (or is replaced before it does).
class TransitionCallOrder : public lantern_test::DirectorFrameTest
{
protected:
    const double kFrame = 1.0 / 60;

    // Installs a plain transition to a new scene name and takes the log of the switch.
    CCTransitionScene* install(void (CCDirector::*change)(CCScene*), const std::string& name, CallLog* log)
    {
        CCTransitionScene* transition = CCTransitionScene::create(1.0f, LoggingScene::create(name, &m_log));
        (director()->*change)(transition);
        tick(kFrame);
        *log = m_log;
        m_log.clear();
        return transition;
    }

    bool touchesOn() { return director()->getTouchDispatcher()->isDispatchEvents(); }

    // finish schedules the hand-over: a new timer starts at the next update and fires at the
    // one after.
    void tickUntilHandOver()
    {
        tick(kFrame);
        tick(kFrame);
    }
};

TEST_F(TransitionCallOrder, HandOverAfterReplaceAndAfterPush)
{
    struct Case
    {
        const char* name;
        void (CCDirector::*change)(CCScene*);
        CallLog handOver;
    };
    const Case cases[] = {
        {"replace", &CCDirector::replaceScene, {"A exit", "B enterDone", "A cleanup", "A destroyed"}},
        // The pushed-over scene stays on the stack, uncleaned.
        {"push", &CCDirector::pushScene, {"A exit", "B enterDone"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        runFirst("A");
        CallLog installed;
        CCTransitionScene* transition = install(c.change, "B", &installed);
        CCScene* in = transition->getInScene();

        // Neither exited nor cleaned by the director: the transition starts the out scene's exit.
        EXPECT_EQ(installed, (CallLog{"A exitStart", "B enter"}));
        EXPECT_EQ(director()->getRunningScene(), transition);
        EXPECT_FALSE(touchesOn());
        for (int i = 0; i < 120; ++i)
        {
            tick(kFrame);
        }
        EXPECT_TRUE(m_log.empty()) << "a plain transition never ends by itself";

        transition->finish();
        EXPECT_TRUE(m_log.empty()) << "the hand-over waits for the scheduler";
        tickUntilHandOver();

        EXPECT_EQ(m_log, c.handOver);
        EXPECT_EQ(director()->getRunningScene(), in);
        EXPECT_TRUE(in->isRunning());
        EXPECT_TRUE(touchesOn());
        director()->purgeDirector();
        director()->setOpenGLView(CCEGLView::sharedOpenGLView());
        m_log.clear();
    }
}

TEST_F(TransitionCallOrder, ScenesAreAtRestAndVisibleAfterTheHandOver)
{
    LoggingScene* out = runFirst("A");
    CallLog installed;
    CCTransitionScene* transition = install(&CCDirector::replaceScene, "B", &installed);
    CCScene* in = transition->getInScene();
    out->retain();
    for (CCScene* scene : {in, static_cast<CCScene*>(out)})
    {
        scene->setPosition(CCPoint(30, -40));
        scene->setScale(0.25f);
        scene->setRotation(90);
        scene->getCamera()->setEyeXYZ(1, 2, 3);
    }
    out->setVisible(true);
    in->setVisible(false);

    transition->finish();
    // finish hides the out scene; the hand-over shows it again.
    EXPECT_FALSE(out->isVisible());
    tickUntilHandOver();

    for (CCScene* scene : {in, static_cast<CCScene*>(out)})
    {
        EXPECT_TRUE(scene->isVisible());
        EXPECT_TRUE(scene->getPosition().equals(CCPoint(0, 0)));
        EXPECT_EQ(scene->getScale(), 1.0f);
        EXPECT_EQ(scene->getRotation(), 0.0f);
        float x, y, z;
        scene->getCamera()->getEyeXYZ(&x, &y, &z);
        EXPECT_EQ(z, CCCamera::getZEye());
    }
    out->release();
}

TEST_F(TransitionCallOrder, WithoutARunningSceneAnEmptySceneLeaves)
{
    LoggingScene* in = LoggingScene::create("B", &m_log);
    CCTransitionScene* transition = CCTransitionScene::create(0.5f, in);
    ASSERT_NE(transition, nullptr);
    ASSERT_NE(transition->getOutScene(), nullptr);
    EXPECT_EQ(transition->getOutScene()->getChildrenCount(), 0u);

    director()->runWithScene(transition);
    tick(kFrame);
    EXPECT_EQ(m_log, (CallLog{"B enter"}));
    transition->finish();
    tickUntilHandOver();

    EXPECT_EQ(m_log, (CallLog{"B enter", "B enterDone"}));
    EXPECT_EQ(director()->getRunningScene(), in);
}

TEST_F(TransitionCallOrder, TheInSceneMustExistAndNotRunYet)
{
    LoggingScene* running = runFirst("A");

    EXPECT_EQ(CCTransitionScene::create(1.0f, nullptr), nullptr);
    EXPECT_EQ(CCTransitionScene::create(1.0f, running), nullptr);
    EXPECT_TRUE(m_log.empty());
}

// A plain scene that replaces a transition before the hand-over is entered; the in scene the
// transition had entered leaves with it, and both of its scenes are cleaned up.
TEST_F(TransitionCallOrder, APlainSceneReplacingARunningTransition)
{
    runFirst("A");
    CallLog installed;
    install(&CCDirector::replaceScene, "B", &installed);

    director()->replaceScene(LoggingScene::create("C", &m_log));
    tick(kFrame);

    EXPECT_EQ(m_log, (CallLog{"A exit", "B enterDone", "B exitStart", "B exit", "B cleanup", "A cleanup",
                              "B destroyed", "A destroyed", "C enter", "C enterDone"}));
    EXPECT_TRUE(touchesOn());
    EXPECT_TRUE(director()->getRunningScene()->isRunning());
}

TEST_F(TransitionCallOrder, APlainScenePushedOverARunningTransitionCleansNothing)
{
    runFirst("A");
    CallLog installed;
    CCTransitionScene* transition = install(&CCDirector::replaceScene, "B", &installed);

    director()->pushScene(LoggingScene::create("C", &m_log));
    tick(kFrame);

    EXPECT_EQ(m_log, (CallLog{"A exit", "B enterDone", "B exitStart", "B exit", "C enter", "C enterDone"}));
    EXPECT_FALSE(transition->isRunning());
}

TEST_F(TransitionCallOrder, ReplacingWithTheOutSceneEntersItAgain)
{
    LoggingScene* out = runFirst("A");
    CallLog installed;
    install(&CCDirector::replaceScene, "B", &installed);

    director()->replaceScene(out);
    tick(kFrame);

    EXPECT_EQ(m_log, (CallLog{"A exit", "B enterDone", "B exitStart", "B exit", "B cleanup", "A cleanup",
                              "B destroyed", "A enter", "A enterDone"}));
    EXPECT_EQ(director()->getRunningScene(), out);
    EXPECT_TRUE(out->isRunning());
}

// A transition over a running transition gets no onEnter at the switch, and the one it
// replaces is neither exited nor cleaned: it stays the new one's out scene.
TEST_F(TransitionCallOrder, ATransitionReplacingARunningTransition)
{
    runFirst("A");
    CallLog installed;
    CCTransitionScene* first = install(&CCDirector::replaceScene, "B", &installed);

    CCTransitionScene* second = CCTransitionScene::create(1.0f, LoggingScene::create("C", &m_log));
    EXPECT_EQ(second->getOutScene(), first);
    director()->replaceScene(second);
    tick(kFrame);

    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(director()->getRunningScene(), second);
    EXPECT_FALSE(second->isRunning());
    EXPECT_TRUE(first->isRunning());
}

// Ending the director during a transition leaves and cleans both of its scenes, so that no
// action of theirs keeps the transition alive.
TEST_F(TransitionCallOrder, PurgingDuringATransition)
{
    runFirst("A");
    CallLog installed;
    install(&CCDirector::replaceScene, "B", &installed);

    director()->purgeDirector();

    EXPECT_EQ(m_log, (CallLog{"A exit", "B enterDone", "B exitStart", "B exit", "B cleanup", "A cleanup",
                              "B destroyed", "A destroyed"}));
    director()->setOpenGLView(CCEGLView::sharedOpenGLView());
}

TEST_F(TransitionCallOrder, AFadeReplacedBeforeItsEndLeavesNoActionBehind)
{
    runFirst("A");
    CCTransitionScene* fade = CCTransitionFade::create(1.0f, LoggingScene::create("B", &m_log));
    director()->replaceScene(fade);
    tick(kFrame);
    CCNode* layer = fade->getChildByTag(static_cast<int>(0xFADEFADE));
    ASSERT_NE(layer, nullptr);
    layer->retain();
    tick(kFrame);
    EXPECT_EQ(director()->getActionManager()->numberOfRunningActionsInTarget(layer), 1u);

    director()->replaceScene(LoggingScene::create("C", &m_log));
    tick(kFrame);

    EXPECT_EQ(director()->getActionManager()->numberOfRunningActionsInTarget(layer), 0u);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "A destroyed"), 1);
    layer->release();
}

}

// A transition's scenes are not its children: a scene that holds the transition showing it,
// or a long chain of transitions each holding the next one's scene, is entered, drawn, left
// and cleaned without end (the loop's way back in is not taken twice in one pass).
TEST_F(TransitionCallOrder, ATransitionInsideTheSceneItShowsEndsEveryPass)
{
    const int kChain = 200;
    for (int length : {1, 2, kChain})
    {
        SCOPED_TRACE(length);
        runFirst("A");
        CCScene* first = LoggingScene::create("B", &m_log);
        first->retain();
        CCScene* scene = first;
        for (int i = 0; i < length; ++i)
        {
            CCTransitionScene* transition = CCTransitionScene::create(1.0f, scene);
            ASSERT_NE(transition, nullptr);
            CCScene* holder = i + 1 < length ? CCScene::create() : first;
            holder->addChild(transition);
            scene = holder;
        }
        director()->replaceScene(first);
        tick(kFrame);
        tick(kFrame);
        const auto entered = std::count(m_log.begin(), m_log.end(), "B enter");
        EXPECT_GE(entered, 1);
        EXPECT_LE(entered, 2);
        m_log.clear();
        director()->replaceScene(LoggingScene::create("C", &m_log));
        tick(kFrame);
        tick(kFrame);
        const auto left = std::count(m_log.begin(), m_log.end(), "B exit");
        EXPECT_GE(left, 1);
        EXPECT_LE(left, 2);
        // The loop holds itself: cut, every scene and transition of it goes.
        first->removeAllChildrenWithCleanup(true);
        first->release();
        m_log.clear();
    }
}
