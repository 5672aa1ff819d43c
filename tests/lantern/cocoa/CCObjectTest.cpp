/*
 * Exercises reference counting and autorelease pools: ids and initial counts, retain and release
 * down to destruction, and ccReplaceRetained. It also covers how pool pops and purges release
 * pooled objects, and how destruction notifies an installed script engine. LifetimeProbe appends
 * its name to a caller-owned vector when destroyed, so tests read lifetimes and their order from
 * that vector. Most tests start from freshBottomPool so they see only their own pools.
 */
#include <gtest/gtest.h>

#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCPoolManager.h"
#include "support/LifetimeProbe.h"
#include "support/ScopedScriptEngine.h"

using namespace lantern;
using lantern_test::LifetimeProbe;
using lantern_test::ScopedScriptEngine;

namespace {

// Leaves exactly one drained pool on the stack, as the director keeps between frames.
CCPoolManager* freshBottomPool()
{
    // Purging first discards pools left by earlier tests; the push then gives the single bottom
    // pool that later pops drain but keep.
    CCPoolManager::purgePoolManager();
    CCPoolManager* manager = CCPoolManager::sharedPoolManager();
    manager->push();
    return manager;
}

class CCObjectTest : public ::testing::Test
{
protected:
    void SetUp() override { freshBottomPool(); }
    std::vector<std::string> destroyed;
};

TEST_F(CCObjectTest, IdsAreConsecutiveAndNewObjectsStartClean)
{
    CCObject* a = new CCObject();
    CCObject* b = new CCObject();
    // Two objects made in a row get ids one apart. A new object has no Lua id and one reference,
    // held by its creator.
    EXPECT_EQ(a->m_uID + 1, b->m_uID);
    EXPECT_EQ(0, a->m_nLuaID);
    EXPECT_EQ(1u, a->retainCount());
    EXPECT_TRUE(a->isSingleReference());
    a->release();
    b->release();
}

TEST_F(CCObjectTest, ReleaseToZeroDestroys)
{
    auto* probe = new LifetimeProbe("p", &destroyed);
    probe->retain();
    EXPECT_FALSE(probe->isSingleReference());
    probe->release();
    EXPECT_TRUE(destroyed.empty());
    probe->release();
    EXPECT_EQ(std::vector<std::string>{"p"}, destroyed);
}

TEST_F(CCObjectTest, ReplaceRetainedKeepsTheNewReleasesTheOldAndSurvivesTheSameValue)
{
    CCObject* field = new LifetimeProbe("first", &destroyed);
    LifetimeProbe* second = new LifetimeProbe("second", &destroyed);

    // Replacing a pointer with itself must leave the object alive at count 1; dropping the old
    // reference before taking the new one would destroy it.
    ccReplaceRetained(field, field);  // the field holds the only reference
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(field->retainCount(), 1u);

    // The old value loses the field's only reference and is destroyed. The new value is retained
    // on top of its creator's reference, giving 2, and the test then drops its own.
    ccReplaceRetained(field, static_cast<CCObject*>(second));
    EXPECT_EQ(destroyed, (std::vector<std::string>{"first"}));
    EXPECT_EQ(second->retainCount(), 2u);
    second->release();

    ccReplaceRetained(field, static_cast<CCObject*>(nullptr));
    EXPECT_EQ(destroyed, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(field, nullptr);
}

TEST_F(CCObjectTest, IsEqualIsIdentity)
{
    CCObject a;
    CCObject b;
    EXPECT_TRUE(a.isEqual(&a));
    EXPECT_FALSE(a.isEqual(&b));
}

TEST_F(CCObjectTest, CopyOfPlainObjectIsNull)
{
    CCObject a;
    EXPECT_EQ(nullptr, a.copy());
}

TEST_F(CCObjectTest, AutoreleasedAndNeverRetainedDiesAtPop)
{
    // create puts the new probe in the current pool, which holds its only reference, so the pop
    // destroys it.
    LifetimeProbe::create("p", &destroyed);
    EXPECT_TRUE(destroyed.empty());
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(std::vector<std::string>{"p"}, destroyed);
}

TEST_F(CCObjectTest, AutoreleasedAndRetainedSurvivesPopWithOneReference)
{
    auto* probe = LifetimeProbe::create("p", &destroyed);
    // The extra retain means the pop takes back only the pool's reference, leaving count 1 and no
    // pending autoreleases.
    probe->retain();
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(1u, probe->retainCount());
    EXPECT_EQ(0u, probe->autoreleaseCount());
    probe->release();
    EXPECT_EQ(1u, destroyed.size());
}

TEST_F(CCObjectTest, AutoreleasedThreeTimesIsReleasedThreeTimesByOnePop)
{
    auto* probe = new LifetimeProbe("p", &destroyed);
    probe->retain();
    probe->retain();  // three references, each handed to the pool
    // Each autorelease lists the object in the current pool once more without changing its count.
    // Three entries later cost three releases: 4 after the extra retain, then 1 after the pop.
    probe->autorelease();
    probe->autorelease();
    probe->autorelease();
    EXPECT_EQ(3u, probe->autoreleaseCount());
    EXPECT_EQ(3u, probe->retainCount());  // the pool holds them; the caller gave theirs up
    EXPECT_EQ(3u, CCPoolManager::sharedPoolManager()->getCurrentPool()->count());
    probe->retain();  // keep it alive to watch the count
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(1u, probe->retainCount());
    EXPECT_EQ(0u, probe->autoreleaseCount());
    probe->release();
    EXPECT_EQ(std::vector<std::string>{"p"}, destroyed);
}

TEST_F(CCObjectTest, OverReleasedObjectLeavesThePoolWithoutASecondRelease)
{
    auto* probe = LifetimeProbe::create("p", &destroyed);
    probe->autorelease();  // listed twice, the pool holds its only reference
    probe->release();      // an over-release: destroyed while the pool still lists it
    // Destroying the object also removed it from the pool's list, as the zero count shows, so the
    // later pop releases nothing more.
    EXPECT_EQ(std::vector<std::string>{"p"}, destroyed);
    EXPECT_EQ(0u, CCPoolManager::sharedPoolManager()->getCurrentPool()->count());
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(1u, destroyed.size());
}

TEST(CCPoolManager, PopWithOnlyTheBottomPoolDrainsItAndKeepsItCurrent)
{
    CCPoolManager* manager = freshBottomPool();
    CCAutoreleasePool* bottom = manager->getCurrentPool();
    ASSERT_NE(nullptr, bottom);
    ASSERT_EQ(1u, manager->poolCount());

    std::vector<std::string> destroyed;
    LifetimeProbe::create("frame", &destroyed);
    // With only the bottom pool, pop drains it but keeps it, so the same pool stays current and
    // the count stays 1.
    manager->pop();
    EXPECT_EQ(std::vector<std::string>{"frame"}, destroyed);
    EXPECT_EQ(bottom, manager->getCurrentPool());
    EXPECT_EQ(1u, manager->poolCount());
}

TEST(CCPoolManager, PopWithTwoPoolsDrainsAndDropsTheTopOnly)
{
    CCPoolManager* manager = freshBottomPool();
    CCAutoreleasePool* bottom = manager->getCurrentPool();
    std::vector<std::string> destroyed;
    LifetimeProbe::create("outer", &destroyed);

    // The pushed pool becomes current, so "inner" goes into it. Pop drains only that pool, and
    // "outer" waits for the bottom pool's drain.
    manager->push();
    EXPECT_EQ(2u, manager->poolCount());
    EXPECT_NE(bottom, manager->getCurrentPool());
    LifetimeProbe::create("inner", &destroyed);
    manager->pop();

    EXPECT_EQ(std::vector<std::string>{"inner"}, destroyed);
    EXPECT_EQ(bottom, manager->getCurrentPool());
    EXPECT_EQ(1u, manager->poolCount());
    manager->pop();
    EXPECT_EQ((std::vector<std::string>{"inner", "outer"}), destroyed);
}

TEST(CCPoolManager, AddObjectOnEmptyStackPushesTheBottomPool)
{
    CCPoolManager::purgePoolManager();
    CCPoolManager* manager = CCPoolManager::sharedPoolManager();
    EXPECT_EQ(0u, manager->poolCount());
    EXPECT_EQ(nullptr, manager->getCurrentPool());

    std::vector<std::string> destroyed;
    // With no pool on the stack, autoreleasing first pushes a bottom pool, which then behaves like
    // any other bottom pool.
    LifetimeProbe::create("p", &destroyed);
    EXPECT_EQ(1u, manager->poolCount());
    ASSERT_NE(nullptr, manager->getCurrentPool());
    manager->pop();
    EXPECT_EQ(1u, destroyed.size());
    EXPECT_EQ(1u, manager->poolCount());
}

TEST(CCPoolManager, PurgeDrainsEveryPoolBottomFirst)
{
    CCPoolManager* manager = freshBottomPool();
    std::vector<std::string> destroyed;
    LifetimeProbe::create("bottom", &destroyed);
    manager->push();
    LifetimeProbe::create("top", &destroyed);
    // Purging drains from the bottom of the stack up, so "bottom" dies before "top".
    CCPoolManager::purgePoolManager();
    EXPECT_EQ((std::vector<std::string>{"bottom", "top"}), destroyed);
}

TEST(CCObjectScript, DestroyingAnObjectWithALuaIdTellsTheEngineOnce)
{
    ScopedScriptEngine scope;
    CCObject* pushed = new CCObject();
    // A nonzero Lua id marks this object; only it, not the plain object, is reported on
    // destruction, and exactly once.
    pushed->m_nLuaID = static_cast<int>(pushed->m_uID);
    const CCObject* address = pushed;
    CCObject* plain = new CCObject();

    pushed->release();
    plain->release();

    ASSERT_EQ(1u, scope.record().removedObjects.size());
    EXPECT_EQ(address, scope.record().removedObjects[0]);
}

TEST(CCObjectScript, ScriptTypeTwoIsToldOfEveryObject)
{
    ScopedScriptEngine scope(kScriptTypeJavascript);
    CCObject* plain = new CCObject();
    plain->release();
    EXPECT_EQ(1u, scope.record().removedObjects.size());
}

TEST(CCObjectScript, NoEngineInstalledMeansNoCall)
{
    CCObject* pushed = new CCObject();
    pushed->m_nLuaID = 5;
    pushed->release();  // must not crash without an engine
    SUCCEED();
}

}
