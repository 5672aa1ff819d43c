/*
 * Reads plist and text files from the bundle through the container types and checks both ways of
 * owning the result: a ThreadSafe reader returns an object holding one reference that the caller
 * releases, while a plain reader leaves its object to the current autorelease pool. SetUp writes
 * one dictionary plist and one array plist into each test's fresh bundle. An unreadable file gives
 * null from the dictionary and string readers but an empty array from the array reader.
 * Descrambling is turned on only inside the one test that needs it.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/FileTestFolders.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCPoolManager.h"
#include "cocoa/CCString.h"

using lantern::CCArray;
using lantern::CCDictionary;
using lantern::CCPoolManager;
using lantern::CCString;
using lantern_test::FileTestFolders;
using lantern_test::ScopedDescrambleSwitch;

namespace {

// Wraps a body in the plist header and root element.
std::string plistXml(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

}

class ContainerFileReadersTest : public FileTestFolders
{
protected:
    void SetUp() override
    {
        FileTestFolders::SetUp();
        // One file of each root kind, so that each also serves as the wrong kind of file for the
        // other reader.
        writeBundleFile("res/d.plist", plistXml("<dict><key>k</key><string>v</string></dict>"));
        writeBundleFile("res/a.plist", plistXml("<array><string>x</string><integer>4</integer></array>"));
    }
};

TEST_F(ContainerFileReadersTest, DictionaryReadersGiveAutoreleasedOrOwnedDictionaries)
{
    CCDictionary* pOwned = CCDictionary::createWithContentsOfFileThreadSafe("res/d.plist");
    ASSERT_NE(pOwned, nullptr);
    EXPECT_STREQ(pOwned->valueForKey("k")->getCString(), "v");
    EXPECT_EQ(pOwned->retainCount(), 1u);
    pOwned->release();

    // The pushed pool is the one the autoreleased dictionary lands in, so pop releases it here;
    // retaining first keeps it alive, leaving exactly one reference.
    CCPoolManager::sharedPoolManager()->push();
    CCDictionary* pPooled = CCDictionary::createWithContentsOfFile("res/d.plist");
    ASSERT_NE(pPooled, nullptr);
    pPooled->retain();
    CCPoolManager::sharedPoolManager()->pop();
    // Only our reference is left once the pool has let go.
    EXPECT_EQ(pPooled->retainCount(), 1u);
    pPooled->release();
}

TEST_F(ContainerFileReadersTest, ArrayReadersGiveAutoreleasedOrOwnedArrays)
{
    CCArray* pOwned = CCArray::createWithContentsOfFileThreadSafe("res/a.plist");
    ASSERT_EQ(pOwned->count(), 2u);
    // The <integer> entry comes back as a CCString holding "4".
    EXPECT_STREQ(static_cast<CCString*>(pOwned->objectAtIndex(1))->getCString(), "4");
    EXPECT_EQ(pOwned->retainCount(), 1u);
    pOwned->release();

    CCPoolManager::sharedPoolManager()->push();
    CCArray* pPooled = CCArray::createWithContentsOfFile("res/a.plist");
    pPooled->retain();
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(pPooled->retainCount(), 1u);
    EXPECT_EQ(pPooled->count(), 2u);
    pPooled->release();
}

TEST_F(ContainerFileReadersTest, UnreadableListsGiveNullDictionaryAndEmptyArray)
{
    EXPECT_EQ(CCDictionary::createWithContentsOfFile("res/missing.plist"), nullptr);
    // A plist whose root is an array gives no dictionary.
    EXPECT_EQ(CCDictionary::createWithContentsOfFile("res/a.plist"), nullptr);
    EXPECT_EQ(CCDictionary::createWithContentsOfFileThreadSafe(nullptr), nullptr);
    EXPECT_EQ(CCArray::createWithContentsOfFile("res/missing.plist")->count(), 0u);
    // A plist whose root is a dictionary gives an empty array.
    EXPECT_EQ(CCArray::createWithContentsOfFile("res/d.plist")->count(), 0u);
    EXPECT_EQ(CCArray::createWithContentsOfFile(nullptr)->count(), 0u);
}

TEST_F(ContainerFileReadersTest, StringReadsAResourceFileDescrambled)
{
    const std::string plain = "info face=\"Arial\" size=32";
    const unsigned char key[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0xa0, 0xb0, 0xc0, 0xd0, 0xe0, 0xf0};
    // The Resource_Key string spells the same 16 bytes as key, two hex digits per byte in order.
    writeBundleFile("Info.plist",
                    plistXml("<dict><key>Resource_Key</key><string>09080706050403020100a0b0c0d0e0f0</string></dict>"));
    writeBundleFile("res/font.fnt", lantern_test::xorWith(plain, key));
    // Descrambling stays on until this switch is destroyed at the end of the test.
    ScopedDescrambleSwitch on(true);

    CCString* pText = CCString::createWithContentsOfFile("res/font.fnt");
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(std::string(pText->getCString()), plain);
}

TEST_F(ContainerFileReadersTest, StringOfAFileEndsAtTheFirstZeroByteOrIsNullWhenUnreadable)
{
    // Five bytes with a zero in the middle, so the string read back stops at "ab".
    writeBundleFile("res/zero.txt", std::string("ab\0cd", 5));
    writeBundleFile("res/empty.txt", "");
    EXPECT_STREQ(CCString::createWithContentsOfFile("res/zero.txt")->getCString(), "ab");
    EXPECT_STREQ(CCString::createWithContentsOfFile("res/empty.txt")->getCString(), "");
    // Stdout is captured and dropped around the missing read, keeping whatever it prints out of
    // the test output.
    testing::internal::CaptureStdout();
    CCString* pMissing = CCString::createWithContentsOfFile("res/missing.txt");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(pMissing, nullptr);
}
