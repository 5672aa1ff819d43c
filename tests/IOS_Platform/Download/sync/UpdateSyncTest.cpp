// The syncs an update makes, failed or watched: the file system's sync (syncfs) is the C
// library's own unless a case fails it or looks at the disk's state at each one. A failed sync
// never leaves Documents mixed nor loses what a later start needs to make it whole, and what
// the next step needs is on the disk (synced) before that step.
#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DocumentsFixture.h"
#include "PatchSet.h"
#include "UpdateStaging.h"
#include "ZipFixtures.h"
#include "support/LogLines.h"

namespace fs = std::filesystem;
using namespace lantern_test;

namespace {

// Answers each sync of the file system, counted from 1: false fails it (EIO).
std::function<bool(int)> s_syncSucceeds;
int s_syncCount = 0;

}

extern "C" int syncfs(int fd)
{
    typedef int (*Sync)(int);
    static const Sync real = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "syncfs"));
    if (s_syncSucceeds && !s_syncSucceeds(++s_syncCount))
    {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

namespace {

typedef std::map<std::string, std::string> FileSet;

// The fixture's old set (res/version "1", res/a.txt "old") and a patch that replaces a.txt,
// adds res/b.txt and res/new/fresh.txt and brings version "2"; blocked, it brings res/z.txt
// too, where a FIFO no move takes is made once the move has passed its checks (at its first
// sync), so that its move fails after the others and is undone.
class UpdateSyncTest : public OldDocumentsTest
{
protected:
    void SetUp() override
    {
        OldDocumentsTest::SetUp();
        m_old = documentsFiles(m_documents);
        m_new = {{"res/version", "2"}, {"res/a.txt", "new"}, {"res/b.txt", "b"}, {"res/new/fresh.txt", "fresh"}};
        std::vector<ZipEntrySpec> entries;
        for (const auto& file : m_new)
        {
            entries.push_back({file.first, file.second});
        }
        m_patch = m_root + "/patch.zip";
        ASSERT_TRUE(writeZip(m_patch, entries));
        entries.push_back({"res/z.txt", "blocked"});
        m_blockedPatch = m_root + "/blocked.zip";
        ASSERT_TRUE(writeZip(m_blockedPatch, entries));
    }

    void TearDown() override
    {
        watchSyncs(nullptr);
        OldDocumentsTest::TearDown();
    }

    static void watchSyncs(std::function<bool(int)> succeeds)
    {
        s_syncCount = 0;
        s_syncSucceeds = std::move(succeeds);
    }

    std::string apply(const std::string& archive)
    {
        LogLines quiet;
        PatchSet patches(m_documents, {archive});
        return patches.apply(PatchSet::Progress());
    }

    bool recover()
    {
        LogLines quiet;
        return UpdateStaging::recover(m_documents);
    }

    // Each sync answered by succeeds (none: all succeed), the first one making the FIFO at res/z.txt.
    void watchSyncsBlockingZ(std::function<bool(int)> succeeds)
    {
        const std::string z = m_documents + "/res/z.txt";
        watchSyncs([z, succeeds](int sync) {
            if (sync == 1)
            {
                EXPECT_EQ(mkfifo(z.c_str(), 0644), 0);
            }
            return !succeeds || succeeds(sync);
        });
    }

    // Documents is the set, and nothing of a move is left for a later start.
    void expectWhole(const FileSet& files)
    {
        EXPECT_TRUE(documentsFiles(m_documents) == files);
        for (const char* left : {"staging", "backup", "added", "journal"})
        {
            EXPECT_FALSE(fs::exists(m_documents + "/.update/" + left)) << left;
        }
    }

    std::string m_patch;
    std::string m_blockedPatch;
    FileSet m_old;
    FileSet m_new;
};

TEST_F(UpdateSyncTest, AnUpdateSyncsTheStagedFilesAndTheMovesOnceEach)
{
    watchSyncs([](int) { return true; });
    EXPECT_EQ(apply(m_patch), "");
    EXPECT_EQ(s_syncCount, 2);
    expectWhole(m_new);
}

// The staged files can not be known on the disk: no journal names them and nothing moves.
TEST_F(UpdateSyncTest, ASyncFailingBeforeTheJournalMovesNothing)
{
    watchSyncs([](int sync) { return sync != 1; });
    EXPECT_NE(apply(m_patch), "");
    expectWhole(m_old);
    EXPECT_TRUE(recover());
    expectWhole(m_old);
    watchSyncs(nullptr);
    EXPECT_EQ(apply(m_patch), "");
    expectWhole(m_new);
}

// The moves can not be known on the disk: the journal, on the disk since before the first
// move, stays and the next start finishes the move again; an update right after does the same
// first, whether its own syncs fail or not.
TEST_F(UpdateSyncTest, ASyncFailingBeforeTheJournalGoesLeavesItForTheNextStart)
{
    const std::string journal = m_documents + "/.update/journal";
    watchSyncs([](int sync) { return sync != 2; });
    apply(m_patch);
    EXPECT_TRUE(documentsFiles(m_documents) == m_new);
    EXPECT_TRUE(fs::exists(journal));
    watchSyncs(nullptr);
    EXPECT_TRUE(recover());
    expectWhole(m_new);

    // An update after one whose journal stayed: its repair's sync fails too, then its own.
    const std::string second = m_root + "/second.zip";
    ASSERT_TRUE(writeZip(second, {{"res/a.txt", "newer"}, {"res/version", "3"}}));
    FileSet newer = m_new;
    newer["res/a.txt"] = "newer";
    newer["res/version"] = "3";
    for (const int failing : {1, 2, 3})
    {
        SCOPED_TRACE("sync " + std::to_string(failing) + " of the update after fails");
        fs::remove_all(m_documents);
        fs::create_directories(m_documents + "/res");
        for (const auto& file : m_old)
        {
            ASSERT_TRUE(writeBytes(m_documents + "/" + file.first, file.second));
        }
        watchSyncs([](int sync) { return sync != 2; });
        apply(m_patch);
        ASSERT_TRUE(fs::exists(journal));
        watchSyncs([failing](int sync) { return sync != failing; });
        const bool applied = apply(second).empty();
        watchSyncs(nullptr);
        EXPECT_TRUE(recover());
        expectWhole(applied ? newer : m_new);
    }
}

// A move that can not finish is undone: the files put back reach the disk while the notes of
// the added ones still stand, so that a start after a power cut finds every file the move
// added, whatever became of the journal.
TEST_F(UpdateSyncTest, TheFilesPutBackReachTheDiskBeforeTheNotesOfAddedFilesGo)
{
    const FileSet old = documentsFiles(m_documents);
    const std::string notes = m_documents + "/.update/added";
    bool putBackWithNotes = false;
    // The first sync is the staged files', before anything moves.
    watchSyncsBlockingZ([&](int sync) {
        putBackWithNotes = putBackWithNotes || (sync > 1 && fs::exists(notes) && documentsFiles(m_documents) == old);
        return true;
    });
    EXPECT_NE(apply(m_blockedPatch), "");
    expectWhole(old);
    EXPECT_TRUE(putBackWithNotes);
}

// Every sync of an undone move failing from the n-th on: the next start, its syncs working,
// ends whole old whatever was left for it.
TEST_F(UpdateSyncTest, SyncsFailingWhileAMoveIsUndoneLeaveItWholeForTheNextStart)
{
    const FileSet old = documentsFiles(m_documents);
    for (const int firstFailing : {2, 3, 4})
    {
        SCOPED_TRACE("syncs fail from the " + std::to_string(firstFailing) + "th");
        fs::remove(m_documents + "/res/z.txt");
        watchSyncsBlockingZ([firstFailing](int sync) { return sync < firstFailing; });
        EXPECT_NE(apply(m_blockedPatch), "");
        EXPECT_TRUE(documentsFiles(m_documents) == old);
        watchSyncs(nullptr);
        EXPECT_TRUE(recover());
        expectWhole(old);
    }
}

}
