/*
 * Registers a gtest listener that pops the shared autorelease pool after every case. It also adds
 * a global environment whose teardown purges the engine singletons once, after the last case.
 */
#include "support/EngineTestEnvironment.h"

#include <gtest/gtest.h>

#include "CCConfiguration.h"
#include "cocoa/CCPoolManager.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCUserDefaultsStore.h"
#include "support/CCNotificationCenter.h"
#include "support/user_default/CCUserDefault.h"
#include "script_support/CCScriptEngineManager.h"

namespace lantern_test {
namespace {

class PoolDrainListener : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        // Objects a case left in the pool are released here, as the director does each frame.
        lantern::CCPoolManager::sharedPoolManager()->pop();
    }
};

class SingletonPurgeEnvironment : public ::testing::Environment
{
    void TearDown() override
    {
        lantern::CCNotificationCenter::purgeNotificationCenter();
        lantern::CCConfiguration::purgeConfiguration();
        lantern::CCUserDefault::purgeSharedUserDefault();
        lantern::CCUserDefaultsStore::purgeStandardStore();
        lantern::CCFileUtils::purgeFileUtils();
        lantern::CCPoolManager::purgePoolManager();
        lantern::CCScriptEngineManager::purgeSharedManager();
    }
};

}

// gtest takes ownership of both objects. This must be called before RUN_ALL_TESTS, or the
// environment's TearDown never runs.
void installEngineTestEnvironment()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new PoolDrainListener());
    ::testing::AddGlobalTestEnvironment(new SingletonPurgeEnvironment());
}

}
