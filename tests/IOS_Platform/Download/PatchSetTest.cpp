#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PatchSet.h"
#include "DocumentsFixture.h"
#include "ZipFixtures.h"

namespace fs = std::filesystem;
using namespace lantern_test;

namespace {

class PatchSetTest : public OldDocumentsTest
{
protected:
    // Applies the archives; the entries unpacked go to unpacked.
    std::string apply(const std::vector<std::string>& archives, int* unpacked)
    {
        PatchSet patches(m_documents, archives);
        return patches.apply([unpacked](int, int) { ++*unpacked; });
    }
};

TEST_F(PatchSetTest, PatchesApplyInOrderWithinTheUpdatesBudget)
{
    const std::string first = m_root + "/p1.zip";
    const std::string second = m_root + "/p2.zip";
    ASSERT_TRUE(writeZip(first, {{"res/a.txt", "one"}, {"res/version", "2"}, {"res/b.txt", "b"}}));
    ASSERT_TRUE(writeZip(second, {{"res/a.txt", "two"}, {"res/version", "3"}}));
    int unpacked = 0;
    EXPECT_EQ(apply({first, second}, &unpacked), "");
    EXPECT_EQ(unpacked, 5);
    EXPECT_EQ(readBytes(m_documents + "/res/a.txt"), "two");
    EXPECT_EQ(readBytes(m_documents + "/res/b.txt"), "b");
    EXPECT_EQ(readBytes(m_documents + "/res/version"), "3");
    EXPECT_FALSE(fs::exists(m_documents + "/.update/staging"));
}

TEST_F(PatchSetTest, HostilePatchesAreRefusedBeforeAnythingIsWritten)
{
    std::vector<HostileZip> cases = hostileZips();
    cases.push_back({"an entry in the update's own folder", [](const std::string& path) {
                         return writeZip(path, {{"res/a.txt", "new"}, {".update/journal", "x"}});
                     }});
    cases.push_back({"the same through \"./\"", [](const std::string& path) {
                         return writeZip(path, {{"res/a.txt", "new"}, {"./.update/backup/x", "x"}});
                     }});
    cases.push_back({"a name leaving Documents",
                     [](const std::string& path) { return writeZip(path, {{"../escaped", "x"}}); }});
    for (const HostileZip& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string good = m_root + "/good.zip";
        const std::string hostile = m_root + "/hostile.zip";
        ASSERT_TRUE(writeZip(good, {{"res/a.txt", "new"}, {"res/version", "2"}}));
        ASSERT_TRUE(c.write(hostile));
        int unpacked = 0;
        PatchSet patches(m_documents, {good, hostile});
        EXPECT_NE(patches.apply([&unpacked](int, int) { ++unpacked; }), "");
        EXPECT_EQ(patches.refusedArchive(), 1);
        EXPECT_EQ(unpacked, 0);
        EXPECT_EQ(readBytes(m_documents + "/res/a.txt"), "old");
        EXPECT_EQ(readBytes(m_documents + "/res/version"), "1");
        EXPECT_FALSE(fs::exists(m_documents + "/.update/staging"));
        EXPECT_FALSE(fs::exists(m_root + "/escaped"));
    }
}

}
