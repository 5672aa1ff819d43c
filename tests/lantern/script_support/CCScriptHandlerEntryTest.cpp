/*
 * Tests script handler entries and the script engine manager. Entry ids come from one counter that
 * the plain and touch entry classes share. Destroying an entry gives a nonzero handler back to the
 * installed engine, and an entry made with handler 0 gives nothing back. Installing an engine
 * destroys the one it replaces unless it is the same object. Entries are autoreleased, so each
 * entry test pops the pool itself while its scoped engine is still installed.
 */
#include <gtest/gtest.h>

#include "cocoa/CCPoolManager.h"
#include "script_support/CCScriptHandlerEntry.h"
#include "script_support/CCTouchScriptHandlerEntry.h"
#include "support/ScopedScriptEngine.h"

using namespace lantern;
using lantern_test::RecordingScriptEngine;
using lantern_test::ScopedScriptEngine;

namespace {

TEST(CCScriptHandlerEntry, EntryIdsAreSharedAcrossEntryClasses)
{
    ScopedScriptEngine scope;
    CCScriptHandlerEntry* first = CCScriptHandlerEntry::create(1);
    CCTouchScriptHandlerEntry* second = CCTouchScriptHandlerEntry::create(2, true, -5, true);
    CCScriptHandlerEntry* third = CCScriptHandlerEntry::create(3);
    // Ids are consecutive across classes: if the first plain entry gets n, the touch entry gets n
    // + 1 and the next plain entry n + 2, so both classes draw from one counter.
    EXPECT_EQ(first->getEntryId() + 1, second->getEntryId());
    EXPECT_EQ(second->getEntryId() + 1, third->getEntryId());
    EXPECT_TRUE(second->isMultiTouches());
    EXPECT_EQ(-5, second->getPriority());
    EXPECT_TRUE(second->getSwallowsTouches());
    // Popping here destroys the three autoreleased entries while the scoped engine is still
    // installed to take their handlers back.
    CCPoolManager::sharedPoolManager()->pop();
}

TEST(CCScriptHandlerEntry, DestroyingGivesTheHandlerBackExactlyOnce)
{
    ScopedScriptEngine scope;
    CCTouchScriptHandlerEntry::create(7, false, 0, false);
    CCScriptHandlerEntry::create(0);  // no handler: nothing to give back
    CCPoolManager::sharedPoolManager()->pop();
    // Two entries were destroyed, but only handler 7 is reported, and only once.
    EXPECT_EQ(std::vector<int>{7}, scope.record().removedHandlers);
}

TEST(CCScriptEngineManager, InstallingASecondEngineDestroysTheFirst)
{
    RecordingScriptEngine::Record first;
    RecordingScriptEngine::Record second;
    CCScriptEngineManager* manager = CCScriptEngineManager::sharedManager();
    manager->setScriptEngine(new RecordingScriptEngine(&first));
    EXPECT_FALSE(first.destroyed);
    // Setting a new engine deletes the previous one, and setting nullptr deletes the current one
    // and leaves none installed.
    manager->setScriptEngine(new RecordingScriptEngine(&second));
    EXPECT_TRUE(first.destroyed);
    EXPECT_FALSE(second.destroyed);
    EXPECT_EQ(kScriptTypeLua, manager->getScriptEngine()->getScriptType());
    manager->setScriptEngine(nullptr);
    EXPECT_TRUE(second.destroyed);
    EXPECT_EQ(nullptr, manager->getScriptEngine());
}

TEST(CCScriptEngineManager, InstallingTheSameEngineAgainKeepsIt)
{
    RecordingScriptEngine::Record record;
    CCScriptEngineManager* manager = CCScriptEngineManager::sharedManager();
    RecordingScriptEngine* engine = new RecordingScriptEngine(&record);
    manager->setScriptEngine(engine);
    // Installing the same pointer again must not delete it, or the manager would go on holding a
    // destroyed engine.
    manager->setScriptEngine(engine);
    EXPECT_FALSE(record.destroyed);
    ASSERT_EQ(engine, manager->getScriptEngine());
    EXPECT_EQ(kScriptTypeLua, manager->getScriptEngine()->getScriptType());
    manager->setScriptEngine(nullptr);
    EXPECT_TRUE(record.destroyed);
}

}
