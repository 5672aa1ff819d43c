// A resource update killed while its files move into Documents: a child process applies a
// patch as the update does and is stopped at the k-th step of the move, then killed
// (SIGKILL); the next start's recovery runs, and Documents must hold either the whole old set
// with its version or the whole new set with its version, never a mix. Every step in turn
// for a small patch, a spread of steps for one that replaces 3,000 files; and the same with
// the journal damaged after the kill, the repair itself killed at its steps in a child too,
// and the unpacking into the staging folder killed at its steps (every one for the small
// patch, a spread for one of 1,000 files) before anything moves.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AccountServerProcess.h"
#include "UpdateStaging.h"
#include "DocumentsFixture.h"
#include "ZipFixtures.h"
#include "support/FileContents.h"
#include "support/ScopedClientFolders.h"
#include "support/ScopedSyncStandIn.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace lantern_test;

namespace {

const std::chrono::seconds kChildTimeout(120);

typedef std::map<std::string, std::string> FileSet;

// How a child run ended.
enum class Ending
{
    KilledAtTheStep,
    RanToTheEnd,
    Failed,
};

// The number after the last "what N" of the child's output, or -1.
long countAfter(const std::string& out, const std::string& what)
{
    const size_t last = out.rfind(what + " ");
    return last == std::string::npos ? -1 : std::stol(out.substr(last + what.size() + 1));
}

// Starts the child, kills it once it stops itself at the step (by its id; "uK" for a step
// of the unpacking), and reaps it. The steps of a run to the end go to steps, those of its
// unpacking to unpackSteps when given.
Ending runChild(const std::string& documents, const std::string& step, const std::vector<std::string>& archives,
                long* steps, const std::string& outPath, long* unpackSteps = nullptr)
{
    std::vector<std::string> arguments = {UPDATE_KILL_CHILD, documents, step};
    arguments.insert(arguments.end(), archives.begin(), archives.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
    {
        argv.push_back(&argument[0]);
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
    {
        ADD_FAILURE() << "can not start " << UPDATE_KILL_CHILD;
        return Ending::Failed;
    }
    const auto deadline = std::chrono::steady_clock::now() + kChildTimeout;
    int status = 0;
    while (waitpid(child, &status, WNOHANG | WUNTRACED) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the child did not stop within " << kChildTimeout.count() << " s";
            return Ending::Failed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (WIFSTOPPED(status))
    {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return Ending::KilledAtTheStep;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        ADD_FAILURE() << "the child failed with status " << status;
        return Ending::Failed;
    }
    // The child's log lines come before its last lines.
    const std::string out = readWholeFile(outPath);
    *steps = countAfter(out, "steps");
    if (unpackSteps)
    {
        *unpackSteps = countAfter(out, "unpack steps");
    }
    return Ending::RanToTheEnd;
}

Ending runChild(const std::string& documents, long step, const std::vector<std::string>& archives, long* steps,
                const std::string& outPath)
{
    return runChild(documents, std::to_string(step), archives, steps, outPath);
}

class UpdateKillTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = makeTemporaryFolder();
        m_documents = m_root + "/Documents";
        m_clientFolders.reset(new ScopedClientFolders(m_documents));
    }
    void TearDown() override
    {
        m_clientFolders.reset();
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    // The old set: res/version "2" and count files; the patch replaces them all, adds two
    // files in a new folder and brings version "3".
    void makeSets(int count)
    {
        m_old.clear();
        m_new.clear();
        std::vector<ZipEntrySpec> entries;
        for (int i = 0; i < count; ++i)
        {
            const std::string name = "res/files/f" + std::to_string(10000 + i) + ".txt";
            m_old[name] = "old " + std::to_string(i);
            m_new[name] = "new " + std::to_string(i);
            entries.push_back({name, m_new[name]});
        }
        m_old["res/version"] = "2";
        m_old["res/kept.txt"] = "kept";
        m_new["res/version"] = "3";
        m_new["res/kept.txt"] = "kept";
        m_new["res/added/one.txt"] = "one";
        m_new["res/added/two.txt"] = "two";
        entries.push_back({"res/added/one.txt", "one"});
        entries.push_back({"res/added/two.txt", "two"});
        entries.push_back({"res/version", "3"});
        m_archive = m_root + "/patch.zip";
        ASSERT_TRUE(writeZip(m_archive, entries));
    }

    // A patch of folders of perFolder files each, as the game's resources come, over a
    // Documents holding only res/version "2" or also every file of it, older.
    void makeFolderSets(int folders, int perFolder, bool held)
    {
        m_old = {{"res/version", "2"}};
        m_new = {{"res/version", "3"}};
        std::vector<ZipEntrySpec> entries;
        for (int folder = 0; folder < folders; ++folder)
        {
            for (int i = 0; i < perFolder; ++i)
            {
                const std::string name = "res/d" + std::to_string(folder) + "/f" + std::to_string(i) + ".lua";
                if (held)
                {
                    m_old[name] = "old " + name;
                }
                m_new[name] = "new " + name;
                entries.push_back({name, m_new[name]});
            }
        }
        entries.push_back({"res/version", "3"});
        m_archive = m_root + "/patch.zip";
        ASSERT_TRUE(writeZip(m_archive, entries));
    }

    // Killed at every step up to the first folders' and files', at a spread of spread steps
    // across the move and at its last steps.
    void killAcrossTheMove(long spread)
    {
        const long total = countSteps();
        ASSERT_GT(total, 2 * spread);
        std::set<long> steps;
        for (long step = 1; step <= 8; ++step)
        {
            steps.insert(step);
        }
        for (long i = 1; i < spread; ++i)
        {
            steps.insert(total * i / spread);
            steps.insert(total * i / spread + 1);
        }
        for (long step = total - 2; step <= total + 1; ++step)
        {
            steps.insert(step);
        }
        for (const long step : steps)
        {
            killAt(step, total);
            killAt(step, total, true);
        }
    }

    void writeOldDocuments()
    {
        std::error_code ignored;
        fs::remove_all(m_documents, ignored);
        for (const auto& file : m_old)
        {
            ASSERT_TRUE(writeWholeFile(m_documents + "/" + file.first, file.second));
        }
    }

    // The steps a whole move takes.
    long countSteps()
    {
        writeOldDocuments();
        long steps = 0;
        EXPECT_EQ(runChild(m_documents, 0, {m_archive}, &steps, m_root + "/out.txt"), Ending::RanToTheEnd);
        EXPECT_EQ(documentsFiles(m_documents), m_new);
        return steps;
    }

    // Kills the child at the step, starts again, and checks Documents is one whole set. With
    // the journal lost after the kill, a move begun is rolled back.
    void killAt(long step, long totalSteps, bool journalLost = false)
    {
        SCOPED_TRACE("killed at step " + std::to_string(step) + " of " + std::to_string(totalSteps) +
                     (journalLost ? ", journal lost" : ""));
        writeOldDocuments();
        long steps = 0;
        const Ending ending = runChild(m_documents, step, {m_archive}, &steps, m_root + "/out.txt");
        ASSERT_NE(ending, Ending::Failed);
        EXPECT_EQ(ending == Ending::KilledAtTheStep, step <= totalSteps);
        if (journalLost)
        {
            fs::remove(m_documents + "/.update/journal");
        }
        // The next start, before anything reads Documents.
        EXPECT_TRUE(UpdateStaging::recover(m_documents));
        const FileSet files = documentsFiles(m_documents);
        // Killed before the journal was written (step 1) nothing has moved; from then on the
        // move is finished.
        const bool isNew = journalLost ? step > totalSteps : step > 1;
        const FileSet& expected = isNew ? m_new : m_old;
        EXPECT_TRUE(files == expected) << "version " << files.count("res/version") << " "
                                       << (files.count("res/version") ? files.at("res/version") : "");
        EXPECT_EQ(readWholeFile(m_documents + "/res/version"), isNew ? "3" : "2");
        // No folder of the other set is left either.
        std::set<std::string> folders;
        for (const std::string& name : entriesUnder(m_documents))
        {
            if (name.compare(0, 7, ".update") != 0 && !expected.count(name))
            {
                folders.insert(name);
            }
        }
        std::set<std::string> expectedFolders;
        for (const auto& file : expected)
        {
            for (size_t slash = file.first.find('/'); slash != std::string::npos; slash = file.first.find('/', slash + 1))
            {
                expectedFolders.insert(file.first.substr(0, slash));
            }
        }
        EXPECT_EQ(folders, expectedFolders);
        EXPECT_FALSE(fs::exists(m_documents + "/.update/staging"));
        EXPECT_FALSE(fs::exists(m_documents + "/.update/backup"));
        EXPECT_FALSE(fs::exists(m_documents + "/.update/journal"));
    }

    // The steps the unpacking of a whole update takes.
    long countUnpackSteps()
    {
        writeOldDocuments();
        long steps = 0;
        long unpackSteps = 0;
        EXPECT_EQ(runChild(m_documents, "0", {m_archive}, &steps, m_root + "/out.txt", &unpackSteps),
                  Ending::RanToTheEnd);
        EXPECT_EQ(documentsFiles(m_documents), m_new);
        return unpackSteps;
    }

    // Kills the child at the step of its unpacking: Documents is whole old, and the next start
    // leaves nothing of the update behind.
    void killUnpackingAt(long step, long totalSteps)
    {
        SCOPED_TRACE("unpacking killed at step " + std::to_string(step) + " of " + std::to_string(totalSteps));
        writeOldDocuments();
        long steps = 0;
        ASSERT_EQ(runChild(m_documents, "u" + std::to_string(step), {m_archive}, &steps, m_root + "/out.txt"),
                  Ending::KilledAtTheStep);
        EXPECT_TRUE(UpdateStaging::recover(m_documents));
        expectWholeOld();
    }

    // The update run again after a kill applies whole.
    void applyAgain()
    {
        long steps = 0;
        ASSERT_EQ(runChild(m_documents, "0", {m_archive}, &steps, m_root + "/out.txt"), Ending::RanToTheEnd);
        EXPECT_TRUE(documentsFiles(m_documents) == m_new);
        EXPECT_FALSE(fs::exists(m_documents + "/.update/staging"));
    }

    // Kills the move at the step and keeps what it left aside, for cases to start from.
    void killMoveAndKeep(long step, long totalSteps)
    {
        writeOldDocuments();
        long steps = 0;
        ASSERT_EQ(runChild(m_documents, step, {m_archive}, &steps, m_root + "/out.txt"), Ending::KilledAtTheStep);
        const FileSet left = documentsFiles(m_documents);
        // A mix: some files new, some old, the version old.
        EXPECT_EQ(left.at("res/version"), "2");
        EXPECT_NE(left, m_old) << "killed at step " << step << " of about " << totalSteps;
        m_killed = m_root + "/killed";
        fs::remove_all(m_killed);
        fs::copy(m_documents, m_killed, fs::copy_options::recursive);
    }

    void restoreKilled()
    {
        fs::remove_all(m_documents);
        fs::copy(m_killed, m_documents, fs::copy_options::recursive);
    }

    void damageJournal(const std::string& damage)
    {
        const std::string journal = m_documents + "/.update/journal";
        const std::string bytes = readWholeFile(journal);
        ASSERT_GT(bytes.size(), 20u);
        if (damage == "gone")
        {
            fs::remove(journal);
            return;
        }
        std::string damaged;
        if (damage == "cut short")
        {
            damaged = bytes.substr(0, bytes.size() * 2 / 3);
        }
        else if (damage == "altered")
        {
            // One file of the journal named otherwise.
            damaged = bytes;
            damaged[damaged.find("f1") + 1] = 'g';
        }
        ASSERT_TRUE(writeWholeFile(journal, damaged));
    }

    void expectWholeOld()
    {
        const FileSet files = documentsFiles(m_documents);
        EXPECT_TRUE(files == m_old) << files.size() << " files, version "
                                    << (files.count("res/version") ? files.at("res/version") : "none");
        EXPECT_EQ(readWholeFile(m_documents + "/res/version"), "2");
        EXPECT_FALSE(fs::exists(m_documents + "/.update/staging"));
        EXPECT_FALSE(fs::exists(m_documents + "/.update/backup"));
        EXPECT_FALSE(fs::exists(m_documents + "/.update/added"));
        EXPECT_FALSE(fs::exists(m_documents + "/.update/journal"));
    }

    std::string m_root;
    std::string m_documents;
    std::string m_killed;
    std::unique_ptr<ScopedClientFolders> m_clientFolders;
    // The next start's repair runs here: a kill leaves no more for it on the disk than in the kernel.
    ScopedSyncStandIn m_syncs;
    std::string m_archive;
    FileSet m_old;
    FileSet m_new;
};

TEST_F(UpdateKillTest, KilledAtEveryStepOfASmallMoveDocumentsIsWholeOldOrWholeNew)
{
    makeSets(5);
    const long total = countSteps();
    ASSERT_GT(total, 10);
    for (long step = 1; step <= total + 1; ++step)
    {
        killAt(step, total);
    }
}

// Killed half-way through replacing 3,000 files, then the journal cut short, emptied, altered
// or removed: the next start rolls Documents back from the backup, wholly old with its
// version, instead of running on the mix.
TEST_F(UpdateKillTest, AJournalDamagedAfterAKillHalfWayThroughThreeThousandFilesIsRolledBack)
{
    makeSets(3000);
    // Two steps a replaced file: about 1,500 files are new and 1,500 old.
    killMoveAndKeep(3000, 6000);
    for (const std::string damage : {"cut short", "emptied", "altered", "gone"})
    {
        SCOPED_TRACE("journal " + damage);
        restoreKilled();
        damageJournal(damage);
        EXPECT_TRUE(UpdateStaging::recover(m_documents));
        expectWholeOld();
    }
}

// The repair of a damaged or lost journal killed at each of its steps in turn, then the next
// start repairs again: it goes on from wherever the kill left it and ends wholly old.
TEST_F(UpdateKillTest, ARepairKilledAtAnyStepEndsWholeAtTheNextStart)
{
    makeSets(5);
    const long total = countSteps();
    killMoveAndKeep(total / 2, total);
    for (const std::string damage : {"cut short", "gone"})
    {
        restoreKilled();
        damageJournal(damage);
        long repairSteps = 0;
        ASSERT_EQ(runChild(m_documents, 0, {"--repair"}, &repairSteps, m_root + "/out.txt"), Ending::RanToTheEnd);
        expectWholeOld();
        ASSERT_GT(repairSteps, 4);
        for (long step = 1; step <= repairSteps; ++step)
        {
            SCOPED_TRACE("journal " + damage + ", repair killed at step " + std::to_string(step) + " of "
                         + std::to_string(repairSteps));
            restoreKilled();
            damageJournal(damage);
            long steps = 0;
            ASSERT_EQ(runChild(m_documents, step, {"--repair"}, &steps, m_root + "/out.txt"), Ending::KilledAtTheStep);
            EXPECT_TRUE(UpdateStaging::recover(m_documents));
            expectWholeOld();
        }
    }
}

TEST_F(UpdateKillTest, KilledAcrossAMoveOfThreeThousandFilesDocumentsIsWholeOldOrWholeNew)
{
    makeSets(3000);
    const long total = countSteps();
    ASSERT_GT(total, 6000);
    // Each state once: the journal, the folder made, an added file moved, the first file set
    // aside (the backup holds a file) and moved, the middle after a file moved and after one
    // set aside (half the files new), the last file's two steps, the version's and the end.
    for (const long step : {1L, 2L, 3L, 4L, 5L, 6L, 7L, total / 2, total / 2 + 1, total - 3, total - 2, total - 1,
                            total, total + 1})
    {
        killAt(step, total);
    }
}

// 120 files in 6 folders of 20 (more than the move looks at one by one), brought into a
// Documents that lack them all and into one that holds every one older: the folders made and
// the files added, or every file set aside and replaced, whole or not at all at every kill,
// with the journal kept (the move finished) or lost (rolled back from the list of added files
// and the backup, the folders it made gone).
TEST_F(UpdateKillTest, KilledAcrossAMoveOfFoldersOfFilesIntoEmptyOrFullDocumentsItIsWholeOldOrWholeNew)
{
    for (const bool held : {false, true})
    {
        SCOPED_TRACE(held ? "Documents hold every file" : "Documents hold none");
        makeFolderSets(6, 20, held);
        killAcrossTheMove(6);
    }
}

// The same for the 20,000 files of bench/update's patch in 200 folders, too slow for every run
// of the suite (run with --gtest_also_run_disabled_tests).
TEST_F(UpdateKillTest, DISABLED_KilledAcrossAMoveOfTwentyThousandFilesItIsWholeOldOrWholeNew)
{
    for (const bool held : {false, true})
    {
        SCOPED_TRACE(held ? "Documents hold every file" : "Documents hold none");
        makeFolderSets(200, 100, held);
        killAcrossTheMove(60);
    }
}

// Killed at every step of the unpacking into the staging folder (a folder made and opened, a
// file made), the unpacked files not yet synced nor
// named by a journal: the next start leaves Documents whole old and nothing of the update,
// and the update run again then applies whole.
TEST_F(UpdateKillTest, KilledAtEveryStepOfTheUnpackingDocumentsStaysWholeOldAndTheUpdateAppliesAgain)
{
    makeSets(5);
    const long total = countUnpackSteps();
    // A step a folder and a file at least: the patch holds 8 files in 3 folders.
    ASSERT_GE(total, 11);
    for (long step = 1; step <= total; ++step)
    {
        killUnpackingAt(step, total);
        applyAgain();
    }
}

TEST_F(UpdateKillTest, KilledAcrossTheUnpackingOfAThousandFilesDocumentsStaysWholeOld)
{
    makeSets(1000);
    const long total = countUnpackSteps();
    ASSERT_GT(total, 1000);
    for (const long step : {1L, total / 2, total})
    {
        killUnpackingAt(step, total);
    }
    applyAgain();
}

// The game's FIFO inside Documents' folder res/x, where the update's first patch puts a file
// and its second a folder: the move sets res/x aside whole, FIFO and all, and makes it afresh.
// Killed at each step of the move, with the journal kept or lost, the next start (a process of
// its own: a FIFO opened for reading would hold it for ever) leaves Documents whole old, the
// FIFO where it was, or whole new without it, and nothing of the update; run to its end, the
// update applies.
TEST_F(UpdateKillTest, AFifoInAFolderALaterPatchMakesAfreshGoesAsideWithItAtEveryKill)
{
    struct Case
    {
        const char* name;
        std::string fifo;
        // What the second patch brings into res/x.
        FileSet inX;
    };
    const std::vector<Case> cases = {
        {"beside the files", "res/x/pipe", {{"res/x/new.txt", "new"}}},
        {"in a folder below", "res/x/deep/pipe", {{"res/x/new.txt", "new"}, {"res/x/deep/f.txt", "f"}}},
        {"where the second patch puts a file", "res/x/pipe", {{"res/x/pipe", "a file now"}}},
    };
    const std::string first = m_root + "/first.zip";
    const std::string second = m_root + "/second.zip";
    ASSERT_TRUE(writeZip(first, {{"res/x", "a file"}, {"res/version", "3"}}));
    for (const Case& c : cases)
    {
        m_old = {{"res/version", "2"}, {"res/kept.txt", "kept"}, {"res/x/old.txt", "old"}};
        m_new = {{"res/version", "4"}, {"res/kept.txt", "kept"}};
        std::vector<ZipEntrySpec> entries = {{"res/version", "4"}};
        for (const auto& file : c.inX)
        {
            m_new.insert(file);
            entries.push_back({file.first, file.second});
        }
        ASSERT_TRUE(writeZip(second, entries));
        const std::string fifo = m_documents + "/" + c.fifo;
        const auto fifoStands = [&fifo] {
            struct stat status;
            return lstat(fifo.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
        };
        const auto writeOld = [this, &fifo] {
            writeOldDocuments();
            fs::create_directories(fs::path(fifo).parent_path());
            ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        };
        writeOld();
        long total = 0;
        ASSERT_EQ(runChild(m_documents, 0, {first, second}, &total, m_root + "/out.txt"), Ending::RanToTheEnd);
        EXPECT_TRUE(documentsFiles(m_documents) == m_new) << c.name;
        EXPECT_FALSE(fifoStands()) << c.name;
        ASSERT_GT(total, 5) << c.name;
        for (const bool journalLost : {false, true})
        {
            for (long step = 1; step <= total + 1; ++step)
            {
                SCOPED_TRACE(std::string("a FIFO ") + c.name + (journalLost ? ", journal lost" : ", journal kept") +
                             ", killed at step " + std::to_string(step) + " of " + std::to_string(total));
                writeOld();
                long steps = 0;
                const Ending ending = runChild(m_documents, step, {first, second}, &steps, m_root + "/out.txt");
                ASSERT_EQ(ending, step <= total ? Ending::KilledAtTheStep : Ending::RanToTheEnd);
                if (journalLost)
                {
                    fs::remove(m_documents + "/.update/journal");
                }
                ASSERT_EQ(runChild(m_documents, 0, {"--repair"}, &steps, m_root + "/out.txt"), Ending::RanToTheEnd);
                const FileSet files = documentsFiles(m_documents);
                const bool isNew = files.count("res/version") && files.at("res/version") == "4";
                // The journal finishes a move it named; nothing moved before it was written.
                if (!journalLost || step == 1)
                {
                    EXPECT_EQ(isNew, step > 1);
                }
                EXPECT_TRUE(files == (isNew ? m_new : m_old));
                EXPECT_EQ(fifoStands(), !isNew);
                for (const char* left : {"staging", "backup", "added", "made", "journal", "whole"})
                {
                    EXPECT_FALSE(fs::exists(fs::symlink_status(m_documents + "/.update/" + left))) << left;
                }
            }
        }
    }
}

}
