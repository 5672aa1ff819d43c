#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "UpdateStaging.h"
#include "DocumentsFixture.h"
#include "ZipFixtures.h"
#include "support/LogLines.h"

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
        EXPECT_FALSE(fs::exists(m_documents + "/.update/added"));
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
    // What no move may take stands where a staged file goes; the files moved before it go back.
    ASSERT_EQ(mkfifo((m_documents + "/res/z.txt").c_str(), 0644), 0);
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
    EXPECT_TRUE(fs::is_fifo(m_documents + "/res/z.txt"));
    expectNoMoveLeft();
}

TEST_F(UpdateStagingTest, AFolderThatCannotBeMadeChangesNothing)
{
    ASSERT_EQ(mkfifo((m_documents + "/res/sub").c_str(), 0644), 0);
    {
        UpdateStaging staging(m_documents);
        ASSERT_TRUE(staging.prepare());
        stage(staging, "res/a.txt", "new");
        stage(staging, "res/sub/b.txt", "b");
        EXPECT_FALSE(staging.commit());
    }
    EXPECT_EQ(readBytes(m_documents + "/res/a.txt"), "old");
    EXPECT_TRUE(fs::is_fifo(m_documents + "/res/sub"));
    expectNoMoveLeft();
}

// The list of added files is never written through a link: a link leading out that another
// process put at its name is replaced by the list, and nothing lands outside.
TEST_F(UpdateStagingTest, NotesAreNeverMadeThroughALinkLeadingOut)
{
    const std::string outside = m_root + "/outside";
    fs::create_directories(outside);
    {
        UpdateStaging staging(m_documents);
        ASSERT_TRUE(staging.prepare());
        stage(staging, "res/a.txt", "new");
        stage(staging, "res/fresh.txt", "fresh");
        stage(staging, "res/version", "2");
        fs::create_directory_symlink(outside, m_documents + "/.update/added");
        EXPECT_TRUE(staging.commit());
    }
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_EQ(readBytes(m_documents + "/res/a.txt"), "new");
    EXPECT_EQ(readBytes(m_documents + "/res/fresh.txt"), "fresh");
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
                ASSERT_EQ(mkfifo((m_documents + "/res/z.txt").c_str(), 0644), 0);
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

// What a disk or a person may do to the journal of a move cut short: turn the bytes the
// commit wrote into others, in place of whatever stands there, or remove it (gone).
struct JournalDamage
{
    const char* name;
    std::function<std::string(const std::string&)> damage;
    bool gone;
    // Left as the commit left it: the repair finishes the move it describes.
    bool intact;
    // Names besides what the move left only files Documents hold: it finishes the move too.
    bool finishes = false;
};

std::string withoutRecord(const std::string& journal, const std::string& record)
{
    std::string damaged = journal;
    const size_t at = damaged.find(record);
    if (at != std::string::npos)
    {
        damaged.erase(at, record.size());
    }
    return damaged;
}

std::vector<JournalDamage> journalDamages()
{
    using Text = const std::string&;
    const std::string zero(1, '\0');
    return {
        {"intact", [](Text j) { return j; }, false, true},
        {"gone", [](Text j) { return j; }, true, false},
        {"emptied", [](Text) { return std::string(); }, false, false},
        {"cut in half", [](Text j) { return j.substr(0, j.size() / 2); }, false, false},
        {"its last byte lost", [](Text j) { return j.substr(0, j.size() - 1); }, false, false},
        {"overwritten with garbage", [](Text j) { return std::string(j.size(), '\xA5'); }, false, false},
        {"of another format", [zero](Text j) { return "V2" + zero + j; }, false, false},
        {"a file dropped", [zero](Text j) { return withoutRecord(j, "Fres/a.txt" + zero); }, false, false},
        {"a file of Documents added", [zero](Text j) { return "Fres/kept.txt" + zero + j; }, false, false, true},
        {"a name leading out", [zero](Text j) { return "F../../outside.txt" + zero + j; }, false, false},
        {"an absolute name", [zero](Text j) { return "F/tmp/outside.txt" + zero + j; }, false, false},
        {"a name in the update's folder", [zero](Text j) { return "F.update/staging/res/a.txt" + zero + j; }, false, false},
        {"a folder leading out", [zero](Text j) { return "D../outside" + zero + j; }, false, false},
        {"two end records", [zero](Text j) { return j + "E" + zero; }, false, false},
    };
}

typedef std::map<std::string, std::string> FileSet;

// The old set: res/version "1", res/a.txt "old" (the fixture's), res/b.txt and a file the
// patch leaves alone; the patch replaces a.txt and b.txt, adds one file beside them and one
// in a new folder, and brings version "2".
class JournalDamageTest : public UpdateStagingTest
{
protected:
    void writeOld()
    {
        fs::remove_all(m_documents);
        fs::create_directories(m_documents + "/res");
        fs::create_directories(m_documents + "/other");
        for (const auto& file : m_old)
        {
            ASSERT_TRUE(writeBytes(m_documents + "/" + file.first, file.second));
        }
    }

    // A fresh old Documents and a commit stopped before its step stopAt, as a kill would stop
    // it; true when it was stopped.
    bool commitStoppedAt(int stopAt)
    {
        writeOld();
        UpdateStaging staging(m_documents);
        EXPECT_TRUE(staging.prepare());
        for (const auto& file : m_new)
        {
            if (file.first != "res/kept.txt" && file.first != "other/keep.txt")
            {
                stage(staging, file.first, file.second);
            }
        }
        return stoppedAt(staging, stopAt, &UpdateStaging::commit);
    }

    // Runs the call, stopped before its step stopAt; true when it was stopped. Otherwise
    // the call must succeed.
    static bool stoppedAt(UpdateStaging& staging, int stopAt, bool (UpdateStaging::*call)())
    {
        int seen = 0;
        staging.setStepObserver([&seen, stopAt] {
            if (++seen == stopAt)
            {
                throw std::runtime_error("stopped");
            }
        });
        try
        {
            EXPECT_TRUE((staging.*call)());
        }
        catch (const std::runtime_error&)
        {
            return true;
        }
        return false;
    }

    // What a commit stopped at each of its steps in turn left, kept aside, the last one run to
    // its end: each case starts again from a copy.
    std::vector<std::string> stoppedCommits()
    {
        m_written = writtenJournal();
        EXPECT_NE(m_written.find("Fres/version"), std::string::npos);
        std::vector<std::string> copies;
        for (bool stopped = true; stopped;)
        {
            stopped = commitStoppedAt(static_cast<int>(copies.size()) + 1);
            copies.push_back(m_root + "/commit-" + std::to_string(copies.size() + 1));
            fs::copy(m_documents, copies.back(), fs::copy_options::recursive);
        }
        return copies;
    }

    void restore(const std::string& copy)
    {
        fs::remove_all(m_documents);
        fs::copy(copy, m_documents, fs::copy_options::recursive);
    }

    // Finished where the move was done, or where the journal can finish it once written.
    static bool expectsNew(const JournalDamage& damage, size_t commit, size_t commits)
    {
        return commit + 1 == commits || (damage.intact && commit > 0) || damage.finishes;
    }

    void expectWhole(bool isNew)
    {
        EXPECT_TRUE(documentsFiles(m_documents) == (isNew ? m_new : m_old));
        EXPECT_EQ(readBytes(m_documents + "/res/version"), isNew ? "2" : "1");
        expectNoMoveLeft();
    }

    void damageJournal(const JournalDamage& damage)
    {
        damageJournal(damage, m_written);
    }

    void damageJournal(const JournalDamage& damage, const std::string& written)
    {
        if (damage.intact)
        {
            return;
        }
        const std::string journal = m_documents + "/.update/journal";
        std::error_code ignored;
        fs::remove(journal, ignored);
        if (!damage.gone)
        {
            fs::create_directories(m_documents + "/.update");
            ASSERT_TRUE(writeBytes(journal, damage.damage(written)));
        }
    }

    // The journal a commit of the patch writes, read back from one stopped after writing it.
    std::string writtenJournal()
    {
        commitStoppedAt(2);
        return readBytes(m_documents + "/.update/journal");
    }

    // A repair stopped before its step stopAt; true when it was stopped.
    bool repairStoppedAt(int stopAt)
    {
        UpdateStaging staging(m_documents);
        return stoppedAt(staging, stopAt, &UpdateStaging::repair);
    }

    std::string m_written;
    FileSet m_old = {{"res/version", "1"},  {"res/a.txt", "old"},         {"res/b.txt", "old b"},
                     {"res/kept.txt", "kept"}, {"other/keep.txt", "keep"}};
    FileSet m_new = {{"res/version", "2"},         {"res/a.txt", "new"},      {"res/b.txt", "new b"},
                     {"res/kept.txt", "kept"},     {"res/c.txt", "added c"}, {"res/fresh/d.txt", "added d"},
                     {"other/keep.txt", "keep"}};
};

// A commit stopped at each of its steps, as a kill would stop it, its journal then damaged in
// each way: the next start leaves Documents wholly new where the journal can finish the move,
// else wholly old, its version with it; never a mix, and nothing of the move is left.
TEST_F(JournalDamageTest, ADamagedJournalIsRolledBackFromTheBackupWhereverAKillStoppedTheMove)
{
    const std::vector<std::string> commits = stoppedCommits();
    ASSERT_GT(commits.size(), 10u);
    for (const JournalDamage& damage : journalDamages())
    {
        for (size_t commit = 0; commit < commits.size(); ++commit)
        {
            SCOPED_TRACE(std::string("journal ") + damage.name + ", commit stopped at step " + std::to_string(commit + 1));
            restore(commits[commit]);
            damageJournal(damage);
            EXPECT_TRUE(UpdateStaging::recover(m_documents));
            expectWhole(expectsNew(damage, commit, commits.size()));
        }
    }
}

// The repair stopped at each of its steps too, then the next start repairs again: for a
// journal that finishes the move, one the repair cannot use and one that is gone (the
// three ways a repair goes), and for a move that can not be finished.
TEST_F(JournalDamageTest, ARepairStoppedAtAnyStepEndsWholeAtTheNextStart)
{
    const std::vector<std::string> commits = stoppedCommits();
    const std::vector<JournalDamage> damages = journalDamages();
    for (const char* name : {"intact", "cut in half", "gone"})
    {
        const JournalDamage& damage =
            *std::find_if(damages.begin(), damages.end(), [name](const JournalDamage& d) { return d.name == std::string(name); });
        for (size_t commit = 0; commit < commits.size(); ++commit)
        {
            for (int repairStop = 1;; ++repairStop)
            {
                SCOPED_TRACE(std::string("journal ") + damage.name + ", commit stopped at step "
                             + std::to_string(commit + 1) + ", repair at step " + std::to_string(repairStop));
                restore(commits[commit]);
                damageJournal(damage);
                const bool repairStopped = repairStoppedAt(repairStop);
                LogLines log;
                EXPECT_TRUE(UpdateStaging::recover(m_documents));
                const std::vector<std::string> lines = log.lines();
                expectWhole(expectsNew(damage, commit, commits.size()));
                if (!repairStopped)
                {
                    // The first repair ran whole: the second found nothing to do.
                    EXPECT_TRUE(lines.empty()) << lines.front();
                    break;
                }
            }
        }
    }
    // Stopped with a, b and c moved; a folder then stands where d.txt goes, so the repair
    // rolls the move back with its journal.
    for (int repairStop = 1;; ++repairStop)
    {
        SCOPED_TRACE("d.txt blocked, repair stopped at step " + std::to_string(repairStop));
        restore(commits[7]);
        fs::create_directories(m_documents + "/res/fresh/d.txt/inside");
        const bool repairStopped = repairStoppedAt(repairStop);
        EXPECT_TRUE(UpdateStaging::recover(m_documents));
        expectWhole(false);
        EXPECT_TRUE(fs::is_directory(m_documents + "/res/fresh/d.txt/inside"));
        if (!repairStopped)
        {
            break;
        }
    }
}

// One log line says what the repair did.
TEST_F(JournalDamageTest, TheRepairSaysWhetherItFinishedOrRolledBack)
{
    const std::string written = writtenJournal();
    struct Case
    {
        const char* damage;
        const char* said;
    };
    const std::vector<JournalDamage> damages = journalDamages();
    for (const Case& c : {Case{"intact", "was cut short; it is finished"},
                          Case{"cut in half", "was cut short and its journal is cut short; it is rolled back"},
                          Case{"emptied", "its journal is empty; it is rolled back"},
                          Case{"gone", "its journal is gone; it is rolled back"},
                          Case{"of another format", "its journal holds a record of an unknown kind"},
                          Case{"a file dropped", "its journal does not list the files the move left"},
                          Case{"a name leading out", "refused: ../../outside.txt; it is rolled back"}})
    {
        SCOPED_TRACE(c.damage);
        const auto damage = std::find_if(damages.begin(), damages.end(),
                                         [&c](const JournalDamage& d) { return std::string(d.name) == c.damage; });
        ASSERT_NE(damage, damages.end());
        // Stopped half-way: a.txt, b.txt and c.txt moved, d.txt and the version not yet.
        ASSERT_TRUE(commitStoppedAt(8));
        damageJournal(*damage, written);
        LogLines log;
        EXPECT_TRUE(UpdateStaging::recover(m_documents));
        const std::vector<std::string> lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.said), std::string::npos) << lines[0];
    }
}

// The notes of added files name each file the move added, to take it back without a journal;
// a note naming a file outside Documents or in the update's folder, or cut short, moves
// nothing: the move is rolled back and what stands there stays.
TEST_F(JournalDamageTest, NotesNamingFilesOutsideDocumentsMoveNothing)
{
    const std::string zero(1, '\0');
    ASSERT_TRUE(commitStoppedAt(8));
    const std::string notes = m_documents + "/.update/added";
    ASSERT_EQ(readBytes(notes), "res/c.txt" + zero + "res/fresh/d.txt" + zero);
    ASSERT_TRUE(writeBytes(m_root + "/outside.txt", "outside"));
    fs::create_directories(m_documents + "/.update/downloads");
    ASSERT_TRUE(writeBytes(m_documents + "/.update/downloads/patch.zip", "a download"));
    ASSERT_TRUE(writeBytes(notes, "res/c.txt" + zero + "../outside.txt" + zero + ".update/downloads/patch.zip" + zero +
                                      "/tmp/outside.txt" + zero + "res/kept.txt"));
    damageJournal(journalDamages()[1]);
    LogLines log;
    EXPECT_TRUE(UpdateStaging::recover(m_documents));
    EXPECT_EQ(log.lines().size(), 4u);
    expectWhole(false);
    EXPECT_EQ(readBytes(m_root + "/outside.txt"), "outside");
    EXPECT_EQ(readBytes(m_documents + "/.update/downloads/patch.zip"), "a download");
}

// The list of added files is written whole before the first file moves: a kill at any step
// finds every file the move adds named, before or after it moved.
TEST_F(JournalDamageTest, TheListOfAddedFilesIsWholeBeforeTheFirstMove)
{
    const std::string zero(1, '\0');
    const std::vector<std::string> commits = stoppedCommits();
    for (size_t commit = 1; commit + 1 < commits.size(); ++commit)
    {
        SCOPED_TRACE("commit stopped at step " + std::to_string(commit + 1));
        EXPECT_EQ(readBytes(commits[commit] + "/.update/added"), "res/c.txt" + zero + "res/fresh/d.txt" + zero);
    }
}

// The list and the journal as a disk or a person may leave them once a kill stopped the move
// half-way: no state of either keeps the player from the game. A whole journal finishes the
// move whatever the list says; without one the move is rolled back, and where the list can
// not say what was added the start still ends, nothing of the move left.
TEST_F(JournalDamageTest, NoStateOfTheListOrTheJournalKeepsThePlayerFromTheGame)
{
    const std::string zero(1, '\0');
    const std::string notes = m_documents + "/.update/added";
    const std::string journal = m_documents + "/.update/journal";
    const std::string outside = m_root + "/outside";
    enum Ends
    {
        New,
        Old,
        Either
    };
    struct Case
    {
        const char* name;
        std::function<void()> damage;
        Ends ends;
    };
    const auto gone = [](const std::string& path) { fs::remove_all(path); };
    const auto fifo = [](const std::string& path) {
        fs::remove_all(path);
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    };
    const auto folder = [](const std::string& path) {
        fs::remove_all(path);
        fs::create_directories(path + "/inside");
    };
    const auto linkOut = [&outside](const std::string& path) {
        fs::remove_all(path);
        fs::create_directories(outside);
        ASSERT_TRUE(writeBytes(outside + "/kept", "outside"));
        fs::create_symlink(outside + "/kept", path);
    };
    const auto naming = [&notes, zero](const std::string& name) {
        return [&notes, zero, name] { ASSERT_TRUE(writeBytes(notes, readBytes(notes) + name + zero)); };
    };
    const std::vector<Case> cases = {
        {"the list names a file of a folder the patch leaves alone", naming("other/keep.txt"), New},
        {"the list names a file of a folder the patch writes to", naming("res/kept.txt"), New},
        {"the same, the journal gone",
         [&] {
             naming("other/keep.txt")();
             gone(journal);
         },
         Old},
        {"the list cut short", [&] { ASSERT_TRUE(writeBytes(notes, "res/c.t")); },Either},
        {"the list gone", [&] { gone(notes); },Either},
        {"the list a folder", [&] { folder(notes); },Either},
        {"the list a FIFO", [&] { fifo(notes); },Either},
        {"the list a link out", [&] { linkOut(notes); },Either},
        {"the journal a folder", [&] { folder(journal); }, Old},
        {"the journal a FIFO", [&] { fifo(journal); }, Old},
        {"the journal a link out", [&] { linkOut(journal); }, Old},
        {"the list cut short, the journal gone",
         [&] {
             ASSERT_TRUE(writeBytes(notes, "res/c.t"));
             gone(journal);
         },
         Either},
        {"both gone",
         [&] {
             gone(notes);
             gone(journal);
         },
         Either},
        {"the backup a link out",
         [&] {
             gone(journal);
             linkOut(m_documents + "/.update/backup");
         },
         Either},
    };
    const std::vector<std::string> commits = stoppedCommits();
    for (const Case& c : cases)
    {
        for (int repairStop = 1;; ++repairStop)
        {
            SCOPED_TRACE(std::string(c.name) + ", repair stopped at step " + std::to_string(repairStop));
            // Stopped half-way: a, b and c moved, d.txt and the version not yet.
            restore(commits[7]);
            c.damage();
            bool repairStopped = false;
            bool recovered = false;
            bool prepared = false;
            {
                LogLines quiet;
                repairStopped = repairStoppedAt(repairStop);
                recovered = UpdateStaging::recover(m_documents);
                UpdateStaging staging(m_documents);
                prepared = staging.prepare();
            }
            EXPECT_TRUE(recovered);
            // The next update begins as any.
            EXPECT_TRUE(prepared);
            const FileSet files = documentsFiles(m_documents);
            if (c.ends != Either)
            {
                expectWhole(c.ends == New);
            }
            for (const auto& file : m_old)
            {
                // Whatever happened, no file of Documents the patch leaves alone is lost.
                if (file.first == "other/keep.txt" || file.first == "res/kept.txt")
                {
                    EXPECT_EQ(files.count(file.first), 1u) << file.first;
                }
            }
            EXPECT_FALSE(fs::exists(journal));
            if (fs::exists(outside))
            {
                EXPECT_EQ(readBytes(outside + "/kept"), "outside");
            }
            if (!repairStopped)
            {
                break;
            }
        }
    }
}

// A journal far larger than any move's is not read: refused from its size.
TEST_F(JournalDamageTest, AJournalLargerThanAnyIsNotRead)
{
    ASSERT_TRUE(commitStoppedAt(8));
    fs::resize_file(m_documents + "/.update/journal", 64ull * 1024 * 1024 + 1);
    LogLines log;
    EXPECT_TRUE(UpdateStaging::recover(m_documents));
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("is larger than any journal"), std::string::npos) << lines[0];
    EXPECT_TRUE(documentsFiles(m_documents) == m_old);
    expectNoMoveLeft();
}

}
