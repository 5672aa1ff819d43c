/*
 * Tests CCArray's reference handling, growth, capacity limit, editing operations, copying and
 * walking, using LifetimeProbe elements that record their destruction into the fixture. The
 * fixture builds probes A to E, each with one reference it owns. Arrays from arrayOf or create are
 * autoreleased, and TearDown pops the pool before it releases the probes. That order means the
 * probes outlive every array still holding them. Contents are compared through names(), which
 * joins the probe names in order.
 */
#include <gtest/gtest.h>

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCNestedCopy.h"
#include "cocoa/CCPoolManager.h"
#include "cocoa/CCString.h"
#include "support/LifetimeProbe.h"
#include "support/LogLines.h"

using namespace lantern;
using lantern_test::LifetimeProbe;
using lantern_test::LogLines;

namespace {

class CCArrayTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        for (const char* name : {"A", "B", "C", "D", "E"})
        {
            // Each probe starts with the one reference the fixture gives back in TearDown.
            probes.push_back(new LifetimeProbe(name, &destroyed));
        }
    }
    void TearDown() override
    {
        // Arrays the case autoreleased still hold the probes, which log into this fixture.
        CCPoolManager::sharedPoolManager()->pop();
        for (LifetimeProbe* p : probes)
        {
            // A null entry marks a probe the test already released itself.
            if (p)
            {
                p->release();
            }
        }
    }

    // The names held by arr, in order.
    static std::string names(CCArray* arr)
    {
        std::string out;
        CCObject* obj = nullptr;
        CCARRAY_FOREACH(arr, obj)
        {
            out += static_cast<LifetimeProbe*>(obj)->name();
        }
        return out;
    }

    // Indexes select probes, so arrayOf({0, 2}) holds A then C; the array lives until TearDown
    // pops the pool.
    CCArray* arrayOf(std::initializer_list<int> indexes)
    {
        CCArray* arr = CCArray::create();
        for (int i : indexes)
        {
            arr->addObject(probes[i]);
        }
        return arr;
    }

    LifetimeProbe* A() { return probes[0]; }
    LifetimeProbe* B() { return probes[1]; }
    LifetimeProbe* C() { return probes[2]; }

    std::vector<std::string> destroyed;
    std::vector<LifetimeProbe*> probes;
};

TEST_F(CCArrayTest, RetainsOnAddAndReleasesOnRemoveAndDestruction)
{
    // Made with new, so this test owns the array and its release below destroys it.
    CCArray* arr = new CCArray();
    arr->addObject(A());
    arr->addObject(B());
    EXPECT_EQ(2u, A()->retainCount());
    arr->removeObject(A());
    EXPECT_EQ(1u, A()->retainCount());
    // Passing false removes B without releasing it, so B keeps the array's reference until the
    // manual release.
    arr->removeObject(B(), false);
    EXPECT_EQ(2u, B()->retainCount());
    B()->release();
    arr->addObject(C());
    // Destroying the array releases C back to its single fixture reference.
    arr->release();
    EXPECT_EQ(1u, C()->retainCount());
}

TEST_F(CCArrayTest, GrowthDoublesFromOne)
{
    CCArray* arr = CCArray::createWithCapacity(0);
    EXPECT_EQ(1u, arr->capacity());
    // Capacity doubles only when an append finds the array full: 1, then 2, then 4, unchanged at
    // the fourth append, then 8.
    const unsigned int expected[] = {1, 2, 4, 4, 8};
    for (unsigned int i = 0; i < 5; ++i)
    {
        arr->addObject(probes[i]);
        EXPECT_EQ(expected[i], arr->capacity()) << "after append " << i + 1;
    }
    arr->removeObjectAtIndex(4);
    // With four elements left, shrinking brings capacity from 8 down to 4.
    arr->reduceMemoryFootprint();
    EXPECT_EQ(4u, arr->capacity());
    EXPECT_EQ("ABCD", names(arr));
}

TEST_F(CCArrayTest, CapacitiesAboveTheLimitGiveNoArray)
{
    // Just over the limit, a large value and the largest unsigned all give no array, and each logs
    // "above the limit" to stdout.
    for (unsigned int capacity : {kMaxArrayCapacity + 1, 4000000000u, 0xffffffffu})
    {
        testing::internal::CaptureStdout();
        EXPECT_EQ(nullptr, CCArray::createWithCapacity(capacity)) << capacity;
        EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("above the limit"));
    }
    CCArray* arr = arrayOf({0, 1});
    // A refused init keeps the old contents; the accepted one below empties the array and releases
    // A back to 1.
    EXPECT_FALSE(arr->initWithCapacity(kMaxArrayCapacity + 1));
    EXPECT_EQ("AB", names(arr));
    EXPECT_TRUE(arr->initWithCapacity(kMaxArrayCapacity));
    EXPECT_EQ(0u, arr->count());
    EXPECT_EQ(kMaxArrayCapacity, arr->capacity());
    EXPECT_EQ(1u, A()->retainCount());
}

TEST_F(CCArrayTest, AFullArrayRefusesMoreAndReplacesNothing)
{
    CCArray* arr = CCArray::createWithCapacity(kMaxArrayCapacity);
    ASSERT_NE(nullptr, arr);
    arr->addObject(A());
    // The other slots stay null: the array walks and releases stop or skip there.
    arr->data->num = kMaxArrayCapacity;
    testing::internal::CaptureStdout();
    arr->addObject(B());
    arr->insertObject(B(), 0);
    arr->replaceObjectAtIndex(0, B());
    // Output is discarded; only the refusals matter here.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(A(), arr->objectAtIndex(0));
    // A keeps its one array reference and B gains none from the three refused calls.
    EXPECT_EQ(2u, A()->retainCount());
    EXPECT_EQ(1u, B()->retainCount());
    EXPECT_EQ(kMaxArrayCapacity, arr->count());
    // Puts the real count back before the pool destroys the array.
    arr->data->num = 1;
}

TEST_F(CCArrayTest, RemoveAllReleasesLastFirstAfterLeaving)
{
    CCArray* arr = arrayOf({0, 1, 2});
    for (int i = 0; i < 3; ++i)
    {
        // The fixture drops its references and nulls its slots, leaving the array as sole owner.
        probes[i]->release();
        probes[i] = nullptr;
    }
    arr->removeAllObjects();
    // removeAllObjects releases from the last element to the first, so destruction runs C, B, A.
    EXPECT_EQ((std::vector<std::string>{"C", "B", "A"}), destroyed);
    EXPECT_EQ(0u, arr->count());
}

TEST_F(CCArrayTest, RemovalAndReorderingTable)
{
    struct Case
    {
        const char* what;
        void (*op)(CCArrayTest&, CCArray*);
        const char* before;
        const char* after;
    };
    // Each case builds an array from the letters in before, runs op, and expects after. In "fast
    // remove moves last", the last element fills the vacated slot, so ABC becomes CB. In "remove
    // in array", each element of minus removes only its first occurrence: AACBC loses an A to give
    // ACBC, then a C to give ABC.
    const Case cases[] = {
        {"remove keeps order", [](CCArrayTest&, CCArray* a) { a->removeObjectAtIndex(1); }, "ABC", "AC"},
        {"fast remove moves last", [](CCArrayTest&, CCArray* a) { a->fastRemoveObjectAtIndex(0); }, "ABC", "CB"},
        {"fast remove by object", [](CCArrayTest& t, CCArray* a) { a->fastRemoveObject(t.A()); }, "ABC", "CB"},
        {"first occurrence only", [](CCArrayTest& t, CCArray* a) { a->removeObject(t.A()); }, "ABA", "BA"},
        {"remove last", [](CCArrayTest&, CCArray* a) { a->removeLastObject(); }, "ABC", "AB"},
        {"reverse odd", [](CCArrayTest&, CCArray* a) { a->reverseObjects(); }, "ABCDE", "EDCBA"},
        {"reverse even", [](CCArrayTest&, CCArray* a) { a->reverseObjects(); }, "ABCD", "DCBA"},
        {"reverse one", [](CCArrayTest&, CCArray* a) { a->reverseObjects(); }, "A", "A"},
        {"exchange", [](CCArrayTest& t, CCArray* a) { a->exchangeObject(t.A(), t.C()); }, "ABC", "CBA"},
        {"exchange absent", [](CCArrayTest& t, CCArray* a) { a->exchangeObject(t.A(), t.probes[4]); }, "ABC", "ABC"},
        {"exchange at index", [](CCArrayTest&, CCArray* a) { a->exchangeObjectAtIndex(0, 1); }, "ABC", "BAC"},
        {"insert front", [](CCArrayTest& t, CCArray* a) { a->insertObject(t.probes[3], 0); }, "ABC", "DABC"},
        {"insert end", [](CCArrayTest& t, CCArray* a) { a->insertObject(t.probes[3], 3); }, "ABC", "ABCD"},
        {"replace", [](CCArrayTest& t, CCArray* a) { a->replaceObjectAtIndex(1, t.probes[4], false); }, "ABC", "AEC"},
        {"remove in array", [](CCArrayTest& t, CCArray* a) {
             CCArray* minus = CCArray::create();
             minus->addObject(t.A());
             minus->addObject(t.C());
             a->removeObjectsInArray(minus);
         }, "AACBC", "ABC"},
    };
    for (const Case& c : cases)
    {
        CCArray* arr = CCArray::create();
        for (const char* n = c.before; *n; ++n)
        {
            // A letter's offset from 'A' picks the probe: 'C' gives probes[2].
            arr->addObject(probes[*n - 'A']);
        }
        c.op(*this, arr);
        EXPECT_EQ(c.after, names(arr)) << c.what;
        // Emptying each array before the next case isolates that case's references.
        arr->removeAllObjects();
    }
    // Popping frees every case's array and the minus array; each probe back at exactly 1 shows no
    // op leaked or over-released a reference.
    CCPoolManager::sharedPoolManager()->pop();
    for (LifetimeProbe* p : probes)
    {
        EXPECT_EQ(1u, p->retainCount());
    }
}

TEST_F(CCArrayTest, ReplaceReleasesTheReplacedObjectWhateverTheFlag)
{
    CCArray* arr = arrayOf({0, 1, 2});
    // Even with false, B is released back to 1 while D gains the array's reference.
    arr->replaceObjectAtIndex(1, probes[3], false);
    EXPECT_EQ(1u, B()->retainCount());
    EXPECT_EQ(2u, probes[3]->retainCount());
}

TEST_F(CCArrayTest, OutOfRangeIndexesAreRefused)
{
    CCArray* arr = arrayOf({0, 1});
    // An index equal to count is already out of range, like the largest unsigned.
    EXPECT_EQ(nullptr, arr->objectAtIndex(2));
    EXPECT_EQ(nullptr, arr->objectAtIndex(0xffffffffu));
    // Each refused index leaves AB unchanged. Insert at 3 is past the end, while insert at the
    // count is allowed, as "insert end" shows.
    arr->removeObjectAtIndex(5);
    arr->fastRemoveObjectAtIndex(2);
    arr->exchangeObjectAtIndex(0, 9);
    arr->replaceObjectAtIndex(2, C());
    arr->insertObject(C(), 3);
    EXPECT_EQ("AB", names(arr));

    CCArray* empty = CCArray::create();
    empty->removeLastObject();
    EXPECT_EQ(0u, empty->count());
}

TEST_F(CCArrayTest, NullObjectsAreRefused)
{
    CCArray* arr = CCArray::create();
    arr->addObject(nullptr);
    arr->insertObject(nullptr, 0);
    EXPECT_EQ(0u, arr->count());
    // create with a null first argument gives no array rather than an empty one.
    EXPECT_EQ(nullptr, CCArray::create(nullptr, nullptr));
}

TEST_F(CCArrayTest, VariadicCreateStopsAtNull)
{
    // The casts pass CCObject* values through the variadic list; the first null ends it, so C is
    // never added.
    CCArray* arr = CCArray::create(A(), B(), static_cast<CCObject*>(nullptr), C(), static_cast<CCObject*>(nullptr));
    EXPECT_EQ("AB", names(arr));
}

TEST_F(CCArrayTest, QueriesOnEmptyAndSmallArrays)
{
    CCArray* empty = CCArray::create();
    EXPECT_EQ(nullptr, empty->lastObject());
    EXPECT_EQ(nullptr, empty->randomObject());
    EXPECT_EQ(CC_INVALID_INDEX, empty->indexOfObject(A()));

    CCArray* one = arrayOf({1});
    // With one element, every random pick must be that element.
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_EQ(B(), one->randomObject());
    }
    EXPECT_EQ(B(), one->lastObject());
    EXPECT_TRUE(one->containsObject(B()));
    EXPECT_FALSE(one->containsObject(A()));
}

TEST_F(CCArrayTest, IsEqualToArrayConsultsOnlyThisCount)
{
    // Only the receiver's count is compared. So [A] matches [A, B] and an empty array matches
    // anything, while [A, B] against [A] leaves the second slot without a partner.
    EXPECT_TRUE(arrayOf({0})->isEqualToArray(arrayOf({0, 1})));
    EXPECT_TRUE(CCArray::create()->isEqualToArray(arrayOf({0})));
    EXPECT_FALSE(arrayOf({0, 1})->isEqualToArray(arrayOf({0, 2})));
    EXPECT_FALSE(arrayOf({0, 1})->isEqualToArray(arrayOf({0})));
}

TEST_F(CCArrayTest, CopyHoldsNewStringsWithEqualText)
{
    CCArray* arr = CCArray::create();
    arr->addObject(CCString::create("one"));
    arr->addObject(CCString::create("two"));
    // The CCString elements are copied into new objects with equal text, each held only by the
    // copy.
    CCArray* copy = CCArray::createWithArray(arr);
    ASSERT_EQ(2u, copy->count());
    for (unsigned int i = 0; i < 2; ++i)
    {
        CCString* original = static_cast<CCString*>(arr->objectAtIndex(i));
        CCString* copied = static_cast<CCString*>(copy->objectAtIndex(i));
        EXPECT_NE(original, copied);
        EXPECT_STREQ(original->getCString(), copied->getCString());
        EXPECT_EQ(1u, copied->retainCount());
    }
}

TEST_F(CCArrayTest, CopySharesElementsThatCannotBeCopied)
{
    // Probe elements come back as the very same objects.
    CCArray* copy = CCArray::createWithArray(arrayOf({0, 1}));
    EXPECT_EQ("AB", names(copy));
}

TEST_F(CCArrayTest, WalkSurvivesRemovalsDuringTheWalk)
{
    CCArray* arr = arrayOf({0, 1, 2, 3});
    std::string seen;
    CCObject* obj = nullptr;
    // Removing the visited element shifts the next one into its slot, so the walk steps over B and
    // D: it sees A and C and leaves BD.
    CCARRAY_FOREACH(arr, obj)
    {
        seen += static_cast<LifetimeProbe*>(obj)->name();
        arr->removeObject(obj);
    }
    EXPECT_EQ("AC", seen);
    EXPECT_EQ("BD", names(arr));

    seen.clear();
    CCARRAY_FOREACH(arr, obj)
    {
        seen += static_cast<LifetimeProbe*>(obj)->name();
        arr->addObject(A());  // growth reallocates: the walk keeps its start count
    }
    // Elements appended during the walk are not visited, but both appends stay in the array.
    EXPECT_EQ("BD", seen);
    EXPECT_EQ("BDAA", names(arr));
}

// A script can put an array inside itself: its copy goes down to the nesting limit and
// shares the array there instead of recursing without end.
TEST_F(CCArrayTest, AnArrayHoldingItselfCopiesToTheNestingLimitThenSharesIt)
{
    CCArray* arr = CCArray::create();
    arr->addObject(arr);
    CCArray* copy = static_cast<CCArray*>(arr->copy());
    CCObject* inner = copy;
    int levels = 0;
    // The bound stops a failed check from following slot 0 forever.
    while (inner != arr && levels <= CCNestedCopy::kMaxDepth + 1)
    {
        inner = static_cast<CCArray*>(inner)->objectAtIndex(0);
        ++levels;
    }
    EXPECT_EQ(inner, arr);
    // The copy and the arrays nested below it make kMaxDepth + 1 fresh levels before slot 0
    // reaches the original.
    EXPECT_EQ(levels, CCNestedCopy::kMaxDepth + 1);
    copy->release();
    // Breaks the cycle in which the array holds a reference to itself.
    arr->removeAllObjects();
}

// Each level holding the next twice is 2^40 elements to a deep copy: past its budget the copy
// shares the rest with the original, and the next copy has its whole budget again.
TEST_F(CCArrayTest, AContainerHoldingAnotherManyTimesOverCopiesWithinABudget)
{
    CCObject* below = CCString::create("leaf");
    // Levels alternate between arrays and dictionaries, each holding the one below twice, so 40
    // levels lead to 2^40 paths to the leaf.
    for (int level = 0; level < 40; ++level)
    {
        if (level % 2)
        {
            CCDictionary* dict = CCDictionary::create();
            dict->setObject(below, "a");
            dict->setObject(below, "b");
            below = dict;
        }
        else
        {
            CCArray* arr = CCArray::create();
            arr->addObject(below);
            arr->addObject(below);
            below = arr;
        }
    }
    CCArray* top = CCArray::createWithObject(below);
    LogLines log;
    CCArray* copy = static_cast<CCArray*>(top->copy());
    // The deep copy is expected to log exactly one line.
    EXPECT_EQ(log.lines().size(), 1u);
    ASSERT_EQ(copy->count(), 1u);
    // The top level is still a fresh copy.
    EXPECT_NE(copy->objectAtIndex(0), below);
    // Somewhere down the last path the copy meets the original.
    CCObject* mine = copy->objectAtIndex(0);
    CCObject* theirs = below;
    // Follows the second child: slot 1 of an array, the value under "b" of a dictionary, or null
    // at the leaf string.
    const auto second = [](CCObject* container) -> CCObject* {
        if (CCArray* arr = dynamic_cast<CCArray*>(container))
        {
            return arr->objectAtIndex(1);
        }
        CCDictionary* dict = dynamic_cast<CCDictionary*>(container);
        return dict ? dict->objectForKey("b") : nullptr;
    };
    // Walks the copy and the original in step; the loop ends where the copy reaches an object it
    // shares with the original, or at null if it never does.
    while (mine && mine != theirs)
    {
        mine = second(mine);
        theirs = second(theirs);
    }
    EXPECT_NE(mine, nullptr);
    EXPECT_EQ(mine, theirs);
    copy->release();

    // A wide but shallow container of 100 one-element arrays is copied in full, and no new log
    // line appears.
    CCArray* honest = CCArray::create();
    for (int i = 0; i < 100; ++i)
    {
        honest->addObject(CCArray::createWithObject(CCString::create("x")));
    }
    CCArray* honestCopy = static_cast<CCArray*>(honest->copy());
    for (unsigned int i = 0; i < honest->count(); ++i)
    {
        CCArray* inner = static_cast<CCArray*>(honestCopy->objectAtIndex(i));
        EXPECT_NE(inner, honest->objectAtIndex(i));
        EXPECT_NE(inner->objectAtIndex(0), static_cast<CCArray*>(honest->objectAtIndex(i))->objectAtIndex(0));
    }
    honestCopy->release();
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(CCArrayTest, AppendingAnArrayToItselfCopiesEachElementOnce)
{
    CCArray* arr = arrayOf({0, 1});
    // Only the two elements present at the call are appended, giving ABAB.
    arr->addObjectsFromArray(arr);
    EXPECT_EQ("ABAB", names(arr));
}

}
