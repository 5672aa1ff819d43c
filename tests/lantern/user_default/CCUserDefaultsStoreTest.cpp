/*
 * Tests the plain text store behind the user defaults. It checks exact round trips of every type
 * through the file and conversions between types on reads. It checks the private file mode, that
 * no temporary is left behind, that write failures are reported and that an unchanged store is not
 * written. It also checks that damaged lines are skipped, that removals persist, that pending
 * changes are written on destruction, that writes from several threads at once are kept, and how
 * the default path is built. Each case's file lies in folders that do not exist yet, so the first
 * write must create them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/CCPlatformPaths.h"
#include "platform/linux/CCUserDefaultsStore.h"
#include "support/FileTestFolders.h"
#include "support/ScopedEnvironment.h"

using namespace lantern;

namespace {

// A store file below the test's temporary root, in folders not made yet.
class CCUserDefaultsStoreTest : public lantern_test::FileTestFolders
{
protected:
    void SetUp() override
    {
        lantern_test::FileTestFolders::SetUp();
        // m_root is the base fixture's temporary folder for this case.
        m_path = m_root + "/config/lantern-client/UserDefaults.txt";
    }

    std::string m_path;
};

TEST_F(CCUserDefaultsStoreTest, TypedValuesRoundTripThroughTheFile)
{
    // Tab, newline, carriage return, a literal backslash followed by n, bytes above 0x7F and an
    // embedded NUL; the NUL is appended as a char because a string literal would end at it.
    const std::string awkward = std::string("tab\there\nnew line\r\\n not an escape \xe4\xb8\xad ") + '\0' + "end";
    {
        CCUserDefaultsStore store(m_path);
        store.setBool("on", true);
        store.setBool("off", false);
        store.setInteger("min", INT_MIN);
        store.setInteger("max", INT_MAX);
        store.setFloat("tenth", 0.1f);
        // The smallest denormal, 1e308 and negative infinity check that the written text gives
        // back exactly the same value.
        store.setFloat("tiny", std::numeric_limits<float>::denorm_min());
        store.setDouble("third", 1.0 / 3.0);
        store.setDouble("huge", 1e308);
        store.setDouble("inf", -std::numeric_limits<double>::infinity());
        store.setString("text", awkward);
        // A key holding the field and line separators and a backslash, an empty key and an empty
        // value must each survive the file format.
        store.setString("key\twith\nbreaks\\", "v");
        store.setString("", "empty key");
        store.setString("empty", "");
        EXPECT_TRUE(store.synchronize());
    }
    // A second instance knows only what the first one wrote to the file.
    CCUserDefaultsStore store(m_path);
    bool b = false;
    int i = 0;
    float f = 0;
    double d = 0;
    std::string s;
    EXPECT_TRUE(store.getBool("on", &b) && b);
    EXPECT_TRUE(store.getBool("off", &b) && !b);
    EXPECT_TRUE(store.getInteger("min", &i) && i == INT_MIN);
    EXPECT_TRUE(store.getInteger("max", &i) && i == INT_MAX);
    EXPECT_TRUE(store.getFloat("tenth", &f) && f == 0.1f);
    EXPECT_TRUE(store.getFloat("tiny", &f) && f == std::numeric_limits<float>::denorm_min());
    EXPECT_TRUE(store.getDouble("third", &d) && d == 1.0 / 3.0);
    EXPECT_TRUE(store.getDouble("huge", &d) && d == 1e308);
    EXPECT_TRUE(store.getDouble("inf", &d) && d == -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(store.getString("text", &s) && s == awkward);
    EXPECT_TRUE(store.getString("key\twith\nbreaks\\", &s) && s == "v");
    EXPECT_TRUE(store.getString("", &s) && s == "empty key");
    EXPECT_TRUE(store.getString("empty", &s) && s.empty());
    EXPECT_FALSE(store.getString("absent", &s));
}

TEST_F(CCUserDefaultsStoreTest, ReadsConvertBetweenTypesAsTheSystemStoreDoes)
{
    CCUserDefaultsStore store(m_path);
    // Nothing is synchronized; these reads convert the values held in memory.
    store.setInteger("seven", 7);
    store.setBool("yes", true);
    store.setFloat("pi", 3.75f);
    store.setDouble("big", 1e20);
    store.setString("lead", "  -12abc");
    store.setString("word", "Yes");
    store.setString("zeros", "000");
    store.setString("nan", "not a number");
    store.setString("real", "2.5e1x");

    std::string s;
    int i = 0;
    bool b = false;
    double d = 0;
    EXPECT_TRUE(store.getString("seven", &s) && s == "7");
    EXPECT_TRUE(store.getString("yes", &s) && s == "1");
    EXPECT_TRUE(store.getString("pi", &s) && s == "3.75");
    // Reading as integer truncates 3.75 to 3 and clamps 1e20 to INT_MAX, and leading spaces and
    // trailing junk are skipped, so "  -12abc" gives -12.
    EXPECT_TRUE(store.getInteger("pi", &i) && i == 3);
    EXPECT_TRUE(store.getInteger("big", &i) && i == INT_MAX);
    EXPECT_TRUE(store.getInteger("lead", &i) && i == -12);
    EXPECT_TRUE(store.getInteger("nan", &i) && i == 0);
    // Reading as bool: 7, "Yes" and "  -12abc" read as true, while "000" and "not a number" read
    // as false.
    EXPECT_TRUE(store.getBool("seven", &b) && b);
    EXPECT_TRUE(store.getBool("word", &b) && b);
    EXPECT_TRUE(store.getBool("zeros", &b) && !b);
    EXPECT_TRUE(store.getBool("nan", &b) && !b);
    EXPECT_TRUE(store.getBool("lead", &b) && b);
    // The double read takes the numeric prefix of "2.5e1x", which gives 25.0.
    EXPECT_TRUE(store.getDouble("real", &d) && d == 25.0);
    EXPECT_TRUE(store.getDouble("seven", &d) && d == 7.0);
}

TEST_F(CCUserDefaultsStoreTest, FileIsPrivateAndNoTemporaryIsLeft)
{
    CCUserDefaultsStore store(m_path);
    // Three synchronizations in a row, each one writing the file again, must leave only the file
    // itself in the folder.
    for (int round = 0; round < 3; ++round)
    {
        store.setInteger("round", round);
        EXPECT_TRUE(store.synchronize());
    }
    struct stat info;
    ASSERT_EQ(0, stat(m_path.c_str(), &info));
    // Only the owner may read or write the file.
    EXPECT_EQ(0600u, info.st_mode & 0777);
    EXPECT_EQ(std::vector<std::string>{"UserDefaults.txt"},
              lantern_test::listFolderNames(m_root + "/config/lantern-client"));
}

TEST_F(CCUserDefaultsStoreTest, WriteFailureIsReportedAndLeavesTheOldFile)
{
    // A folder in the way of the file: the temporary is written, the rename fails.
    writeFile(m_path, "inside", "x");
    {
        CCUserDefaultsStore store(m_path);
        store.setInteger("a", 1);
        // The second call also fails, so the failed write kept the change pending; an unchanged
        // store would return true, as UnchangedStoreIsNotRewritten shows.
        EXPECT_FALSE(store.synchronize());
        EXPECT_FALSE(store.synchronize());
    }
    struct stat info;
    ASSERT_EQ(0, stat(m_path.c_str(), &info));
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // Only the blocking folder is listed, so the temporary written before the failed rename was
    // removed.
    EXPECT_EQ(std::vector<std::string>{"UserDefaults.txt"},
              lantern_test::listFolderNames(m_root + "/config/lantern-client"));

    // A regular file where a folder should be: nothing can be made.
    writeFile(m_root, "blocker", "x");
    CCUserDefaultsStore blocked(m_root + "/blocker/lantern-client/UserDefaults.txt");
    blocked.setString("k", "v");
    EXPECT_FALSE(blocked.synchronize());
}

TEST_F(CCUserDefaultsStoreTest, UnchangedStoreIsNotRewritten)
{
    CCUserDefaultsStore store(m_path);
    // Nothing was set, so synchronize succeeds without creating the file.
    EXPECT_TRUE(store.synchronize());
    EXPECT_FALSE(access(m_path.c_str(), F_OK) == 0);
}

TEST_F(CCUserDefaultsStoreTest, DamagedLinesAreSkippedAndTheRestKept)
{
    // The format is type, tab, key, tab, value; a good line such as "i\tgood\t42" gives the
    // integer 42 for "good". The std::string with length 8 keeps the leading NUL.
    writeFile(m_root, "config/lantern-client/UserDefaults.txt", std::string("# comment\n") +
                          "i\tgood\t42\n"
                          "x\tunknown type\t1\n"
                          "i\tnot a number\t4x\n"
                          "s\tbad escape\t\\q\n"
                          "no tabs at all\n" +
                          std::string("\0\tnul\t1\n", 8) +
                          "b\tflag\t1\n"
                          "s\tlast\tno newline at the end");
    CCUserDefaultsStore store(m_path);
    int i = 0;
    bool b = false;
    std::string s;
    // The valid lines around the damaged ones are kept, including a last line with no newline.
    EXPECT_TRUE(store.getInteger("good", &i) && i == 42);
    EXPECT_TRUE(store.getBool("flag", &b) && b);
    EXPECT_TRUE(store.getString("last", &s) && s == "no newline at the end");
    // An unknown type, a value that is not a number, an unknown escape and a NUL type each drop
    // only their own line.
    for (const char* key : {"unknown type", "not a number", "bad escape", "nul"})
    {
        EXPECT_FALSE(store.hasKey(key)) << key;
    }
}

TEST_F(CCUserDefaultsStoreTest, RemovedKeyStaysRemoved)
{
    {
        CCUserDefaultsStore store(m_path);
        store.setString("token", "abc");
        store.setString("keep", "x");
        EXPECT_TRUE(store.synchronize());
        store.removeKey("token");
        // Removing a key that was never set is allowed and changes nothing else.
        store.removeKey("never there");
        EXPECT_FALSE(store.hasKey("token"));
        // The removal alone is a change, so this write leaves "token" out of the file.
        EXPECT_TRUE(store.synchronize());
    }
    CCUserDefaultsStore store(m_path);
    EXPECT_FALSE(store.hasKey("token"));
    EXPECT_TRUE(store.hasKey("keep"));
}

TEST_F(CCUserDefaultsStoreTest, PendingChangesAreWrittenWhenTheStoreGoes)
{
    {
        CCUserDefaultsStore store(m_path);
        // Destroying the store at the end of this block writes the pending value.
        store.setInteger("unflushed", 3);
    }
    CCUserDefaultsStore store(m_path);
    int i = 0;
    EXPECT_TRUE(store.getInteger("unflushed", &i) && i == 3);
}

TEST_F(CCUserDefaultsStoreTest, ThreadsMayWriteAtOnce)
{
    // 4 threads times 50 keys makes 200 distinct keys, and each thread synchronizes 5 times, at k
    // = 0, 10, 20, 30 and 40, while the others keep setting.
    const int kThreads = 4;
    const int kKeysEach = 50;
    {
        CCUserDefaultsStore store(m_path);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
        {
            threads.emplace_back([&store, t] {
                for (int k = 0; k < kKeysEach; ++k)
                {
                    store.setInteger("t" + std::to_string(t) + "k" + std::to_string(k), k);
                    if (k % 10 == 0)
                    {
                        EXPECT_TRUE(store.synchronize());
                    }
                }
            });
        }
        for (std::thread& thread : threads)
        {
            thread.join();
        }
        EXPECT_TRUE(store.synchronize());
    }
    // A reload must find all 200 keys, so no set was lost to a concurrent write.
    CCUserDefaultsStore store(m_path);
    for (int t = 0; t < kThreads; ++t)
    {
        for (int k = 0; k < kKeysEach; ++k)
        {
            int value = -1;
            EXPECT_TRUE(store.getInteger("t" + std::to_string(t) + "k" + std::to_string(k), &value));
            EXPECT_EQ(k, value);
        }
    }
}

TEST_F(CCUserDefaultsStoreTest, DefaultPathIsInTheConfigurationRoot)
{
    {
        // With no configuration root set, the path falls back to XDG_CONFIG_HOME; the trailing
        // slash of "/some/config/" is not doubled and "lantern-client" is added below it.
        CCPlatformPaths::setConfigRoot("");
        lantern_test::ScopedEnvironment config("XDG_CONFIG_HOME", "/some/config/");
        EXPECT_EQ("/some/config/lantern-client/UserDefaults.txt", CCUserDefaultsStore::defaultStorePath());
    }
    CCPlatformPaths::setConfigRoot(m_root + "/settings/");
    // A configuration root that is set is used as the folder itself, with its trailing slash
    // folded into one separator.
    EXPECT_EQ(m_root + "/settings/UserDefaults.txt", CCUserDefaultsStore::defaultStorePath());
}

}
