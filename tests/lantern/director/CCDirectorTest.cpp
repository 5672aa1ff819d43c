#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "actions/CCAction.h"
#include "actions/CCActionManager.h"
#include "base_nodes/CCNode.h"
#include "kazmath/GL/matrix.h"
#include "support/SceneTestFixture.h"

using namespace lantern;

namespace {

class DirectorTest : public lantern_test::SceneTest
{
};

TEST_F(DirectorTest, SharedDirectorStartsWithItsServices)
{
    CCDirector* first = director();
    EXPECT_EQ(first, CCDirector::sharedDirector());
    ASSERT_NE(first->getScheduler(), nullptr);
    ASSERT_NE(first->getActionManager(), nullptr);
    EXPECT_EQ(first->getContentScaleFactor(), 1.0f);
    EXPECT_DOUBLE_EQ(first->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(first->getTotalFrames(), 0u);
    EXPECT_EQ(first->getWinSize().width, 480);
    EXPECT_EQ(first->getVisibleSize().height, 320);
}

TEST_F(DirectorTest, ActionManagerRunsBeforeTheMostUrgentOtherUpdate)
{
    struct Probe : CCObject
    {
        std::vector<std::string>* log;
        std::string name;
        void update(float) override { log->push_back(name); }
    };
    std::vector<std::string> log;
    Probe probe;
    probe.log = &log;
    probe.name = "most urgent";
    scheduler()->scheduleUpdateForTarget(&probe, INT_MIN, false);
    // Re-registering the manager keeps its first, lower, place.
    scheduler()->scheduleUpdateForTarget(actionManager(), 0, false);

    struct Step : CCAction
    {
        std::vector<std::string>* log;
        void step(float) override { log->push_back("action"); }
        bool isDone() override { return false; }
    };
    auto* step = new Step();
    step->log = &log;
    CCNode* node = CCNode::create();
    actionManager()->addAction(step, node, false);
    step->release();

    tick(0.1f);

    EXPECT_EQ(log, (std::vector<std::string>{"action", "most urgent"}));
    scheduler()->unscheduleUpdateForTarget(&probe);
}

TEST_F(DirectorTest, PurgeBuildsAFreshDirectorNextTime)
{
    CCDirector* old = director();
    CCScheduler* oldScheduler = old->getScheduler();
    oldScheduler->retain();

    old->purgeDirector();
    CCDirector* fresh = CCDirector::sharedDirector();

    EXPECT_NE(fresh->getScheduler(), oldScheduler);
    EXPECT_EQ(oldScheduler->retainCount(), 1u);
    oldScheduler->release();
}

TEST_F(DirectorTest, ReplacingServicesRetainsTheNewOnes)
{
    auto* scheduler = new CCScheduler();
    auto* manager = new CCActionManager();
    CCScheduler* original = director()->getScheduler();
    original->retain();

    director()->setScheduler(scheduler);
    director()->setScheduler(scheduler);
    director()->setActionManager(manager);

    EXPECT_EQ(scheduler->retainCount(), 2u);
    EXPECT_EQ(manager->retainCount(), 2u);
    EXPECT_EQ(original->retainCount(), 1u);
    director()->setScheduler(original);
    original->release();
    scheduler->release();
    manager->release();
}

TEST_F(DirectorTest, ConvertsBetweenUIAndGLCoordinates)
{
    director()->setWinSizeInPoints(CCSize(640, 960));
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPushMatrix();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();
    director()->setProjection(kCCDirectorProjection3D);

    struct Case
    {
        CCPoint ui;
        CCPoint gl;
    };
    // The perspective's depth range (0.1 to 1660) leaves float rounding of about half a point.
    const float kTolerance = 1.0f;
    for (const Case& c : {Case{{0, 0}, {0, 960}}, Case{{320, 480}, {320, 480}}, Case{{640, 960}, {640, 0}}})
    {
        CCPoint gl = director()->convertToGL(c.ui);
        EXPECT_NEAR(gl.x, c.gl.x, kTolerance);
        EXPECT_NEAR(gl.y, c.gl.y, kTolerance);
        CCPoint ui = director()->convertToUI(c.gl);
        EXPECT_NEAR(ui.x, c.ui.x, kTolerance);
        EXPECT_NEAR(ui.y, c.ui.y, kTolerance);
    }
    director()->setProjection(kCCDirectorProjection2D);
    CCPoint gl = director()->convertToGL(CCPoint(0, 0));
    EXPECT_NEAR(gl.y, 960, 0.01f);
    EXPECT_EQ(director()->getProjection(), kCCDirectorProjection2D);

    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPopMatrix();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPopMatrix();
}

TEST_F(DirectorTest, NoWindowSizeMeansNoConversion)
{
    director()->setWinSizeInPoints(CCSizeZero);

    CCPoint p = director()->convertToGL(CCPoint(3, 4));

    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 4);
}

}
