/*
 * Launches the demo bundle inside the test process and checks its start script's scene frame by
 * frame. Each case gets a fresh temporary Documents folder and a fixed-step clock, so every tick
 * advances time by exactly one thirtieth of a second before the director's main loop runs. The
 * ball is found by walking the running scene: its first child, that child's first child, then the
 * child tagged kBallTag. Touches go in through the headless view as the platform would deliver
 * them.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "GameManager.h"
#include "CCDirector.h"
#include "cocoa/CCArray.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCFileUtils.h"
#include "platform/CCFixedStepClock.h"
#include "platform/CCFrameClock.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCFileSystem.h"
#include "platform/linux/CCPlatformPaths.h"
#include "platform/linux/EAGLView.h"
#include "script_support/CCScriptEngineManager.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "support/HeadlessGL.h"

using namespace lantern;

namespace {

// The demo's start script tags its ball and its tap count so.
const int kBallTag = 1;
const int kTapsTag = 2;
// The menu item's centre in view points (origin top left).
const float kItemX = 320;
const float kItemY = 960 - 180;
const double kFrameStep = 1.0 / 30;

// The demo bundle launched in this process on a fixed-step clock, with Documents of its own.
class DemoBundle : public lantern_test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // mkdtemp rewrites the six X characters in place, so the pattern must be a writable array;
        // a null result means no folder was made.
        char folder[] = "/tmp/lantern-demo-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_documents = folder;
        CCFileUtils::purgeFileUtils();
        CCPlatformPaths::setBundleRoot(DEMO_BUNDLE);
        CCPlatformPaths::setDocumentsRoot(m_documents);
        // Installed before launching so the director's very first frame already runs on the fixed
        // step.
        CCFrameClock::install(&m_clock);
        ASSERT_TRUE(m_application.applicationDidFinishLaunching());
        // The first scene comes in with the first frame.
        tick();
        ASSERT_NE(ball(), nullptr);
    }

    void TearDown() override
    {
        GameManager::GetSingleton().end();
        CCScriptEngineManager::sharedManager()->removeScriptEngine();
        CCDirector::sharedDirector()->purgeDirector();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        CCFrameClock::install(nullptr);
        CCPlatformPaths::reset();
        rmdir(m_documents.c_str());
    }

    void tick()
    {
        m_clock.advance();
        CCDirector::sharedDirector()->mainLoop();
    }

    // Returns null at whichever level is missing, so SetUp's check fails cleanly instead of
    // dereferencing an empty scene.
    static CCSprite* ball()
    {
        CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
        if (!scene || scene->getChildrenCount() == 0)
        {
            return nullptr;
        }
        // The scene's first child is taken as a node without a check; only the final lookup of the
        // sprite is checked with dynamic_cast.
        CCNode* layer = static_cast<CCNode*>(scene->getChildren()->objectAtIndex(0));
        CCNode* batch = layer->getChildrenCount() ? static_cast<CCNode*>(layer->getChildren()->objectAtIndex(0)) : nullptr;
        return batch ? dynamic_cast<CCSprite*>(batch->getChildByTag(kBallTag)) : nullptr;
    }

    static CCLabelTTF* taps()
    {
        CCNode* layer = static_cast<CCNode*>(
            CCDirector::sharedDirector()->getRunningScene()->getChildren()->objectAtIndex(0));
        return dynamic_cast<CCLabelTTF*>(layer->getChildByTag(kTapsTag));
    }

    static float distance(const CCPoint& a, const CCPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

    CCFixedStepClock m_clock{kFrameStep};
    AppDelegate m_application;
    std::string m_documents;
};

TEST_F(DemoBundle, TheBallMovesOnEveryFrame)
{
    const CCPoint start = ball()->getPosition();
    tick();
    const CCPoint next = ball()->getPosition();
    // One frame at the step moves the ball 220 * (1/30) ≈ 7.33 points right and 160 * (1/30) ≈
    // 5.33 points down.
    EXPECT_NEAR(next.x - start.x, 220 * kFrameStep, 1e-3);
    EXPECT_NEAR(next.y - start.y, -160 * kFrameStep, 1e-3);
}

TEST_F(DemoBundle, ATouchSendsTheBallTowardsTheFingerAndLightsItWhileDown)
{
    EAGLView* view = lantern_test::HeadlessGL::view();
    const int id[] = {1};
    const float x[] = {100}, y[] = {200};
    // The touch arrives in view points with the origin top left; converting it puts the finger in
    // the same coordinates as the ball's position.
    const CCPoint finger = CCDirector::sharedDirector()->convertToGL(CCPoint(100, 200));
    const float before = distance(ball()->getPosition(), finger);

    view->touchesBegan(1, id, x, y);
    EXPECT_FLOAT_EQ(ball()->getScale(), 1.25f);
    EXPECT_EQ(ball()->getColor().g, 150);
    for (int frame = 0; frame < 10; ++frame)
    {
        tick();
    }
    // Ten frames at 300 points a second.
    EXPECT_NEAR(distance(ball()->getPosition(), finger), before - 100, 1);

    view->touchesEnded(1, id, x, y);
    EXPECT_FLOAT_EQ(ball()->getScale(), 1.0f);
    EXPECT_EQ(ball()->getColor().g, 255);
}

TEST_F(DemoBundle, TappingTheMenuItemCountsInTheLabelAndLeavesTheBallAlone)
{
    ASSERT_NE(taps(), nullptr);
    EXPECT_STREQ(taps()->getString(), "Taps: 0");
    EAGLView* view = lantern_test::HeadlessGL::view();
    const int id[] = {1};
    const float x[] = {kItemX}, y[] = {kItemY};
    // Each tap lets a frame pass between the begin and the end, so the menu sees two full touches.
    for (int tap = 0; tap < 2; ++tap)
    {
        view->touchesBegan(1, id, x, y);
        tick();
        view->touchesEnded(1, id, x, y);
        tick();
    }
    EXPECT_STREQ(taps()->getString(), "Taps: 2");
    // The menu swallowed the touches: the ball was never lit.
    EXPECT_FLOAT_EQ(ball()->getScale(), 1.0f);
}

}
