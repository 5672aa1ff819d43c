/*
 * Tests CCDictionary's key kinds, ownership, ordering, copying and walking. Each test gets three
 * LifetimeProbe objects and a fresh dictionary. TearDown releases the dictionary, pops the pool,
 * and only then releases the probes. The first stored key fixes the dictionary's kind as string or
 * integer. Keys of the other kind are still stored but reported as "" or 0, and removeAllObjects
 * keeps the kind. keysOf turns allKeys output into text so order and kind can be compared.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCNestedCopy.h"
#include "cocoa/CCPoolManager.h"
#include "cocoa/CCSet.h"
#include "cocoa/CCString.h"
#include "support/LifetimeProbe.h"

using namespace lantern;
using lantern_test::LifetimeProbe;

namespace {

class CCDictionaryTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        for (const char* name : {"A", "B", "C"})
        {
            probes.push_back(new LifetimeProbe(name, &destroyed));
        }
        // Made with new, so the fixture owns one reference until TearDown.
        dict = new CCDictionary();
    }
    void TearDown() override
    {
        // Skips a dictionary a test has already released and nulled.
        CC_SAFE_RELEASE(dict);
        // Autoreleased copies and key arrays may still hold the probes, which log into this fixture.
        CCPoolManager::sharedPoolManager()->pop();
        for (LifetimeProbe* p : probes)
        {
            // Empty when a test has already released the probes and cleared the list.
            p->release();
        }
    }

    // The keys of allKeys() as text: CCString keys as is, CCInteger keys in decimal.
    static std::vector<std::string> keysOf(CCArray* keys)
    {
        std::vector<std::string> out;
        CCObject* key = nullptr;
        CCARRAY_FOREACH(keys, key)
        {
            if (CCString* str = dynamic_cast<CCString*>(key))
            {
                out.push_back(str->getCString());
            }
            else if (CCInteger* num = dynamic_cast<CCInteger*>(key))
            {
                out.push_back(std::to_string(num->getValue()));
            }
        }
        return out;
    }

    LifetimeProbe* A() { return probes[0]; }
    LifetimeProbe* B() { return probes[1]; }
    LifetimeProbe* C() { return probes[2]; }

    std::vector<std::string> destroyed;
    std::vector<LifetimeProbe*> probes;
    CCDictionary* dict = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(CCDictionaryTest, NewDictionaryAnswersEveryQueryEmpty)
{
    EXPECT_EQ(0u, dict->count());
    EXPECT_EQ(CCDictionary::kCCDictUnknown, dict->getDictType());
    EXPECT_EQ(nullptr, dict->objectForKey("x"));
    EXPECT_EQ(nullptr, dict->objectForKey(0));
    // A miss gives an empty string, not null.
    ASSERT_NE(nullptr, dict->valueForKey("x"));
    EXPECT_STREQ("", dict->valueForKey("x")->getCString());
    EXPECT_STREQ("", dict->valueForKey(3)->getCString());
    // An empty dictionary gives null for both key lists. A non-empty one with no match gives an
    // empty array instead, as the allKeysForObject test shows.
    EXPECT_EQ(nullptr, dict->allKeys());
    EXPECT_EQ(nullptr, dict->allKeysForObject(A()));

    dict->removeObjectForKey("x");
    dict->removeObjectForKey(1);
    EXPECT_EQ(0u, dict->count());
}

TEST_F(CCDictionaryTest, StringKeysAreCaseSensitiveAndRetainTheirObject)
{
    dict->setObject(A(), "key");
    // The empty string is a usable key.
    dict->setObject(B(), "");

    EXPECT_EQ(CCDictionary::kCCDictStr, dict->getDictType());
    EXPECT_EQ(2u, dict->count());
    EXPECT_EQ(A(), dict->objectForKey("key"));
    EXPECT_EQ(nullptr, dict->objectForKey("KEY"));
    EXPECT_EQ(B(), dict->objectForKey(""));
    EXPECT_EQ(2u, A()->retainCount());
}

TEST_F(CCDictionaryTest, ReplacingAKeyMovesItLastAndReleasesTheOldObjectOnce)
{
    dict->setObject(A(), "x");
    dict->setObject(B(), "y");
    dict->setObject(C(), "x");

    // Replacing x moves it after y, releases A back to 1, and retains C.
    EXPECT_EQ((Strings{"y", "x"}), keysOf(dict->allKeys()));
    EXPECT_EQ(C(), dict->objectForKey("x"));
    EXPECT_EQ(1u, A()->retainCount());
    EXPECT_EQ(2u, C()->retainCount());
}

TEST_F(CCDictionaryTest, StoringTheSameObjectUnderItsKeyAgainChangesNothing)
{
    dict->setObject(A(), "x");
    dict->setObject(B(), "y");
    // Storing the same object under its key again neither reorders nor retains a second time.
    dict->setObject(A(), "x");

    EXPECT_EQ(2u, dict->count());
    EXPECT_EQ(2u, A()->retainCount());
    EXPECT_EQ((Strings{"x", "y"}), keysOf(dict->allKeys()));
}

TEST_F(CCDictionaryTest, IntegerKeysFindTheirObjects)
{
    dict->setObject(A(), -5);
    dict->setObject(B(), 7);

    EXPECT_EQ(CCDictionary::kCCDictInt, dict->getDictType());
    EXPECT_EQ(A(), dict->objectForKey(-5));
    EXPECT_EQ(B(), dict->objectForKey(7));
    EXPECT_EQ(nullptr, dict->objectForKey(5));
    // Integer keys come back in insertion order as CCInteger values.
    EXPECT_EQ((Strings{"-5", "7"}), keysOf(dict->allKeys()));
}

TEST_F(CCDictionaryTest, KeyLongerThan256CharactersIsStoredUnderItsLast256)
{
    const std::string tail(256, 't');
    // A 300-character key: 44 'h' followed by the 256 't' characters kept.
    const std::string key = std::string(44, 'h') + tail;

    dict->setObject(A(), key);

    EXPECT_EQ(nullptr, dict->objectForKey(key));
    EXPECT_EQ(A(), dict->objectForKey(tail));
    EXPECT_EQ((Strings{tail}), keysOf(dict->allKeys()));
}

TEST_F(CCDictionaryTest, LongKeyStoredAgainReplacesTheEntryUnderItsLast256)
{
    const std::string tail(256, 't');
    const std::string key = std::string(44, 'h') + tail;
    // Baseline, so the test checks that A and B end where they started after being replaced.
    const unsigned int countOfA = A()->retainCount();

    dict->setObject(A(), key);
    dict->setObject(B(), key);
    // The plain tail replaces the entry made from the long key, since both reduce to the same 256
    // characters.
    dict->setObject(C(), tail);

    EXPECT_EQ(1u, dict->count());
    EXPECT_EQ(C(), dict->objectForKey(tail));
    EXPECT_EQ((Strings{tail}), keysOf(dict->allKeys()));
    EXPECT_EQ(countOfA, A()->retainCount());
    EXPECT_EQ(countOfA, B()->retainCount());
}

TEST_F(CCDictionaryTest, EmptiedDictionaryKeepsItsKindForKeysOfTheOtherKind)
{
    dict->setObject(A(), "x");
    dict->removeAllObjects();
    dict->setObject(B(), 9);

    // Removing everything keeps the string kind, so the integer key 9 is stored but reported as
    // "".
    EXPECT_EQ(CCDictionary::kCCDictStr, dict->getDictType());
    EXPECT_EQ(B(), dict->objectForKey(9));
    // Being reported as "" does not make the entry findable under "".
    EXPECT_EQ(nullptr, dict->objectForKey(""));
    EXPECT_EQ((Strings{""}), keysOf(dict->allKeys()));
}

TEST_F(CCDictionaryTest, IntegerDictionaryReportsStringKeysAsZero)
{
    dict->setObject(A(), 3);
    dict->setObject(B(), "name");

    EXPECT_EQ(B(), dict->objectForKey("name"));
    // "name" is reported as key 0, yet looking up 0 does not find it.
    EXPECT_EQ(nullptr, dict->objectForKey(0));
    EXPECT_EQ((Strings{"3", "0"}), keysOf(dict->allKeys()));
}

TEST_F(CCDictionaryTest, FourCharacterKeyMatchesTheIntegerWithTheSameBytes)
{
    int sameBytes = 0;
    // sameBytes holds the same four bytes as the text "abcd".
    memcpy(&sameBytes, "abcd", sizeof(sameBytes));

    dict->setObject(A(), "abcd");

    EXPECT_EQ(A(), dict->objectForKey(sameBytes));
}

TEST_F(CCDictionaryTest, AllKeysForObjectListsEveryKeyOfThatVeryObject)
{
    dict->setObject(A(), "a1");
    dict->setObject(B(), "b");
    dict->setObject(A(), "a2");

    // A stored under two keys is listed under both in insertion order; C, stored under none, gives
    // an empty array rather than null.
    EXPECT_EQ((Strings{"a1", "a2"}), keysOf(dict->allKeysForObject(A())));
    CCArray* none = dict->allKeysForObject(C());
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0u, none->count());
}

TEST_F(CCDictionaryTest, ValueForKeyGivesOnlyStrings)
{
    CCString* text = CCString::create("hello");
    dict->setObject(text, "text");
    dict->setObject(CCInteger::create(42), "number");

    EXPECT_EQ(text, dict->valueForKey("text"));
    // A non-string value reads as the empty string, like a missing key.
    EXPECT_STREQ("", dict->valueForKey("number")->getCString());
    EXPECT_STREQ("", dict->valueForKey("missing")->getCString());
}

TEST_F(CCDictionaryTest, RemoveObjectForKeyReleasesOnlyAPresentEntry)
{
    dict->setObject(A(), "x");
    dict->setObject(B(), 4);

    dict->removeObjectForKey("missing");
    dict->removeObjectForKey(5);
    EXPECT_EQ(2u, dict->count());

    dict->removeObjectForKey("x");
    dict->removeObjectForKey(4);
    EXPECT_EQ(0u, dict->count());
    EXPECT_EQ(1u, A()->retainCount());
    EXPECT_EQ(1u, B()->retainCount());
}

TEST_F(CCDictionaryTest, RemoveObjectsForKeysSkipsEntriesThatAreNotStrings)
{
    dict->setObject(A(), "a");
    dict->setObject(B(), "b");
    dict->setObject(C(), "c");
    // Among these keys only the strings act: "c" and "a" are removed and the absent "zz" is
    // ignored. The integer and the probe are skipped, and a null key array below changes nothing.
    CCArray* keys = CCArray::create(CCString::create("c"), CCInteger::create(0), A(),
                                    CCString::create("a"), CCString::create("zz"), nullptr);

    dict->removeObjectsForKeys(keys);
    dict->removeObjectsForKeys(nullptr);

    EXPECT_EQ((Strings{"b"}), keysOf(dict->allKeys()));
}

TEST_F(CCDictionaryTest, RemoveAllObjectsReleasesInInsertionOrder)
{
    dict->setObject(C(), "c");
    dict->setObject(A(), "a");
    dict->setObject(B(), "b");
    // The dictionary becomes the only owner, so each release destroys.
    for (LifetimeProbe* p : probes)
    {
        p->release();
    }
    // Cleared so TearDown does not release the probes a second time.
    probes.clear();

    dict->removeAllObjects();

    // Unlike CCArray, the dictionary releases its objects in insertion order.
    EXPECT_EQ((Strings{"C", "A", "B"}), destroyed);
    EXPECT_EQ(0u, dict->count());
}

// Removes another entry of the dictionary from its destructor.
class RemovesKeyWhenDestroyed : public CCObject
{
public:
    RemovesKeyWhenDestroyed(CCDictionary* dict, std::string key) : m_dict(dict), m_key(std::move(key)) {}
    // Its destruction removes another entry from the same dictionary.
    ~RemovesKeyWhenDestroyed() override { m_dict->removeObjectForKey(m_key); }

private:
    CCDictionary* m_dict;
    std::string m_key;
};

TEST_F(CCDictionaryTest, RemoveAllObjectsSurvivesAReleaseThatEditsTheDictionary)
{
    CCObject* remover = new RemovesKeyWhenDestroyed(dict, "b");
    dict->setObject(remover, "a");
    // The dictionary now holds the remover's only reference. removeAllObjects destroys it
    // mid-walk, and its destructor removes "b" while the walk is still running.
    remover->release();
    dict->setObject(B(), "b");
    dict->setObject(C(), "c");

    dict->removeAllObjects();

    EXPECT_EQ(0u, dict->count());
    // B and C are each released exactly once despite the edit during the walk.
    EXPECT_EQ(1u, B()->retainCount());
    EXPECT_EQ(1u, C()->retainCount());
}

TEST_F(CCDictionaryTest, DestructionReleasesEveryObject)
{
    dict->setObject(A(), "a");
    dict->setObject(B(), 2);

    dict->release();
    // Nulled so TearDown's release skips it.
    dict = nullptr;

    EXPECT_EQ(1u, A()->retainCount());
    EXPECT_EQ(1u, B()->retainCount());
}

TEST_F(CCDictionaryTest, NullObjectIsRefusedAndLeavesTheKindUnset)
{
    dict->setObject(nullptr, "x");
    dict->setObject(nullptr, 1);

    EXPECT_EQ(0u, dict->count());
    // A refused object does not fix the kind either.
    EXPECT_EQ(CCDictionary::kCCDictUnknown, dict->getDictType());
}

TEST_F(CCDictionaryTest, CopyHoldsNewStringsUnderTheSameKeysInTheSameOrder)
{
    CCString* first = CCString::create("one");
    CCString* second = CCString::create("two");
    dict->setObject(second, "k2");
    // k2 is stored first, and the copy keeps that order.
    dict->setObject(first, "k1");

    CCDictionary* copy = static_cast<CCDictionary*>(dict->copy());

    // The copy comes back with one reference the caller owns, released below.
    EXPECT_EQ(1u, copy->retainCount());
    EXPECT_EQ((Strings{"k2", "k1"}), keysOf(copy->allKeys()));
    CCObject* copiedFirst = copy->objectForKey("k1");
    EXPECT_NE(first, copiedFirst);
    EXPECT_TRUE(first->isEqual(copiedFirst));
    EXPECT_EQ(1u, copiedFirst->retainCount());
    copy->release();
}

TEST_F(CCDictionaryTest, CopySharesObjectsThatCannotBeCopied)
{
    dict->setObject(A(), 1);
    dict->setObject(CCString::create("s"), 2);

    CCDictionary* copy = CCDictionary::createWithDictionary(dict);

    EXPECT_EQ(CCDictionary::kCCDictInt, copy->getDictType());
    EXPECT_EQ(A(), copy->objectForKey(1));
    // A is held by the fixture, the original and the copy: 3 references.
    EXPECT_EQ(3u, A()->retainCount());
    EXPECT_STREQ("s", copy->valueForKey(2)->getCString());
    // A null source gives no dictionary.
    EXPECT_EQ(nullptr, CCDictionary::createWithDictionary(nullptr));
}

TEST_F(CCDictionaryTest, CopyStoresEntriesOfTheOtherKindUnderTheReportedKey)
{
    dict->setObject(A(), "s");
    dict->setObject(B(), 1);
    dict->setObject(C(), 2);

    CCDictionary* copy = CCDictionary::createWithDictionary(dict);

    // Both integer-keyed entries are reported as "", so the later one replaces the earlier.
    EXPECT_EQ((Strings{"s", ""}), keysOf(copy->allKeys()));
    EXPECT_EQ(C(), copy->objectForKey(""));
}

TEST_F(CCDictionaryTest, EmptyDictionaryCopiesToAnEmptyOne)
{
    CCDictionary* copy = CCDictionary::createWithDictionary(dict);

    EXPECT_EQ(0u, copy->count());
    // Copying an empty dictionary leaves the kind unset.
    EXPECT_EQ(CCDictionary::kCCDictUnknown, copy->getDictType());
}

TEST_F(CCDictionaryTest, ManyKeysKeepInsertionOrderAcrossTableGrowth)
{
    const int kKeys = 1000;
    Strings expected;
    for (int i = 0; i < kKeys; ++i)
    {
        // 7919 shares no factor with 1000, so (i × 7919) % 1000 hits each of 0..999 once, giving
        // 1000 distinct keys in scrambled order.
        std::string key = "key" + std::to_string((i * 7919) % kKeys);
        dict->setObject(probes[i % 3], key);
        expected.push_back(key);
    }

    EXPECT_EQ(static_cast<unsigned int>(kKeys), dict->count());
    EXPECT_EQ(expected, keysOf(dict->allKeys()));
    // expected[5] was stored with probes[5 % 3], that is C.
    EXPECT_EQ(probes[5 % 3], dict->objectForKey(expected[5]));
}

TEST_F(CCDictionaryTest, WalkVisitsInInsertionOrderAndMayRemoveTheVisitedElement)
{
    dict->setObject(A(), "a");
    dict->setObject(B(), "b");
    dict->setObject(C(), "c");

    std::string visited;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(dict, element)
    {
        visited += element->getStrKey();
        // String-keyed entries report integer key 0.
        EXPECT_EQ(0, element->getIntKey());
        if (element->getObject() != B())
        {
            // Removing the element being visited is allowed; the walk still reaches every entry.
            dict->removeObjectForKey(element->getStrKey());
        }
    }

    EXPECT_EQ("abc", visited);
    EXPECT_EQ((Strings{"b"}), keysOf(dict->allKeys()));
}

TEST_F(CCDictionaryTest, WalkOverNullOrEmptyDictionaryVisitsNothing)
{
    CCDictionary* none = nullptr;
    int visits = 0;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(none, element)
    {
        ++visits;
    }
    CCDICT_FOREACH(dict, element)
    {
        ++visits;
    }
    // Neither a null nor an empty dictionary runs the loop body.
    EXPECT_EQ(0, visits);
}

}

// A dictionary a script put inside itself copies down to the nesting limit and shares
// itself there instead of recursing without end.
TEST_F(CCDictionaryTest, ADictionaryHoldingItselfCopiesToTheNestingLimitThenSharesIt)
{
    // A dictionary from create, separate from the fixture's.
    CCDictionary* dict = CCDictionary::create();
    dict->setObject(dict, "self");
    CCDictionary* copy = static_cast<CCDictionary*>(dict->copy());
    CCObject* inner = copy;
    int levels = 0;
    // The bound stops a failed check from following "self" forever.
    while (inner != dict && levels <= CCNestedCopy::kMaxDepth + 1)
    {
        inner = static_cast<CCDictionary*>(inner)->objectForKey("self");
        ++levels;
    }
    EXPECT_EQ(inner, dict);
    // The copy and its nested copies make kMaxDepth + 1 fresh levels before "self" reaches the
    // original.
    EXPECT_EQ(levels, CCNestedCopy::kMaxDepth + 1);
    copy->release();
    // Breaks the cycle in which the dictionary holds itself.
    dict->removeAllObjects();
}
