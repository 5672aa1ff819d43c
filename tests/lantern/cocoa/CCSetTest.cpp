/*
 * Checks CCSet membership and ownership. Adding retains a member once, duplicates and null are
 * ignored, and removal and destruction release members. Iteration and anyObject follow pointer
 * order, and copies retain members again. The fixture makes three probes with one reference each
 * plus an empty set. TearDown releases the set and the remaining probes, so tests that hand
 * ownership away null or clear those fields.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "cocoa/CCSet.h"
#include "support/LifetimeProbe.h"

using namespace lantern;
using lantern_test::LifetimeProbe;

namespace {

class CCSetTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        for (const char* name : {"A", "B", "C"})
        {
            probes.push_back(new LifetimeProbe(name, &destroyed));
        }
        set = new CCSet();
    }
    void TearDown() override
    {
        CC_SAFE_RELEASE(set);
        for (LifetimeProbe* p : probes)
        {
            p->release();
        }
    }

    LifetimeProbe* A() { return probes[0]; }
    LifetimeProbe* B() { return probes[1]; }
    LifetimeProbe* C() { return probes[2]; }

    std::vector<std::string> destroyed;
    std::vector<LifetimeProbe*> probes;
    CCSet* set = nullptr;
};

TEST_F(CCSetTest, AddingTheSameObjectTwiceKeepsOneMemberAndOneReference)
{
    set->addObject(A());
    // The second add finds A already a member and neither stores nor retains it again, so the
    // count stays at 2.
    set->addObject(A());

    EXPECT_EQ(1, set->count());
    EXPECT_EQ(2u, A()->retainCount());

    set->removeObject(A());

    EXPECT_EQ(0, set->count());
    EXPECT_EQ(1u, A()->retainCount());
}

TEST_F(CCSetTest, RemovingANonMemberChangesNothing)
{
    set->addObject(A());

    set->removeObject(B());
    set->removeObject(nullptr);

    EXPECT_EQ(1, set->count());
    EXPECT_EQ(1u, B()->retainCount());
}

TEST_F(CCSetTest, AddingNullDoesNothing)
{
    set->addObject(nullptr);

    EXPECT_EQ(0, set->count());
    EXPECT_EQ(nullptr, set->anyObject());
}

TEST_F(CCSetTest, RemoveAllThenDestructionReleasesEachMemberOnce)
{
    for (LifetimeProbe* p : probes)
    {
        set->addObject(p);
    }

    set->removeAllObjects();
    set->release();
    set = nullptr;

    for (LifetimeProbe* p : probes)
    {
        EXPECT_EQ(1u, p->retainCount()) << p->name();
    }
}

TEST_F(CCSetTest, DestructionReleasesTheLastReferenceOfEachMember)
{
    for (LifetimeProbe* p : probes)
    {
        set->addObject(p);
        // Dropping the test's own reference leaves the set as sole owner; clearing probes keeps
        // TearDown from releasing them again.
        p->release();
    }
    probes.clear();

    set->release();
    set = nullptr;

    EXPECT_EQ(3u, destroyed.size());
}

TEST_F(CCSetTest, WalkAndAnyObjectFollowAddressOrder)
{
    set->addObject(C());
    set->addObject(A());
    set->addObject(B());

    // Sorting the probe pointers gives the expected walk order, and the lowest address is what
    // anyObject returns.
    std::vector<CCObject*> byAddress(probes.begin(), probes.end());
    std::sort(byAddress.begin(), byAddress.end(), std::less<CCObject*>());
    std::vector<CCObject*> walked(set->begin(), set->end());

    EXPECT_EQ(byAddress, walked);
    EXPECT_EQ(byAddress.front(), set->anyObject());
    EXPECT_TRUE(set->containsObject(B()));
}

TEST_F(CCSetTest, CopyRetainsEachMemberOnceMoreAndIsOwnedByTheCaller)
{
    set->addObject(A());
    set->addObject(B());

    // Each copy retains A once more: the creator, the set and two copies give 4.
    CCSet* copy = set->copy();
    CCSet* mutableCopy = set->mutableCopy();

    EXPECT_NE(set->m_uID, copy->m_uID);
    EXPECT_EQ(1u, copy->retainCount());
    EXPECT_EQ(2, mutableCopy->count());
    EXPECT_TRUE(copy->containsObject(A()));
    EXPECT_EQ(4u, A()->retainCount());

    copy->release();
    mutableCopy->release();
    EXPECT_EQ(2u, A()->retainCount());
}

TEST_F(CCSetTest, CopyWithZoneIsNotSupported)
{
    set->addObject(A());

    CCObject* asObject = set;

    // Called through the base class, copy gives null for a set, while CCSet's own copy works.
    EXPECT_EQ(nullptr, asObject->copy());
}

}
