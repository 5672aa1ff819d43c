#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "UpdateStaging.h"
#include "DocumentsFixture.h"
#include "ZipFixtures.h"

namespace fs = std::filesystem;
using namespace lantern_test;

namespace {

// Stops a commit at one of its steps, as a kill would: nothing after it happens.
struct StopAtStep
{
    int stopAt = 0;
    int seen = 0;
};

class UpdateStagingTest : public OldDocumentsTest
{
protected:
    void stage(UpdateStaging& staging, const std::string& relative, const std::string& text)
    {
        const fs::path path = fs::path(staging.folder()) / relative;
        fs::create_directories(path.parent_path());
        ASSERT_TRUE(writeBytes(path.string(), text));
    }

    // The update's own folder holds nothing but what a later update may reuse.
    void expectNoMoveLeft()
    {
        EXPECT_FALSE(fs::exists(m_documents + "/.update/staging"));
        EXPECT_FALSE(fs::exists(m_documents + "/.update/backup"));
        EXPECT_FALSE(fs::exists(m_documents + "/.update/journal"));
    }
};

TEST_F(UpdateStagingTest, CommitMovesEveryStagedFileOverDocuments)
{
    {
        UpdateStaging staging(m_documents);
        ASSERT_TRUE(staging.prepare());
        EXPECT_EQ(staging.folder(), m_documents + "/.update/staging");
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
    expectNoMoveLeft();
    EXPECT_EQ(UpdateStaging::downloadsFolder(m_documents), m_documents + "/.update/downloads");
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
    expectNoMoveLeft();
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
    expectNoMoveLeft();
}

// A commit cut short at every one of its steps in turn, each on a fresh Documents; the next
// start's recovery then makes Documents whole again. (The kill test does the same with a real
// kill of a child process.)
TEST_F(UpdateStagingTest, RecoveryMakesDocumentsWholeAfterACommitCutShortAtAnyStep)
{
    struct Case
    {
        const char* name;
        bool blocked;
    };
    for (const Case& c : {Case{"the move succeeds", false}, Case{"the last file cannot move", true}})
    {
        for (int stopAt = 1;; ++stopAt)
        {
            SCOPED_TRACE(std::string(c.name) + ", stopped at step " + std::to_string(stopAt));
            fs::remove_all(m_documents);
            fs::create_directories(m_documents + "/res");
            ASSERT_TRUE(writeBytes(m_documents + "/res/version", "1"));
            ASSERT_TRUE(writeBytes(m_documents + "/res/a.txt", "old"));
            if (c.blocked)
            {
                fs::create_directories(m_documents + "/res/z.txt/inside");
            }
            StopAtStep stop{stopAt, 0};
            bool stopped = false;
            {
                UpdateStaging staging(m_documents);
                ASSERT_TRUE(staging.prepare());
                stage(staging, "res/a.txt", "new");
                stage(staging, "res/new/fresh.txt", "fresh");
                stage(staging, "res/version", "2");
                if (c.blocked)
                {
                    stage(staging, "res/z.txt", "blocked");
                }
                staging.setStepObserver([&stop] {
                    if (++stop.seen == stop.stopAt)
                    {
                        throw std::runtime_error("stopped");
                    }
                });
                try
                {
                    staging.commit();
                }
                catch (const std::runtime_error&)
                {
                    stopped = true;
                }
            }
            EXPECT_TRUE(UpdateStaging::recover(m_documents));
            // A commit that began to move, and could, is finished; one that could not, or had
            // not begun, leaves the old set.
            const bool moved = !c.blocked && stopAt > 1 && stopped;
            const bool completed = !c.blocked && !stopped;
            const bool expectNew = moved || completed;
            EXPECT_EQ(readBytes(m_documents + "/res/version"), expectNew ? "2" : "1");
            EXPECT_EQ(readBytes(m_documents + "/res/a.txt"), expectNew ? "new" : "old");
            EXPECT_EQ(fs::exists(m_documents + "/res/new/fresh.txt"), expectNew);
            expectNoMoveLeft();
            if (!stopped)
            {
                break;
            }
        }
    }
}

TEST_F(UpdateStagingTest, AJournalThatCannotBeReadIsDroppedWithTheLeftovers)
{
    fs::create_directories(m_documents + "/.update/staging/res");
    fs::create_directories(m_documents + "/.update/backup");
    ASSERT_TRUE(writeBytes(m_documents + "/.update/staging/res/a.txt", "staged"));
    for (const std::string& journal : {std::string("Fres/a.txt"), std::string("X\0", 2), std::string()})
    {
        SCOPED_TRACE(journal);
        ASSERT_TRUE(writeBytes(m_documents + "/.update/journal", journal));
        EXPECT_TRUE(UpdateStaging::recover(m_documents));
        EXPECT_EQ(readBytes(m_documents + "/res/a.txt"), "old");
        expectNoMoveLeft();
    }
}

}
