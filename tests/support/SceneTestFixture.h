#ifndef LANTERN_TEST_SCENETESTFIXTURE_H
#define LANTERN_TEST_SCENETESTFIXTURE_H

// Gives each case a fresh director, with its scheduler and action manager and a 480 x 320
// window, and tears it down at the end of the case.

#include <gtest/gtest.h>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "actions/CCActionManager.h"

namespace lantern_test {

class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override { director()->setWinSizeInPoints(lantern::CCSize(480, 320)); }

    void TearDown() override
    {
        // Elements of the action manager retain their nodes, and nodes retain the manager.
        actionManager()->removeAllActions();
        director()->purgeDirector();
    }

    static lantern::CCDirector* director() { return lantern::CCDirector::sharedDirector(); }
    static lantern::CCScheduler* scheduler() { return director()->getScheduler(); }
    static lantern::CCActionManager* actionManager() { return director()->getActionManager(); }

    // One frame of the scheduler, which steps the action manager first.
    static void tick(float dt) { scheduler()->update(dt); }
};

}

#endif
