#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "AccountServerProcess.h"
#include "UpdateStaging.h"
#include "ZipFixtures.h"
#include "support/ScopedClientFolders.h"

namespace fs = std::filesystem;
using namespace lantern_test;

namespace {

class UpdateStagingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_documents = makeTemporaryFolder();
        m_clientFolders.reset(new ScopedClientFolders(m_documents));
        fs::create_directories(m_documents + "/res");
        ASSERT_TRUE(writeBytes(m_documents + "/res/version", "1"));
        ASSERT_TRUE(writeBytes(m_documents + "/res/a.txt", "old"));
    }
    void TearDown() override
    {
        m_clientFolders.reset();
        std::error_code ignored;
        fs::remove_all(m_documents, ignored);
    }

    void stage(UpdateStaging& staging, const std::string& relative, const std::string& text)
    {
        const fs::path path = fs::path(staging.folder()) / relative;
        fs::create_directories(path.parent_path());
        ASSERT_TRUE(writeBytes(path.string(), text));
    }

    std::string m_documents;
    std::unique_ptr<ScopedClientFolders> m_clientFolders;
};

TEST_F(UpdateStagingTest, CommitMovesEveryStagedFileOverDocuments)
{
    {
        UpdateStaging staging(m_documents);
        ASSERT_TRUE(staging.prepare());
        stage(staging, "res/a.txt", "new");
        stage(staging, "res/version", "2");
        stage(staging, "res/deep/b.txt", "b");
        fs::create_directories(staging.folder() + "/empty");
        EXPECT_TRUE(staging.commit());
    }
    EXPECT_EQ(readBytes(m_documents + "/res/a.txt"), "new");
    EXPECT_EQ(readBytes(m_documents + "/res/version"), "2");
    EXPECT_EQ(readBytes(m_documents + "/res/deep/b.txt"), "b");
    EXPECT_TRUE(fs::is_directory(m_documents + "/empty"));
    EXPECT_FALSE(fs::exists(m_documents + "/.update-staging"));
    EXPECT_FALSE(fs::exists(m_documents + "/.update-backup"));
}

TEST_F(UpdateStagingTest, AFileThatCannotMovePutsDocumentsBack)
{
    // A folder stands where a staged file goes; the files moved before it go back.
    fs::create_directories(m_documents + "/res/z.txt/inside");
    {
        UpdateStaging staging(m_documents);
        ASSERT_TRUE(staging.prepare());
        stage(staging, "res/a.txt", "new");
        stage(staging, "res/new/fresh.txt", "fresh");
        stage(staging, "res/version", "2");
        stage(staging, "res/z.txt", "blocked");
        EXPECT_FALSE(staging.commit());
    }
    EXPECT_EQ(readBytes(m_documents + "/res/a.txt"), "old");
    EXPECT_EQ(readBytes(m_documents + "/res/version"), "1");
    EXPECT_FALSE(fs::exists(m_documents + "/res/new"));
    EXPECT_TRUE(fs::is_directory(m_documents + "/res/z.txt/inside"));
    EXPECT_FALSE(fs::exists(m_documents + "/.update-staging"));
    EXPECT_FALSE(fs::exists(m_documents + "/.update-backup"));
}

TEST_F(UpdateStagingTest, AFolderThatCannotBeMadeChangesNothing)
{
    ASSERT_TRUE(writeBytes(m_documents + "/res/sub", "a file where a folder goes"));
    {
        UpdateStaging staging(m_documents);
        ASSERT_TRUE(staging.prepare());
        stage(staging, "res/a.txt", "new");
        stage(staging, "res/sub/b.txt", "b");
        EXPECT_FALSE(staging.commit());
    }
    EXPECT_EQ(readBytes(m_documents + "/res/a.txt"), "old");
    EXPECT_EQ(readBytes(m_documents + "/res/sub"), "a file where a folder goes");
}

}
