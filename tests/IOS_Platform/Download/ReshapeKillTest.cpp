// Updates that reshape Documents as a patch server sends them: a resource folder replaced by a
// file and back by the next update, deep folders turned into files, a folder of thousands of
// files set aside whole, patches of one update turning a name back and forth, names with
// spaces, dots and UTF-8, with the player's saves beside. A child process applies each update
// and is killed (SIGKILL) at every step of its move; the next start must leave Documents
// wholly as before the update or wholly as after it, with the journal as left or lost (one cut
// short repairs as one lost), and the update run again must then apply whole.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "DocumentsFixture.h"
#include "PatchSet.h"
#include "UpdateStaging.h"
#include "ZipFixtures.h"
#include "support/LogLines.h"
#include "support/ScopedSyncStandIn.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace lantern_test;

namespace {

// Files by name, and folders as their name and a '/'.
typedef std::map<std::string, std::string> Tree;
typedef std::vector<ZipEntrySpec> Patch;

// What one update a patch leaves: each entry replaces whatever stands at its name, a folder
// with all it holds, and a file standing where its chain needs a folder.
void applyModel(Tree& tree, const Patch& patch)
{
    for (const ZipEntrySpec& entry : patch)
    {
        const bool folder = entry.name.back() == '/';
        const std::string name = folder ? entry.name.substr(0, entry.name.size() - 1) : entry.name;
        for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
        {
            tree.erase(name.substr(0, slash));
            tree[name.substr(0, slash + 1)] = "";
        }
        if (folder && tree.count(name + "/"))
        {
            continue;
        }
        tree.erase(name);
        for (auto it = tree.lower_bound(name + "/"); it != tree.end() && it->first.compare(0, name.size() + 1, name + "/") == 0;)
        {
            it = tree.erase(it);
        }
        tree[folder ? name + "/" : name] = entry.data;
    }
}

// Every file and folder below Documents but the update's own folder.
Tree readTree(const std::string& documents)
{
    Tree tree;
    for (auto it = fs::recursive_directory_iterator(documents); it != fs::recursive_directory_iterator(); ++it)
    {
        const std::string relative = fs::relative(it->path(), documents).generic_string();
        if (relative == UpdateStaging::kUpdateFolder)
        {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_symlink())
        {
            tree[relative] = "a link";
        }
        else if (it->is_directory())
        {
            tree[relative + "/"] = "";
        }
        else
        {
            tree[relative] = readBytes(it->path().string());
        }
    }
    return tree;
}

// Every folder of the tree named, so that trees compare as what stands.
Tree withFolders(const Tree& files)
{
    Tree tree = files;
    for (const auto& entry : files)
    {
        for (size_t slash = entry.first.find('/'); slash != std::string::npos && slash + 1 < entry.first.size();
             slash = entry.first.find('/', slash + 1))
        {
            tree[entry.first.substr(0, slash + 1)] = "";
        }
    }
    return tree;
}

std::string describe(const Tree& tree)
{
    std::string text;
    for (const auto& entry : tree)
    {
        text += "  " + entry.first + (entry.first.back() == '/' ? "" : " = " + entry.second.substr(0, 20)) + "\n";
    }
    return text;
}

enum class Ending
{
    Stopped,
    Ended,
    Failed,
};

// Runs the kill child; a child that stops itself at the step is killed. The steps of a run
// to the end go to steps, those of its unpacking to unpackSteps when given.
Ending runKillChild(const std::vector<std::string>& arguments, const std::string& outPath, long& steps,
                    long* unpackSteps = nullptr)
{
    std::vector<std::string> all = {UPDATE_KILL_CHILD};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
    {
        argv.push_back(&argument[0]);
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
    {
        return Ending::Failed;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int status = 0;
    while (waitpid(child, &status, WNOHANG | WUNTRACED) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return Ending::Failed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (WIFSTOPPED(status))
    {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return Ending::Stopped;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        return Ending::Failed;
    }
    const std::string out = readBytes(outPath);
    const size_t last = out.rfind("\nsteps ");
    steps = last == std::string::npos ? -1 : std::stol(out.substr(last + 7));
    const size_t unpacked = out.rfind("unpack steps ");
    if (unpackSteps)
    {
        *unpackSteps = unpacked == std::string::npos ? -1 : std::stol(out.substr(unpacked + 13));
    }
    return Ending::Ended;
}

struct Reshape
{
    const char* name;
    // Documents before the first update, beside res/version "1" and the player's saves.
    Tree documents;
    // Each update's patches, in order.
    std::vector<std::vector<Patch>> updates;
};

Tree saves()
{
    return {{"save/slot 1.dat", "the player's first slot"}, {"save/config.ini", "volume=3"}, {"save/empty/", ""}};
}

std::string deepName(int depth)
{
    std::string name = "res/deep";
    for (int i = 0; i < depth; ++i)
    {
        name += "/d" + std::to_string(i);
    }
    return name;
}

Tree thousandsOfFiles()
{
    Tree tree;
    for (int i = 0; i < 1000; ++i)
    {
        tree["res/big/f" + std::to_string(i / 100) + "/" + std::to_string(i) + ".png"] = "image " + std::to_string(i);
    }
    return tree;
}

// Twelve names in one folder, more than the move looks at one by one, beside a chain 20
// folders deep whose last folder holds a file and a folder.
Tree namesTurningShape()
{
    Tree tree;
    for (int i = 0; i < 12; ++i)
    {
        const std::string name = "res/m/f" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        tree[i % 4 == 1 ? name + "/in.txt" : name] = "old " + std::to_string(i);
    }
    tree[deepName(20) + "/f/old.txt"] = "old";
    tree[deepName(20) + "/g"] = "g";
    return tree;
}

std::vector<Reshape> reshapes()
{
    return {
        {"a resource folder replaced by a file, and back by the next update",
         {{"res/ui/a.png", "a"}, {"res/ui/sub/b.png", "b"}, {"res/ui/empty/", ""}, {"res/kept.txt", "kept"}},
         {{{{"res/ui", "now a file"}, {"res/version", "2"}}},
          {{{"res/ui/a.png", "a again"}, {"res/ui/sub/c.png", "c"}, {"res/version", "3"}}}}},
        {"deep folders turned into a file and back",
         {{deepName(30) + "/f.txt", "f"}, {deepName(3) + "/g.txt", "g"}, {"res/deep/h.txt", "h"}},
         {{{{deepName(2), "a file"}, {"res/version", "2"}}},
          {{{deepName(24) + "/i.txt", "i"}, {"res/version", "3"}}}}},
        {"several patches of one update turning names back and forth",
         {{"res/s/old.txt", "old"}, {"res/s/deep/kept.txt", "kept"}, {"res/t", "a file"}},
         {{{{"res/s", "file 1"}, {"res/t/i.txt", "i"}, {"res/u/x.txt", "x"}, {"res/version", "2"}},
           {{"res/s/n1.txt", "n1"}, {"res/t", "file 2"}, {"res/u", "u file"}, {"res/version", "3"}},
           {{"res/s", "file 3"}, {"res/t/j.txt", "j"}, {"res/version", "4"}},
           {{"res/s/n2.txt", "n2"}, {"res/s/deep/n3.txt", "n3"}, {"res/version", "5"}}}}},
        {"names with spaces, dots and UTF-8",
         {{"res/my folder/ä ö.txt", "umlauts"},
          {"res/v1.2", "a dotted file"},
          {"res/.hidden/x y", "hidden"},
          {"res/日本語/テスト.txt", "japanese"}},
         {{{{"res/my folder", "a file now"},
            {"res/v1.2/ü.dat", "inside"},
            {"res/.hidden", "hidden file"},
            {"res/日本語/テスト.txt/中", "deeper"},
            {"res/version", "2"}}},
          {{{"res/my folder/ä ö.txt", "back"}, {"res/v1.2", "a file again"}, {"res/version", "3"}}}}},
        {"folder entries as zip tools write them",
         {{"res/x", "a file"}, {"res/y/old.txt", "old"}, {"res/e", "a file"}},
         {{{{"res/", ""}, {"res/x/", ""}, {"res/x/in.txt", "in"}, {"res/y", "y file"}, {"res/e/", ""},
            {"res/version", "2"}}},
          {{{"res/y/", ""}, {"res/y/again.txt", "again"}, {"res/x", "x file"}, {"res/version", "3"}}}}},
        {"a folder of a thousand files set aside whole, and back",
         thousandsOfFiles(),
         {{{{"res/big", "one file"}, {"res/version", "2"}}},
          {{{"res/big/f3/1.png", "new"}, {"res/version", "3"}}, {{"res/big/f4/2.png", "newer"}}}}},
        {"a folder turned into a file, a folder inside it an earlier patch turned back",
         {{"res/a/a/old.txt", "old"}, {"res/a/k.txt", "k"}, {"res/b.txt", "b"}},
         {{{{"res/a/a", "a file"}}, {{"res/a/a/x.txt", "x"}}, {{"res/a", "a file"}, {"res/version", "2"}}},
          {{{"res/a/a/y.txt", "y"}, {"res/version", "3"}}}}},
        {"names of one folder past a few turning shape both ways at depth 1 and 20",
         namesTurningShape(),
         {{{{"res/m/f02/in.txt", "a folder now"}, {"res/m/f05", "a file now"}, {"res/m/f09/x", "x"},
            {"res/m/f11", "f11 new"}, {deepName(20) + "/f", "f"}, {deepName(18), "a file now"},
            {"res/version", "2"}},
           {{"res/m/f09", "a file again"}, {deepName(18) + "/e/f", "e"}, {deepName(22), "a file"},
            {"res/version", "3"}}},
          {{{"res/m/f02", "a file again"}, {"res/m/f05/in.txt", "in"}, {deepName(22) + "/g", "g"},
            {deepName(19), "a file"}, {"res/version", "4"}}}}},
        {"names turning shape in chains of folders the move makes, where none was or a file stood",
         {{"res/blk", "a file in the way"}, {"res/other.txt", "o"}},
         {{{{"res/new/a/b/c", "c file"}, {"res/blk/x/y/z", "z file"}, {"res/version", "2"}},
           {{"res/new/a/b/c/d/e.txt", "e"}, {"res/blk/x/y/z/w.txt", "w"}, {"res/version", "3"}},
           {{"res/new/a/b", "b file"}, {"res/version", "4"}},
           {{"res/new/a/b/q.txt", "q"}, {"res/blk/x", "x file"}, {"res/version", "5"}}}}},
    };
}

class ReshapeKillTest : public OldDocumentsTest
{
protected:
    // A kill leaves what the kernel holds: the next start's syncs change nothing here.
    const ScopedSyncStandIn m_syncs;

    void setDocuments(const Tree& tree)
    {
        fs::remove_all(m_documents);
        ASSERT_TRUE(writeFilesAndFolders(m_documents, tree));
    }

    std::vector<std::string> writeArchives(const std::vector<Patch>& patches, const std::string& prefix)
    {
        std::vector<std::string> archives;
        for (size_t i = 0; i < patches.size(); ++i)
        {
            archives.push_back(m_root + "/" + prefix + std::to_string(i) + ".zip");
            EXPECT_TRUE(writeZip(archives.back(), patches[i]));
        }
        return archives;
    }

    // Stopped at the step of the move, or of the unpacking for "uK".
    Ending apply(const std::vector<std::string>& archives, const std::string& stopAt, long& steps,
                 long* unpackSteps = nullptr)
    {
        std::vector<std::string> arguments = {m_documents, stopAt};
        arguments.insert(arguments.end(), archives.begin(), archives.end());
        return runKillChild(arguments, m_root + "/out.txt", steps, unpackSteps);
    }
    Ending apply(const std::vector<std::string>& archives, long stopAt, long& steps)
    {
        return apply(archives, std::to_string(stopAt), steps);
    }

    // Documents before each update of the reshape, beside res/version and the player's saves,
    // and the archives of the update.
    template <typename Check>
    void forEachUpdate(const Reshape& reshape, Check check)
    {
        Tree before = reshape.documents;
        before["res/version"] = "1";
        const Tree playerSaves = saves();
        before.insert(playerSaves.begin(), playerSaves.end());
        before = withFolders(before);
        for (size_t u = 0; u < reshape.updates.size(); ++u)
        {
            Tree after = before;
            for (const Patch& patch : reshape.updates[u])
            {
                applyModel(after, patch);
            }
            after = withFolders(after);
            const std::vector<std::string> archives = writeArchives(reshape.updates[u], "u" + std::to_string(u) + "p");
            SCOPED_TRACE(std::string(reshape.name) + ", update " + std::to_string(u + 1));
            check(before, after, archives);
            before = after;
        }
    }

    // After a start: Documents wholly before or wholly after, nothing of the update left.
    void expectWhole(const Tree& before, const Tree& after, bool& isAfter)
    {
        const Tree now = readTree(m_documents);
        isAfter = now == after;
        EXPECT_TRUE(now == before || isAfter) << "Documents hold:\n"
                                             << describe(now) << "before:\n"
                                             << describe(before) << "after:\n"
                                             << describe(after);
        for (const char* left : {"staging", "backup", "journal", "added", "made", "whole"})
        {
            EXPECT_FALSE(fs::exists(fs::symlink_status(m_documents + "/.update/" + left))) << left;
        }
    }

};

TEST_F(ReshapeKillTest, KilledAtEveryStepOfAReshapingUpdateDocumentsIsWholeBeforeOrAfter)
{
    for (const Reshape& reshape : reshapes())
    {
        forEachUpdate(reshape, [this](const Tree& before, const Tree& after, const std::vector<std::string>& archives) {
            setDocuments(before);
            long total = 0;
            ASSERT_EQ(apply(archives, 0, total), Ending::Ended);
            ASSERT_EQ(readTree(m_documents), after) << "Documents hold:\n"
                                                    << describe(readTree(m_documents)) << "expected:\n"
                                                    << describe(after);
            for (long stopAt = 1; stopAt <= total; ++stopAt)
            {
                for (const char* journal : {"kept", "gone"})
                {
                    SCOPED_TRACE("killed at step " + std::to_string(stopAt) + " of " + std::to_string(total) +
                                 ", journal " + journal);
                    setDocuments(before);
                    long steps = 0;
                    ASSERT_EQ(apply(archives, stopAt, steps), Ending::Stopped);
                    const std::string path = m_documents + "/.update/journal";
                    if (std::string(journal) == "gone")
                    {
                        fs::remove(path);
                    }
                    {
                        LogLines quiet;
                        EXPECT_TRUE(UpdateStaging::recover(m_documents));
                    }
                    bool isAfter = false;
                    expectWhole(before, after, isAfter);
                    if (!isAfter)
                    {
                        ASSERT_EQ(apply(archives, 0, steps), Ending::Ended);
                        EXPECT_EQ(readTree(m_documents), after);
                    }
                }
            }
        });
    }
}

// Killed at every step of the unpacking (a folder made, a file written, what an earlier patch
// of the update left in an entry's way removed) nothing has reached Documents: the next start
// leaves them as before, nothing of the update behind, and the update run again applies whole.
TEST_F(ReshapeKillTest, KilledAtEveryStepOfAReshapingUpdatesUnpackingDocumentsStayAsBefore)
{
    for (const Reshape& reshape : reshapes())
    {
        forEachUpdate(reshape, [this](const Tree& before, const Tree& after, const std::vector<std::string>& archives) {
            setDocuments(before);
            long steps = 0;
            long unpackSteps = 0;
            ASSERT_EQ(apply(archives, "0", steps, &unpackSteps), Ending::Ended);
            ASSERT_EQ(readTree(m_documents), after);
            ASSERT_GT(unpackSteps, 1);
            for (long stopAt = 1; stopAt <= unpackSteps; ++stopAt)
            {
                SCOPED_TRACE("unpacking killed at step " + std::to_string(stopAt) + " of " +
                             std::to_string(unpackSteps));
                setDocuments(before);
                ASSERT_EQ(apply(archives, "u" + std::to_string(stopAt), steps), Ending::Stopped);
                {
                    LogLines quiet;
                    EXPECT_TRUE(UpdateStaging::recover(m_documents));
                }
                bool isAfter = false;
                expectWhole(before, before, isAfter);
                // Each run again unpacks afresh: a few show it.
                if (stopAt % 8 == 1 || stopAt == unpackSteps)
                {
                    ASSERT_EQ(apply(archives, "0", steps), Ending::Ended);
                    EXPECT_EQ(readTree(m_documents), after);
                }
            }
        });
    }
}

// An update that succeeds says nothing failed: making a chain of new folders, one where a file
// stood, or one below a folder set aside whole, logs no line of a folder it could not open.
TEST_F(ReshapeKillTest, AnUpdateMakingChainsOfFoldersLogsNothingFailed)
{
    struct Chain
    {
        const char* name;
        Tree documents;
        std::vector<Patch> patches;
        std::string made;
    };
    const std::vector<Chain> cases = {
        {"a new chain", {}, {{{"res/new/a/b/c.txt", "c"}, {"res/version", "2"}}}, "res/new/a/b/c.txt"},
        {"a chain where a file stood",
         {{"res/f", "a file"}},
         {{{"res/f/a/b/c.txt", "c"}, {"res/version", "2"}}},
         "res/f/a/b/c.txt"},
        {"a chain below a folder set aside whole",
         {{"res/w/old.txt", "old"}},
         {{{"res/w", "a file"}}, {{"res/w/a/b/c.txt", "c"}, {"res/version", "2"}}},
         "res/w/a/b/c.txt"},
    };
    for (const Chain& chain : cases)
    {
        SCOPED_TRACE(chain.name);
        Tree before = chain.documents;
        before["res/version"] = "1";
        setDocuments(before);
        PatchSet patches(m_documents, writeArchives(chain.patches, "p"));
        LogLines log;
        EXPECT_EQ(patches.apply(nullptr), "");
        for (const std::string& line : log.lines())
        {
            EXPECT_EQ(line.find("can not"), std::string::npos) << line;
        }
        EXPECT_EQ(readBytes(m_documents + "/" + chain.made), "c");
    }
}

}
