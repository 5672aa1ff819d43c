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

// "res/c/1/2/.../depth".
std::string chainTo(int depth)
{
    std::string chain = "res/c";
    for (int i = 1; i <= depth; ++i)
    {
        chain += "/" + std::to_string(i);
    }
    return chain;
}

struct Survey
{
    std::string name;
    Tree documents;
    // FIFOs of Documents beside them.
    std::vector<std::string> fifos;
    Tree staged;
    std::vector<std::string> replacedWhole;
    // What the list of added files and the folders set aside whole name before the first step.
    std::set<std::string> added;
    std::set<std::string> whole;
    // Documents once the move is done (beside res/a.txt); empty: the move is refused before
    // its first step, with one line naming refused.
    Tree after;
    std::string refused;
};

// Nine names of each kind in one folder of Documents: a file replaced, a folder where a file
// goes, a file where a folder goes and a new file, so that a folder's names are looked at
// both one by one and in its listing; a name changing shape 20 and 30 folders deep; the names
// an earlier patch of the update turned back and forth; and none of the folders there yet.
std::vector<Survey> surveys()
{
    Survey many;
    many.name = "nine names of each kind in one folder";
    many.documents = {{"res/m/kept.txt", "kept"}};
    many.staged = {{"res/version", "2"}};
    many.after = {{"res/version", "2"}, {"res/m/kept.txt", "kept"}};
    Survey fifos;
    fifos.name = "nine FIFOs among files where files go";
    fifos.staged = {{"res/version", "2"}};
    fifos.refused = "res/q/p0";
    for (int i = 0; i < 9; ++i)
    {
        const std::string n = std::to_string(i);
        many.documents["res/m/held" + n] = "old";
        many.documents["res/m/whole" + n + "/in.txt"] = "in";
        many.documents["res/m/file" + n] = "a file";
        for (const char* name : {"res/m/held", "res/m/whole", "res/m/new"})
        {
            many.staged[name + n] = "new " + n;
            many.after[name + n] = "new " + n;
        }
        many.staged["res/m/file" + n + "/in.txt"] = "in";
        many.after["res/m/file" + n + "/in.txt"] = "in";
        many.added.insert({"res/m/whole" + n, "res/m/new" + n, "res/m/file" + n + "/in.txt"});
        many.whole.insert("res/m/whole" + n);
        fifos.documents["res/q/f" + n] = "old";
        fifos.fifos.push_back("res/q/p" + n);
        fifos.staged["res/q/f" + n] = "new";
        fifos.staged["res/q/p" + n] = "new";
    }

    Survey deep;
    deep.name = "names changing shape 20 and 30 folders deep";
    deep.documents = {{chainTo(20) + "/x", "a file"}, {chainTo(30) + "/f/g.txt", "g"}, {chainTo(40) + "/old.txt", "old"}};
    deep.staged = {{chainTo(20) + "/x/y.txt", "y"},
                   {chainTo(30) + "/f", "now a file"},
                   {chainTo(40) + "/old.txt", "new"},
                   {chainTo(40) + "/n/1/2/3/4/5/6/7/8/9/z.txt", "z"},
                   {"res/version", "2"}};
    deep.added = {chainTo(20) + "/x/y.txt", chainTo(30) + "/f", chainTo(40) + "/n/1/2/3/4/5/6/7/8/9/z.txt"};
    deep.whole = {chainTo(30) + "/f"};
    deep.after = deep.staged;

    Survey turned;
    turned.name = "names an earlier patch turned back and forth";
    turned.documents = {{"res/s/deep/kept.txt", "kept"}, {"res/t", "a file"}, {"res/u/v.txt", "v"}};
    turned.staged = {{"res/t/a.txt", "a"}, {"res/u/w.txt", "w"}, {"res/version", "2"}};
    turned.replacedWhole = {"res/s", "res/t", "res/u"};
    turned.added = {"res/t/a.txt", "res/u/w.txt"};
    turned.whole = {"res/s", "res/u"};
    for (int i = 0; i < 10; ++i)
    {
        const std::string staged = "res/s/" + std::string(i < 5 ? "f" : "g") + std::to_string(i);
        turned.documents["res/s/f" + std::to_string(i)] = "old";
        turned.staged[staged] = "new";
        turned.added.insert(staged);
    }
    turned.after = turned.staged;

    Survey fresh;
    fresh.name = "none of the folders in Documents yet";
    fresh.staged = {{"res/version", "2"}};
    for (int i = 0; i < 10; ++i)
    {
        for (const char* folder : {"res/n/", "res/n/sub/"})
        {
            fresh.staged[folder + std::to_string(i)] = "new";
            fresh.added.insert(folder + std::to_string(i));
        }
    }
    fresh.after = fresh.staged;
    return {many, fifos, deep, turned, fresh};
}

class ShapeSurveyTest : public ShapeChangeTest
{
protected:
    Tree oldTree(const Survey& survey) const
    {
        Tree tree = survey.documents;
        tree["res/version"] = "1";
        tree["res/a.txt"] = "old";
        return tree;
    }

    // Documents as of old, the staging folder filled: committed, stopped before step stopAt
    // (0: run through). True when it was stopped; its result in done, the steps it took in steps.
    bool commit(const Survey& survey, int stopAt, bool& done, int& steps)
    {
        fs::remove_all(m_documents);
        writeTree(m_documents, oldTree(survey));
        for (const std::string& fifo : survey.fifos)
        {
            EXPECT_EQ(mkfifo((m_documents + "/" + fifo).c_str(), 0644), 0);
        }
        UpdateStaging staging(m_documents);
        EXPECT_TRUE(staging.prepare());
        writeTree(staging.folder(), survey.staged);
        for (const std::string& name : survey.replacedWhole)
        {
            staging.replaceWhole(name);
        }
        steps = 0;
        staging.setStepObserver([&steps, stopAt] {
            if (++steps == stopAt)
            {
                throw std::runtime_error("stopped");
            }
        });
        try
        {
            done = staging.commit();
        }
        catch (const std::runtime_error&)
        {
            return true;
        }
        return false;
    }

    std::set<std::string> notedAdded() const
    {
        std::set<std::string> names;
        const std::string bytes = readBytes(m_documents + "/.update/added");
        for (size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
        {
            names.insert(bytes.substr(start, end - start));
        }
        return names;
    }

    std::set<std::string> notedWhole() const
    {
        std::set<std::string> names;
        const std::string slots = m_documents + "/.update/whole";
        if (fs::is_directory(slots))
        {
            for (const fs::directory_entry& slot : fs::directory_iterator(slots))
            {
                names.insert(readBytes(slot.path().string() + "/name"));
            }
        }
        return names;
    }
};

// The list of added files and the folders set aside whole, as written before the first step,
// name what Documents held where the patch goes, the survey of the staging folder and
// Documents taken once before the move: a folder that goes aside whole adds every file below
// it, a file set aside for a folder adds the files the folder gets. The move then applies
// whole, or is undone whole from the list when stopped half-way and its journal lost; what it
// can not take is refused before anything moves.
TEST_F(ShapeSurveyTest, WhatTheMoveAddsAndSetsAsideWholeIsKnownBeforeItsFirstStep)
{
    for (const Survey& survey : surveys())
    {
        SCOPED_TRACE(survey.name);
        bool done = false;
        int steps = 0;
        if (!survey.refused.empty())
        {
            LogLines log;
            EXPECT_FALSE(commit(survey, 1, done, steps));
            EXPECT_FALSE(done);
            EXPECT_EQ(steps, 0);
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].find(m_documents + "/" + survey.refused), std::string::npos) << log.lines()[0];
            EXPECT_TRUE(holdsTree(m_documents, oldTree(survey)));
            for (const std::string& fifo : survey.fifos)
            {
                EXPECT_TRUE(fs::is_fifo(m_documents + "/" + fifo)) << fifo;
            }
            continue;
        }
        ASSERT_TRUE(commit(survey, 1, done, steps));
        EXPECT_EQ(notedAdded(), survey.added);
        EXPECT_EQ(notedWhole(), survey.whole);
        EXPECT_TRUE(UpdateStaging::recover(m_documents));
        EXPECT_TRUE(holdsTree(m_documents, oldTree(survey)));

        ASSERT_FALSE(commit(survey, 0, done, steps));
        EXPECT_TRUE(done);
        Tree after = survey.after;
        after["res/a.txt"] = "old";
        EXPECT_TRUE(holdsTree(m_documents, after));
        expectNoMoveLeft();

        const int total = steps;
        for (const int stopAt : {2, total / 2, total - 1})
        {
            SCOPED_TRACE("stopped at step " + std::to_string(stopAt) + " of " + std::to_string(total) +
                         ", the journal lost");
            ASSERT_TRUE(commit(survey, stopAt, done, steps));
            fs::remove(m_documents + "/.update/journal");
            {
                LogLines quiet;
                EXPECT_TRUE(UpdateStaging::recover(m_documents));
            }
            // The version moves last: until it has, the move is undone.
            EXPECT_TRUE(holdsTree(m_documents, oldTree(survey)));
            expectNoMoveLeft();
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


// Six patches of one update turning the same names back and forth, a folder of ten files, a
// file and a folder twelve deep among them, then cutting the chain at its fifth folder and
// growing it again: the last patch's shape wins at every name, nothing of an earlier shape
// left beside it.
TEST_F(ShapeChangePatchTest, ManyPatchesTurningTheSameNamesBackAndForthLeaveTheLastShape)
{
    Tree documents = {{"res/y", "a file"}, {chainTo(12) + "/z", "a file"}};
    std::vector<ZipEntrySpec> second = {{"res/y", "file 2"}, {chainTo(12) + "/z", "file z"}, {"res/version", "3"}};
    for (int i = 0; i < 10; ++i)
    {
        documents["res/x/old" + std::to_string(i)] = "old";
        second.push_back({"res/x/n" + std::to_string(i), "n"});
    }
    writeTree(m_documents, documents);
    const std::vector<std::vector<ZipEntrySpec>> patches = {
        {{"res/x", "file 1"}, {"res/y/in.txt", "in"}, {chainTo(12) + "/z/a.txt", "a"}, {"res/version", "2"}},
        second,
        {{"res/x", "file 3"}, {"res/y/again.txt", "again"}, {chainTo(12) + "/z/b.txt", "b"}, {"res/version", "4"}},
        {{"res/x/m.txt", "m"}, {chainTo(5), "cut"}, {"res/version", "5"}},
        {{chainTo(7) + "/w.txt", "w"}, {"res/version", "6"}},
        {{"res/x/m.txt", "m again"}, {"res/version", "7"}},
    };
    std::vector<std::string> archives;
    for (size_t i = 0; i < patches.size(); ++i)
    {
        archives.push_back(m_root + "/p" + std::to_string(i) + ".zip");
        ASSERT_TRUE(writeZip(archives.back(), patches[i]));
    }
    PatchSet set(m_documents, archives);
    EXPECT_EQ(set.apply(nullptr), "");
    EXPECT_TRUE(holdsTree(m_documents, {{"res/version", "7"},
                                        {"res/a.txt", "old"},
                                        {"res/x/m.txt", "m again"},
                                        {"res/y/again.txt", "again"},
                                        {chainTo(7) + "/w.txt", "w"}}));
    EXPECT_FALSE(fs::exists(m_documents + "/.update/staging"));
}
}
