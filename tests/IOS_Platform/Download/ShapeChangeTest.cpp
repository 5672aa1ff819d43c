// Patches that turn a file of Documents into a folder or a folder into a file, alone or across
// the patches of one update: applied through the journal, and undone whole by a kill at any
// step, whatever then became of the journal, and by a repair killed in turn.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "PatchSet.h"
#include "UpdateStaging.h"
#include "DocumentsFixture.h"
#include "ZipFixtures.h"
#include "support/LogLines.h"
#include "support/ScopedSyncStandIn.h"

namespace fs = std::filesystem;
using namespace lantern_test;

namespace {

typedef std::map<std::string, std::string> Tree;

// A name ending in '/' is an empty folder.
void writeTree(const std::string& root, const Tree& tree)
{
    for (const auto& entry : tree)
    {
        const fs::path path = fs::path(root) / entry.first;
        if (entry.first.back() == '/')
        {
            fs::create_directories(path);
            continue;
        }
        fs::create_directories(path.parent_path());
        ASSERT_TRUE(writeBytes(path.string(), entry.second));
    }
}

// The files of Documents, and the empty folders of expected that must stand.
bool holdsTree(const std::string& documents, const Tree& expected)
{
    Tree files;
    for (const auto& entry : expected)
    {
        if (entry.first.back() == '/')
        {
            if (!fs::is_directory(documents + "/" + entry.first))
            {
                return false;
            }
            continue;
        }
        files.insert(entry);
    }
    return documentsFiles(documents) == files;
}

// A copy of the tree, FIFOs too (fs::copy takes none).
void copyTree(const std::string& from, const std::string& to)
{
    fs::create_directories(to);
    for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it)
    {
        const fs::path target = fs::path(to) / fs::relative(it->path(), from);
        const fs::file_status status = it->symlink_status();
        if (fs::is_directory(status))
        {
            fs::create_directories(target);
        }
        else if (fs::is_fifo(status))
        {
            ASSERT_EQ(mkfifo(target.c_str(), 0644), 0);
        }
        else
        {
            fs::copy(it->path(), target, fs::copy_options::copy_symlinks);
        }
    }
}

struct Shape
{
    const char* name;
    Tree documents;
    Tree staged;
    // Folders of Documents an earlier patch's file replaced, then a later one's folder.
    std::vector<std::string> replacedWhole;
    Tree after;
};

std::vector<Shape> shapes()
{
    return {
        {"a file turned into a folder",
         {{"res/file2folder", "a file"}},
         {{"res/file2folder/inside.txt", "inside"}, {"res/version", "2"}},
         {},
         {{"res/file2folder/inside.txt", "inside"}}},
        {"a folder turned into a file",
         {{"res/folder2file/x.txt", "x"}, {"res/folder2file/deep/y.txt", "y"}, {"res/folder2file/empty/", ""}},
         {{"res/folder2file", "now a file"}, {"res/a.txt", "new"}, {"res/version", "2"}},
         {},
         {{"res/folder2file", "now a file"}, {"res/a.txt", "new"}}},
        {"a folder turned into a file by one patch and back by the next",
         {{"res/x/old.txt", "old"}, {"res/x/deep/kept.txt", "kept"}},
         {{"res/x/new.txt", "new"}, {"res/version", "2"}},
         {"res/x"},
         {{"res/x/new.txt", "new"}}},
        {"the same, the later patch naming some old files again",
         {{"res/x/old.txt", "old"}, {"res/x/other.txt", "other"}, {"res/x/empty/", ""}},
         {{"res/x/old.txt", "renewed"}, {"res/x/new.txt", "new"}, {"res/version", "2"}},
         {"res/x"},
         {{"res/x/old.txt", "renewed"}, {"res/x/new.txt", "new"}}},
        {"a file then a folder where Documents hold nothing",
         {},
         {{"res/n/f.txt", "f"}, {"res/version", "2"}},
         {"res/n"},
         {{"res/n/f.txt", "f"}}},
        {"a file then a folder where Documents hold a file",
         {{"res/n", "a file"}},
         {{"res/n/f.txt", "f"}, {"res/version", "2"}},
         {"res/n"},
         {{"res/n/f.txt", "f"}}},
        {"a deep folder turned into a file",
         {{"res/d/e/f/g.txt", "g"}, {"res/d/h.txt", "h"}},
         {{"res/d", "a file"}, {"res/version", "2"}},
         {},
         {{"res/d", "a file"}}},
        {"a folder made afresh whose file becomes a folder",
         {{"res/x/y", "a file"}, {"res/x/z.txt", "z"}},
         {{"res/x/y/w.txt", "w"}, {"res/version", "2"}},
         {"res/x"},
         {{"res/x/y/w.txt", "w"}}},
    };
}

enum class Journal
{
    Whole,
    Cut,
    Gone
};

class ShapeChangeTest : public OldDocumentsTest
{
protected:
    // Stops and failures leave what the kernel holds: the disk's syncs change nothing here.
    const ScopedSyncStandIn m_syncs;

    Tree oldTree(const Shape& shape) const
    {
        Tree tree = {{"res/version", "1"}, {"res/a.txt", "old"}};
        tree.insert(shape.documents.begin(), shape.documents.end());
        return tree;
    }

    Tree newTree(const Shape& shape) const
    {
        Tree tree = {{"res/version", "2"}, {"res/a.txt", "old"}};
        for (const auto& entry : shape.after)
        {
            tree[entry.first] = entry.second;
        }
        return tree;
    }

    void writeOld(const Shape& shape)
    {
        fs::remove_all(m_documents);
        writeTree(m_documents, oldTree(shape));
    }

    // A commit stopped before its step stopAt; true when it was stopped, its result in done.
    bool commitStoppedAt(const Shape& shape, bool blocked, int stopAt, bool& done)
    {
        writeOld(shape);
        UpdateStaging staging(m_documents);
        EXPECT_TRUE(staging.prepare());
        writeTree(staging.folder(), shape.staged);
        if (blocked)
        {
            writeTree(staging.folder(), {{"res/zz", "blocked"}});
        }
        for (const std::string& name : shape.replacedWhole)
        {
            staging.replaceWhole(name);
        }
        // What no move may take comes to stand where the patch's last file goes once the move
        // has passed its checks (at its first step): the commit fails half-way and is undone.
        const std::string blocker = m_documents + "/res/zz";
        return stoppedAt(staging, stopAt, [&staging, &done] { done = staging.commit(); }, [blocked, blocker] {
            if (blocked)
            {
                EXPECT_EQ(mkfifo(blocker.c_str(), 0644), 0);
            }
        });
    }

    static bool stoppedAt(UpdateStaging& staging, int stopAt, const std::function<void()>& call,
                          const std::function<void()>& atFirstStep = nullptr)
    {
        int seen = 0;
        staging.setStepObserver([&seen, stopAt, &atFirstStep] {
            if (++seen == 1 && atFirstStep)
            {
                atFirstStep();
            }
            if (seen == stopAt)
            {
                throw std::runtime_error("stopped");
            }
        });
        try
        {
            call();
        }
        catch (const std::runtime_error&)
        {
            return true;
        }
        return false;
    }

    void damage(Journal journal)
    {
        const std::string path = m_documents + "/.update/journal";
        if (!fs::exists(path) || journal == Journal::Whole)
        {
            return;
        }
        const std::string written = readBytes(path);
        fs::remove(path);
        if (journal == Journal::Cut)
        {
            ASSERT_TRUE(writeBytes(path, written.substr(0, written.size() / 2)));
        }
    }

    bool stagingHoldsAFile() const
    {
        if (!fs::exists(m_documents + "/.update/staging"))
        {
            return false;
        }
        for (const std::string& entry : entriesUnder(m_documents + "/.update/staging"))
        {
            if (!fs::is_directory(m_documents + "/.update/staging/" + entry))
            {
                return true;
            }
        }
        return false;
    }

    void expectNoMoveLeft()
    {
        for (const char* left : {"staging", "backup", "journal", "added", "whole"})
        {
            EXPECT_FALSE(fs::exists(fs::symlink_status(m_documents + "/.update/" + left))) << left;
        }
    }
};

TEST_F(ShapeChangeTest, WhatAPatchNamesReplacesWhatStandsThereWholeAndAKillUndoesItWhole)
{
    for (const Shape& shape : shapes())
    {
        for (const bool blocked : {false, true})
        {
            for (int stopAt = 1;; ++stopAt)
            {
                bool done = false;
                const bool stopped = commitStoppedAt(shape, blocked, stopAt, done);
                const std::string copy = m_root + "/stopped";
                fs::remove_all(copy);
                copyTree(m_documents, copy);
                const bool drained = !stagingHoldsAFile();
                for (const Journal journal : {Journal::Whole, Journal::Cut, Journal::Gone})
                {
                    // A journal cut short repairs as one gone, and a move that can not be
                    // finished as one without a journal: their repair runs whole only.
                    const int firstRepairStop = journal == Journal::Cut || blocked ? 1 << 20 : 1;
                    for (int repairStop = firstRepairStop;; ++repairStop)
                    {
                        SCOPED_TRACE(std::string(shape.name) + (blocked ? ", the last file blocked" : "") +
                                     ", commit stopped at step " + std::to_string(stopAt) + ", journal " +
                                     std::to_string(static_cast<int>(journal)) + ", repair stopped at step " +
                                     std::to_string(repairStop));
                        fs::remove_all(m_documents);
                        copyTree(copy, m_documents);
                        damage(journal);
                        bool repairStopped = false;
                        {
                            LogLines quiet;
                            UpdateStaging repair(m_documents);
                            repairStopped = stoppedAt(repair, repairStop, [&repair] { EXPECT_TRUE(repair.repair()); });
                            EXPECT_TRUE(UpdateStaging::recover(m_documents));
                        }
                        const Tree old = oldTree(shape);
                        if (!stopped)
                        {
                            EXPECT_EQ(done, !blocked);
                        }
                        // Only a whole journal finishes a move cut short; without one, a move
                        // that had moved every file is as done.
                        const bool finished = !blocked && (!stopped || (stopAt > 1 && journal == Journal::Whole) ||
                                                           (stopAt > 1 && journal == Journal::Gone && drained));
                        Tree expected = finished ? newTree(shape) : old;
                        if (blocked)
                        {
                            expected.erase("res/zz");
                        }
                        EXPECT_TRUE(holdsTree(m_documents, expected));
                        expectNoMoveLeft();
                        if (!repairStopped)
                        {
                            break;
                        }
                    }
                }
                if (!stopped)
                {
                    break;
                }
            }
        }
    }
}

class ShapeChangePatchTest : public OldDocumentsTest
{
};

// Across the patches of one update the later one's shape wins, as one update a patch would
// leave it: a folder turned into a file and back holds only what the last patch put there.
TEST_F(ShapeChangePatchTest, TheLastPatchsShapeWinsAcrossThePatchesOfOneUpdate)
{
    writeTree(m_documents, {{"res/x/old.txt", "old"}, {"res/x/deep/kept.txt", "kept"}, {"res/y", "a file"}});
    const std::string first = m_root + "/p1.zip";
    const std::string second = m_root + "/p2.zip";
    ASSERT_TRUE(writeZip(first, {{"res/x", "a file"}, {"res/y/inside.txt", "inside"}, {"res/version", "2"}}));
    ASSERT_TRUE(writeZip(second, {{"res/x/new.txt", "new"}, {"res/y", "a file again"}, {"res/version", "3"}}));
    PatchSet patches(m_documents, {first, second});
    EXPECT_EQ(patches.apply(nullptr), "");
    EXPECT_TRUE(holdsTree(m_documents, {{"res/version", "3"},
                                        {"res/a.txt", "old"},
                                        {"res/x/new.txt", "new"},
                                        {"res/y", "a file again"}}));
    EXPECT_FALSE(fs::exists(m_documents + "/.update/staging"));
}

}
