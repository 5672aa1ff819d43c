/*
 * Tests the user-defaults facade over its text store: typed getters and setters with defaults,
 * values that persist across a new launch, and moving entries out of the legacy XML file in the
 * caches folder into the store in the configuration folder. A new launch is imitated by purging
 * both the shared facade and the standard store, so the next access reads the store file again.
 * The fixture points both roots at one temporary folder per process and clears the singletons and
 * both files before each case. The migration cases check several things: reading or overwriting a
 * key takes it out of the legacy file, a root left empty deletes the file on the next access, and
 * a malformed file is left untouched. They also check that a scrambled file still migrates its
 * other entries and that a failed store write keeps the legacy entry.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/linux/CCPlatformPaths.h"
#include "platform/linux/CCUserDefaultsStore.h"
#include "support/FileTestFolders.h"
#include "support/user_default/CCUserDefault.h"

using namespace lantern;

namespace {

// The legacy path is computed once per process, so the Caches and configuration roots
// point at one temporary folder for the whole run; each case starts with both empty.
const std::string& homesRoot()
{
    // The lambda runs once, at the first call; mkdtemp fills in the XXXXXX of the writable array
    // in place, so the array's text becomes the created folder's path.
    static const std::string root = [] {
        char templ[] = "/tmp/lantern-user-defaults-XXXXXX";
        return std::string(mkdtemp(templ) ? templ : "/tmp");
    }();
    return root;
}

class CCUserDefaultTest : public lantern_test::FileTestFolders
{
protected:
    void SetUp() override
    {
        lantern_test::FileTestFolders::SetUp();
        // The roots are set again for every case, so a case that moves the configuration root
        // elsewhere does not carry that into the next one.
        CCPlatformPaths::setConfigRoot(homesRoot() + "/config/lantern-client");
        CCPlatformPaths::setCachesRoot(homesRoot() + "/cache/lantern-client");
        // Purging comes before the unlinks, because a purged store may still write its pending
        // changes; done in the other order, that write would bring back the file just removed.
        forgetEverything();
        unlink(storePath().c_str());
        unlink(CCUserDefault::getXMLFilePath().c_str());
    }

    void TearDown() override
    {
        // Purging here lets any pending store changes be written while the roots still point at
        // this run's folder, and no singleton outlives the case.
        forgetEverything();
        lantern_test::FileTestFolders::TearDown();
    }

    static void TearDownTestSuite()
    {
        // Runs once after every case of the suite, removing the whole temporary folder with both
        // roots; the single quotes keep the path one shell word.
        EXPECT_EQ(0, system(("rm -rf '" + homesRoot() + "'").c_str()));
    }

    static void forgetEverything()
    {
        CCUserDefault::purgeSharedUserDefault();
        CCUserDefaultsStore::purgeStandardStore();
    }

    // As at a new launch: the store is read again from its file.
    static CCUserDefault* freshInstance()
    {
        forgetEverything();
        // After the purge this call builds a new facade, which reads the store file from disk.
        return CCUserDefault::sharedUserDefault();
    }

    // Must match the path the store derives from the configuration root, which is that root plus
    // "/UserDefaults.txt".
    static std::string storePath() { return homesRoot() + "/config/lantern-client/UserDefaults.txt"; }

    void writeLegacy(const std::string& xml)
    {
        // The relative path matches getXMLFilePath under the caches root, as
        // LegacyPathIsInTheCachesFolder checks.
        writeFile(homesRoot(), "cache/lantern-client/UserDefault.xml", xml);
    }

    static std::string legacyText() { return readFile(CCUserDefault::getXMLFilePath()); }

    static bool legacyExists() { return access(CCUserDefault::getXMLFilePath().c_str(), F_OK) == 0; }

    // A plain text search for "<key", which also matches a self-closing element such as "<name/>";
    // it is true for any element whose name starts with the key.
    static bool legacyHolds(const std::string& key) { return legacyText().find("<" + key) != std::string::npos; }

    // A store read afresh from disk, to see what was really written.
    static std::unique_ptr<CCUserDefaultsStore> storeOnDisk()
    {
        // A separate store instance, not the standard one, so it sees only what has reached the
        // file.
        return std::unique_ptr<CCUserDefaultsStore>(new CCUserDefaultsStore(storePath()));
    }
};

TEST_F(CCUserDefaultTest, MissingKeyGivesTheDefaultUntilSet)
{
    CCUserDefault* defaults = CCUserDefault::sharedUserDefault();
    // The default comes back while the key is unset, and the stored value after the set, even with
    // the same default passed.
    EXPECT_EQ(5, defaults->getIntegerForKey("level", 5));
    defaults->setIntegerForKey("level", 7);
    EXPECT_EQ(7, defaults->getIntegerForKey("level", 5));

    // With no default argument, each getter falls back to its type's zero value or the empty
    // string.
    EXPECT_FALSE(defaults->getBoolForKey("none"));
    EXPECT_EQ(0, defaults->getIntegerForKey("none"));
    EXPECT_EQ(0.0f, defaults->getFloatForKey("none"));
    EXPECT_EQ(0.0, defaults->getDoubleForKey("none"));
    EXPECT_EQ("", defaults->getStringForKey("none"));
    EXPECT_EQ("dflt", defaults->getStringForKey("none", "dflt"));
}

TEST_F(CCUserDefaultTest, EveryTypeRoundTripsAcrossAFreshInstance)
{
    // Quotes, angle brackets, a tab, a newline and bytes above 0x7F, all of which the store must
    // keep as they are.
    const std::string text = "name with \"quotes\", <tags>, a\ttab and\nlines \xe4\xb8\xad\xe6\x96\x87";
    CCUserDefault* defaults = CCUserDefault::sharedUserDefault();
    defaults->setBoolForKey("sound", true);
    defaults->setBoolForKey("music", false);
    // INT_MIN, 0.1f and 1.0/3.0 are compared exactly after reloading, so the store must write
    // enough digits to give back the same bits.
    defaults->setIntegerForKey("gold", INT_MIN);
    defaults->setFloatForKey("volume", 0.1f);
    defaults->setDoubleForKey("ratio", 1.0 / 3.0);
    defaults->setStringForKey("player", text);
    EXPECT_TRUE(defaults->flush());

    defaults = freshInstance();
    EXPECT_TRUE(defaults->getBoolForKey("sound", false));
    EXPECT_FALSE(defaults->getBoolForKey("music", true));
    EXPECT_EQ(INT_MIN, defaults->getIntegerForKey("gold", 1));
    EXPECT_EQ(0.1f, defaults->getFloatForKey("volume", 1.0f));
    EXPECT_EQ(1.0 / 3.0, defaults->getDoubleForKey("ratio", 1.0));
    EXPECT_EQ(text, defaults->getStringForKey("player", ""));
}

TEST_F(CCUserDefaultTest, UnflushedValuesSurviveTheStoreGoing)
{
    CCUserDefault::sharedUserDefault()->setStringForKey("late", "kept");
    // No flush is called; purging the store inside freshInstance is what writes the pending value.
    EXPECT_EQ("kept", freshInstance()->getStringForKey("late"));
}

TEST_F(CCUserDefaultTest, LegacyBoolMovesIntoTheStoreAndOutOfTheFile)
{
    writeLegacy("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<userDefaultRoot>\n<sound>true</sound>\n<music>false</music>\n</userDefaultRoot>\n");
    // Reading the key moves it: the store file holds it at once, before any flush, and only that
    // element leaves the legacy file.
    EXPECT_TRUE(CCUserDefault::sharedUserDefault()->getBoolForKey("sound", false));
    bool stored = false;
    EXPECT_TRUE(storeOnDisk()->getBool("sound", &stored));
    EXPECT_TRUE(stored);
    EXPECT_FALSE(legacyHolds("sound"));
    EXPECT_TRUE(legacyHolds("music"));
}

TEST_F(CCUserDefaultTest, EveryLegacyEntryMigratesWithNoneLost)
{
    writeLegacy("<userDefaultRoot>"
                "<sound>true</sound><music>false</music><gold>1234</gold><level>-7</level>"
                "<volume>0.1</volume><ratio>0.1</ratio><name>Ann &amp; Bob</name>"
                "</userDefaultRoot>");
    auto expectEveryValue = [](CCUserDefault* defaults) {
        // Each get migrates one entry; after the seventh the legacy root has no elements left, but
        // the file stays until the next access.
        EXPECT_TRUE(defaults->getBoolForKey("sound"));
        EXPECT_FALSE(defaults->getBoolForKey("music", true));
        EXPECT_EQ(1234, defaults->getIntegerForKey("gold"));
        EXPECT_EQ(-7, defaults->getIntegerForKey("level"));
        // The same legacy text "0.1" reads as 0.1f through the float getter and as 0.1 through the
        // double getter.
        EXPECT_EQ(0.1f, defaults->getFloatForKey("volume"));
        EXPECT_EQ(0.1, defaults->getDoubleForKey("ratio"));
        // The XML entity is unescaped on migration, so "Ann &amp; Bob" arrives as "Ann & Bob".
        EXPECT_EQ("Ann & Bob", defaults->getStringForKey("name"));
    };
    expectEveryValue(CCUserDefault::sharedUserDefault());

    // The root is empty now; the next access deletes the file.
    EXPECT_TRUE(legacyExists());
    EXPECT_EQ(0, CCUserDefault::sharedUserDefault()->getIntegerForKey("anything"));
    EXPECT_FALSE(legacyExists());

    // Every value still answers after a new launch, so each migrated entry reached the store file.
    expectEveryValue(freshInstance());
}

TEST_F(CCUserDefaultTest, LegacyElementWithoutTextIsDroppedAndTheStoreAnswers)
{
    // The facade exists before the legacy file is written, so the later get shows the file is
    // looked at again on access.
    CCUserDefault::sharedUserDefault()->setStringForKey("name", "current");
    writeLegacy("<userDefaultRoot><name/><other>1</other></userDefaultRoot>");
    // An element with no text is removed without overwriting the store's value for that key.
    EXPECT_EQ("current", CCUserDefault::sharedUserDefault()->getStringForKey("name"));
    EXPECT_FALSE(legacyHolds("name"));
    EXPECT_TRUE(legacyHolds("other"));
}

TEST_F(CCUserDefaultTest, SetterDropsTheLegacyValueUnread)
{
    writeLegacy("<userDefaultRoot><name>old</name><other>1</other></userDefaultRoot>");
    // A setter removes the legacy element for its key without reading it, so the old value can
    // never be migrated later.
    CCUserDefault::sharedUserDefault()->setStringForKey("name", "new");
    EXPECT_FALSE(legacyHolds("name"));
    EXPECT_TRUE(legacyHolds("other"));
    EXPECT_EQ("new", CCUserDefault::sharedUserDefault()->getStringForKey("name"));
}

TEST_F(CCUserDefaultTest, DuplicateLegacyKeyNeverComesBackOverANewerValue)
{
    writeLegacy("<userDefaultRoot><v>1</v><v>2</v><other>x</other></userDefaultRoot>");
    // Both duplicate elements must go with the set; if one stayed, a later access could migrate it
    // over 9.
    CCUserDefault::sharedUserDefault()->setIntegerForKey("v", 9);
    EXPECT_EQ(9, CCUserDefault::sharedUserDefault()->getIntegerForKey("v"));
    EXPECT_EQ(9, freshInstance()->getIntegerForKey("v"));
}

TEST_F(CCUserDefaultTest, LegacyFileWithAnEmptyRootIsDeletedByTheNextAccess)
{
    writeLegacy("<userDefaultRoot>\n</userDefaultRoot>");
    EXPECT_TRUE(CCUserDefault::isXMLFileExist());
    // The empty root leaves nothing to migrate, so this access deletes the file and returns the
    // given default.
    EXPECT_EQ(3, CCUserDefault::sharedUserDefault()->getIntegerForKey("any", 3));
    EXPECT_FALSE(CCUserDefault::isXMLFileExist());
}

TEST_F(CCUserDefaultTest, MalformedLegacyFileIsLoggedAndLeftAlone)
{
    const std::string broken = "<userDefaultRoot><a>1</a>";
    writeLegacy(broken);
    CCUserDefault::sharedUserDefault()->setIntegerForKey("a", 5);
    // Capture starts before the get, because the parse error is printed during that access.
    testing::internal::CaptureStdout();
    EXPECT_EQ(5, CCUserDefault::sharedUserDefault()->getIntegerForKey("a"));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("read root node error"));
    // The broken file is left byte for byte, while the store's value 5 answers.
    EXPECT_EQ(broken, legacyText());
}

TEST_F(CCUserDefaultTest, ScrambledLegacyFileKeepsItsOtherEntriesAfterTheFirstRewrite)
{
    writeLegacy("<userDefaultRoot><first>11</first><second>22</second><third>33</third></userDefaultRoot>");
    // The switch stays on until the end of the case.
    lantern_test::ScopedDescrambleSwitch on(true);
    lantern_test::scrambleFile(CCUserDefault::getXMLFilePath());

    CCUserDefault* defaults = CCUserDefault::sharedUserDefault();
    EXPECT_EQ(11, defaults->getIntegerForKey("first"));
    // The file is plain from here on; its other entries must still migrate.
    EXPECT_EQ(22, defaults->getIntegerForKey("second"));
    // The setter finds the now plain file and removes "third" from it.
    defaults->setIntegerForKey("third", 3);
    EXPECT_FALSE(legacyHolds("third"));
    EXPECT_EQ(3, freshInstance()->getIntegerForKey("third"));
}

TEST_F(CCUserDefaultTest, StoreWriteFailureIsReportedAndKeepsTheLegacyEntry)
{
    writeLegacy("<userDefaultRoot><sound>true</sound></userDefaultRoot>");
    // A regular file where the configuration folder should be.
    writeFile(homesRoot(), "blocked", "x");
    CCPlatformPaths::setConfigRoot(homesRoot() + "/blocked/lantern-client");
    CCUserDefault* defaults = freshInstance();
    EXPECT_TRUE(defaults->getBoolForKey("sound"));
    // The store write failed, so the entry stays in the legacy file and can be migrated later.
    EXPECT_TRUE(legacyHolds("sound"));
    EXPECT_FALSE(defaults->flush());
    // The purge's write of pending changes fails too, so nothing of this part reaches disk.
    forgetEverything();

    unlink((homesRoot() + "/blocked").c_str());
    CCPlatformPaths::setConfigRoot(homesRoot() + "/config/lantern-client");
    // With the folder unblocked, this new launch migrates "sound" again, this time into a store
    // that can be written.
    EXPECT_TRUE(freshInstance()->getBoolForKey("sound"));
    EXPECT_FALSE(legacyHolds("sound"));
    // The legacy file no longer holds the key, so this answer comes from the store file alone.
    EXPECT_TRUE(freshInstance()->getBoolForKey("sound"));
}

TEST_F(CCUserDefaultTest, NullKeyGivesTheDefault)
{
    CCUserDefault* defaults = CCUserDefault::sharedUserDefault();
    // A null key is ignored by the setter, and the getters return their defaults for it.
    defaults->setIntegerForKey(nullptr, 1);
    EXPECT_EQ(4, defaults->getIntegerForKey(nullptr, 4));
    EXPECT_EQ("d", defaults->getStringForKey(nullptr, "d"));
}

TEST_F(CCUserDefaultTest, LegacyPathIsInTheCachesFolder)
{
    EXPECT_EQ(homesRoot() + "/cache/lantern-client/UserDefault.xml", CCUserDefault::getXMLFilePath());
    EXPECT_FALSE(CCUserDefault::isXMLFileExist());
}

}
