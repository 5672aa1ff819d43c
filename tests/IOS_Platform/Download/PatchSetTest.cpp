#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "PatchSet.h"
#include "UpdateStaging.h"
#include "DocumentsFixture.h"
#include "ZipFixtures.h"
#include "platform/linux/CCClientFiles.h"
#include "platform/linux/CCFileSystem.h"
#include "support/LogLines.h"
#include "support/ScopedSyncStandIn.h"

namespace fs = std::filesystem;
using namespace lantern_test;

namespace {

// A patch of small files, perFolder in each of folders folders under res/, then res/version
// "2"; what it brings goes to expected too.
std::vector<ZipEntrySpec> smallFilesPatch(int folders, int perFolder, std::map<std::string, std::string>& expected)
{
    std::vector<ZipEntrySpec> entries;
    for (int folder = 0; folder < folders; ++folder)
    {
        for (int file = 0; file < perFolder; ++file)
        {
            const std::string name = "res/d" + std::to_string(folder) + "/f" + std::to_string(file) + ".lua";
            entries.push_back({name, "return " + std::to_string(folder * 1000 + file) + "\n"});
            expected[name] = entries.back().data;
        }
    }
    entries.push_back({"res/version", "2"});
    expected["res/version"] = "2";
    return entries;
}

// The soft limit of open files of this process lowered to the usual 1,024 while it lives.
class UsualOpenFilesLimit
{
public:
    UsualOpenFilesLimit()
    {
        getrlimit(RLIMIT_NOFILE, &m_before);
        struct rlimit usual = m_before;
        usual.rlim_cur = std::min<rlim_t>(1024, m_before.rlim_max);
        setrlimit(RLIMIT_NOFILE, &usual);
    }
    ~UsualOpenFilesLimit() { setrlimit(RLIMIT_NOFILE, &m_before); }
    UsualOpenFilesLimit(const UsualOpenFilesLimit&) = delete;
    UsualOpenFilesLimit& operator=(const UsualOpenFilesLimit&) = delete;

private:
    struct rlimit m_before;
};

// "d/" depth times, then the file's name: a file depth folders deep in Documents.
std::string deepName(int depth, const std::string& file)
{
    std::string name;
    for (int i = 0; i < depth; ++i)
    {
        name += "d/";
    }
    return name + file;
}

// What the file at relative below root holds, walked to a folder at a time (its full path may
// be longer than any path the system resolves); "<missing>" when it can not be reached.
std::string readDeep(const std::string& root, const std::string& relative)
{
    int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    size_t start = 0;
    for (size_t slash = relative.find('/'); fd >= 0 && slash != std::string::npos; slash = relative.find('/', start))
    {
        const int next = openat(fd, relative.substr(start, slash - start).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        fd = next;
        start = slash + 1;
    }
    const int file = fd >= 0 ? openat(fd, relative.substr(start).c_str(), O_RDONLY | O_CLOEXEC) : -1;
    if (fd >= 0)
    {
        close(fd);
    }
    if (file < 0)
    {
        return "<missing>";
    }
    std::string bytes;
    char buffer[4096];
    for (ssize_t got = read(file, buffer, sizeof(buffer)); got > 0; got = read(file, buffer, sizeof(buffer)))
    {
        bytes.append(buffer, static_cast<size_t>(got));
    }
    close(file);
    return bytes;
}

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


TEST_F(PatchSetTest, TwentyThousandFilesInTwoHundredFoldersApplyPrivateWithNothingBeside)
{
    // The size of a large resource patch: 200 folders of 100 small files, one over a file there.
    // Its two syncs of 20,000 files are the disk's business, not this case's.
    const ScopedSyncStandIn syncs;
    const int kFolders = 200;
    const int kFilesPerFolder = 100;
    std::map<std::string, std::string> expected = {{"res/a.txt", "old"}};
    const std::vector<ZipEntrySpec> entries = smallFilesPatch(kFolders, kFilesPerFolder, expected);
    const std::string archive = m_root + "/large.zip";
    ASSERT_TRUE(writeZip(archive, entries));
    int unpacked = 0;
    {
        const UsualOpenFilesLimit limit;
        EXPECT_EQ(apply({archive}, &unpacked), "");
    }
    EXPECT_EQ(unpacked, kFolders * kFilesPerFolder + 1);
    EXPECT_TRUE(documentsFiles(m_documents) == expected);
    struct stat status;
    ASSERT_EQ(stat((m_documents + "/res/d199/f99.lua").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_FALSE(fs::exists(m_documents + "/.update/staging"));
}

// A file 50, 520 or 2,045 folders deep (a 4,095-byte name, the longest an entry may have)
// applies under the usual limit of 1,024 open files, beside a file Documents holds.
TEST_F(PatchSetTest, FilesFoldersDeepApplyUnderTheUsualLimitOfOpenFiles)
{
    for (const int depth : {50, 520, 2045})
    {
        SCOPED_TRACE("depth " + std::to_string(depth));
        fs::remove_all(m_documents);
        fs::create_directories(m_documents + "/res");
        ASSERT_TRUE(writeBytes(m_documents + "/res/version", "1"));
        ASSERT_TRUE(writeBytes(m_documents + "/res/a.txt", "old"));
        const std::string deep = deepName(depth, "f.txt");
        const std::string archive = m_root + "/deep.zip";
        ASSERT_TRUE(writeZip(archive, {{deep, "deep"}, {"res/a.txt", "new"}, {"res/version", "2"}}));
        int unpacked = 0;
        const UsualOpenFilesLimit limit;
        EXPECT_EQ(apply({archive}, &unpacked), "");
        EXPECT_EQ(readDeep(m_documents, deep), "deep");
        EXPECT_EQ(readBytes(m_documents + "/res/a.txt"), "new");
        EXPECT_EQ(readBytes(m_documents + "/res/version"), "2");
        EXPECT_FALSE(fs::exists(m_documents + "/.update/staging"));
        EXPECT_FALSE(fs::exists(m_documents + "/.update/journal"));
        // Longer than any path the system resolves: removed a folder at a time.
        EXPECT_TRUE(lantern::CCClientFiles::removeTree(m_documents + "/d"));
        EXPECT_FALSE(fs::exists(m_documents + "/d"));
    }
}

// A move of a file 520 folders deep stopped at a step of each kind is finished by the next
// start under the usual limit of open files, or its files rolled back where the journal was
// lost. Each stop unpacks and moves thousands of folders: one stop a kind of step.
TEST_F(PatchSetTest, ADeepMoveCutShortIsRepairedUnderTheUsualLimitOfOpenFiles)
{
    const std::string deep = deepName(520, "f.txt");
    const std::string archive = m_root + "/deep.zip";
    ASSERT_TRUE(writeZip(archive, {{deep, "deep"}, {"res/a.txt", "new"}, {"res/version", "2"}}));
    // The steps of this move, in order: the journal (the list of added files, the deep file
    // among them, is written whole before it); the first and the last folder of the chain;
    // the deep file moved; res/a.txt set aside and moved; res/version set aside and moved.
    const int kSteps = 8;
    struct Stop
    {
        const char* step;
        int at;
        bool journalLost;
    };
    const std::vector<Stop> stops = {
        {"the journal", 1, false},
        {"the first folder made", 2, false},
        {"the last folder made", 3, false},
        {"the deep file moved", 4, false},
        {"a file set aside", 5, false},
        {"not stopped", kSteps + 1, false},
        {"the last folder made", 3, true},
        {"the deep file moved", 4, true},
        {"a file set aside", 5, true},
        {"the last file moved", 8, true},
    };
    // A stop leaves what the kernel holds: the disk's syncs change nothing here.
    const ScopedSyncStandIn syncs;
    for (const Stop& stop : stops)
    {
        SCOPED_TRACE(std::string(stop.journalLost ? "journal lost" : "journal kept") + ", stopped at " + stop.step);
        fs::remove_all(m_documents);
        fs::create_directories(m_documents + "/res");
        ASSERT_TRUE(writeBytes(m_documents + "/res/version", "1"));
        ASSERT_TRUE(writeBytes(m_documents + "/res/a.txt", "old"));
        const UsualOpenFilesLimit limit;
        int seen = 0;
        bool stopped = false;
        PatchSet patches(m_documents, {archive});
        patches.setStepObserver([&seen, &stop] {
            if (++seen == stop.at)
            {
                throw std::runtime_error("stopped");
            }
        });
        try
        {
            patches.apply(PatchSet::Progress());
        }
        catch (const std::runtime_error&)
        {
            stopped = true;
        }
        EXPECT_EQ(stopped, stop.at <= kSteps);
        if (!stopped)
        {
            EXPECT_EQ(seen, kSteps);
        }
        if (stop.journalLost)
        {
            fs::remove(m_documents + "/.update/journal");
        }
        ASSERT_TRUE(UpdateStaging::recover(m_documents));
        // Stopped before the journal was written, or with it lost, nothing of the patch stays.
        const bool isNew = !stopped || (stop.at > 1 && !stop.journalLost);
        EXPECT_EQ(readDeep(m_documents, deep), isNew ? "deep" : "<missing>");
        EXPECT_EQ(readBytes(m_documents + "/res/a.txt"), isNew ? "new" : "old");
        EXPECT_EQ(readBytes(m_documents + "/res/version"), isNew ? "2" : "1");
        // Without a journal nothing tells which empty folders the move made: they stay.
        if (!stop.journalLost)
        {
            EXPECT_EQ(fs::exists(m_documents + "/d"), isNew);
        }
        EXPECT_FALSE(fs::exists(m_documents + "/.update/journal"));
    }
}

// A move cut short is finished by the next start, or undone where a file can not go (a FIFO
// put where it lands) taking away every folder of the chains it made: with its journal as
// written, and as a previous client wrote it, naming every folder of each chain.
TEST_F(PatchSetTest, AJournalNamingEveryFolderOfAChainStillFinishesOrRollsBack)
{
    const int depth = 40;
    const std::string deep = deepName(depth, "f.txt");
    const std::string archive = m_root + "/deep.zip";
    ASSERT_TRUE(writeZip(archive, {{deep, "deep"},
                                   {"e/g.txt", "e"},
                                   {"res/a.txt", "new"},
                                   {"res/z.txt", "z"},
                                   {"res/version", "2"}}));
    // Every folder of the chains the move makes, as that client listed them (sorted).
    std::vector<std::string> everyFolder = {"e"};
    for (std::string folder = "d"; folder.size() < 2 * depth; folder += "/d")
    {
        everyFolder.push_back(folder);
    }
    std::sort(everyFolder.begin(), everyFolder.end());
    const std::vector<std::pair<bool, bool>> cases = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto& [previousJournal, fifoWhereAFileGoes] : cases)
    {
        SCOPED_TRACE(std::string(previousJournal ? "every folder named" : "journal as written") +
                     (fifoWhereAFileGoes ? ", rolled back" : ", finished"));
        fs::remove_all(m_documents);
        fs::create_directories(m_documents + "/res");
        ASSERT_TRUE(writeBytes(m_documents + "/res/version", "1"));
        ASSERT_TRUE(writeBytes(m_documents + "/res/a.txt", "old"));
        const UsualOpenFilesLimit limit;
        {
            // Stopped once the deep file, e/g.txt and res/a.txt moved, before res/z.txt.
            PatchSet patches(m_documents, {archive});
            bool stopped = false;
            patches.setStepObserver([this, &stopped] {
                if (!stopped && fs::exists(m_documents + "/.update/backup/res/a.txt") &&
                    readBytes(m_documents + "/res/a.txt") == "new")
                {
                    stopped = true;
                    throw std::runtime_error("stopped");
                }
            });
            EXPECT_THROW(patches.apply(PatchSet::Progress()), std::runtime_error);
        }
        ASSERT_EQ(readDeep(m_documents, deep), "deep");
        ASSERT_FALSE(fs::exists(m_documents + "/res/z.txt"));
        const std::string journal = m_documents + "/.update/journal";
        const std::string bytes = readBytes(journal);
        ASSERT_EQ(bytes.back(), '\0');
        std::string everyFolderJournal;
        for (const std::string& folder : everyFolder)
        {
            everyFolderJournal += 'D' + folder + '\0';
        }
        size_t start = 0;
        for (size_t end = bytes.find('\0'); end != std::string::npos; start = end + 1, end = bytes.find('\0', start))
        {
            if (bytes[start] != 'D')
            {
                everyFolderJournal += bytes.substr(start, end + 1 - start);
            }
        }
        ASSERT_EQ(everyFolderJournal[everyFolderJournal.rfind('\0', everyFolderJournal.size() - 2) + 1], 'E');
        if (previousJournal)
        {
            ASSERT_TRUE(lantern::CCClientFiles::write(journal, everyFolderJournal.data(), everyFolderJournal.size()));
        }
        if (fifoWhereAFileGoes)
        {
            ASSERT_EQ(mkfifo((m_documents + "/res/z.txt").c_str(), 0600), 0);
        }
        ASSERT_TRUE(UpdateStaging::recover(m_documents));
        EXPECT_EQ(readDeep(m_documents, deep), fifoWhereAFileGoes ? "<missing>" : "deep");
        EXPECT_EQ(readDeep(m_documents, "e/g.txt"), fifoWhereAFileGoes ? "<missing>" : "e");
        EXPECT_EQ(readBytes(m_documents + "/res/a.txt"), fifoWhereAFileGoes ? "old" : "new");
        EXPECT_EQ(readBytes(m_documents + "/res/version"), fifoWhereAFileGoes ? "1" : "2");
        EXPECT_EQ(fs::exists(m_documents + "/d"), !fifoWhereAFileGoes);
        EXPECT_EQ(fs::exists(m_documents + "/e"), !fifoWhereAFileGoes);
        EXPECT_FALSE(fs::exists(journal));
    }
}

// What the move can not put a file or folder in place of, in Documents where the patch
// writes: refused with one line naming it before the first step of the move, Documents as
// it was.
TEST_F(PatchSetTest, WhatTheMoveCanNotTakeIsRefusedBeforeAnythingMoves)
{
    struct Case
    {
        const char* name;
        std::string patchName;
        std::function<void(const std::string& at)> make;
    };
    const std::string outside = m_root + "/outside";
    fs::create_directories(outside);
    const std::vector<Case> cases = {
        {"a FIFO where a file goes", "res/z.txt", [](const std::string& at) { mkfifo(at.c_str(), 0600); }},
        {"a socket where a file goes", "res/z.txt",
         [](const std::string& at) { mknod(at.c_str(), S_IFSOCK | 0600, 0); }},
        {"a link leading out where a file goes", "res/z.txt",
         [outside](const std::string& at) { fs::create_symlink(outside + "/file", at); }},
        {"a FIFO where a folder goes", "res/z/inside.txt",
         [](const std::string& at) { mkfifo(at.c_str(), 0600); }},
        {"a link leading out where a folder goes", "res/z/inside.txt",
         [outside](const std::string& at) { fs::create_directory_symlink(outside, at); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_documents);
        fs::create_directories(m_documents + "/res");
        ASSERT_TRUE(writeBytes(m_documents + "/res/version", "1"));
        ASSERT_TRUE(writeBytes(m_documents + "/res/a.txt", "old"));
        const std::string blocked = m_documents + (c.patchName == "res/z.txt" ? "/res/z.txt" : "/res/z");
        c.make(blocked);
        const std::string archive = m_root + "/blocked.zip";
        ASSERT_TRUE(writeZip(archive, {{"res/a.txt", "new"}, {c.patchName, "blocked"}, {"res/version", "2"}}));
        int steps = 0;
        LogLines log;
        PatchSet patches(m_documents, {archive});
        patches.setStepObserver([&steps] { ++steps; });
        EXPECT_EQ(patches.apply(PatchSet::Progress()), "the unpacked files could not be moved into Documents");
        EXPECT_EQ(steps, 0);
        // Beside the archive's own line of its entries.
        std::vector<std::string> lines;
        for (const std::string& line : log.lines())
        {
            if (line.find("entries in the zip file") == std::string::npos)
            {
                lines.push_back(line);
            }
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(blocked), std::string::npos) << lines[0];
        EXPECT_EQ(readBytes(m_documents + "/res/a.txt"), "old");
        EXPECT_EQ(readBytes(m_documents + "/res/version"), "1");
        EXPECT_TRUE(fs::exists(fs::symlink_status(blocked)));
        EXPECT_TRUE(fs::is_empty(outside));
    }
}

// Honest patches written straight at their names in the staging folder: names with spaces,
// dots, other scripts and of 255 bytes, empty files, a file listed before its folder's entry,
// new folders ten deep, files replaced and added, some through a link Documents holds to a
// folder of its own; then a second update right after over the first. Every file and folder
// the updates bring is private whatever the umask lets through, the link stays a link, and
// nothing is left beside the names.
TEST_F(PatchSetTest, HonestPatchesApplyWholeAndPrivateWithNothingBeside)
{
    fs::create_directories(m_documents + "/res/real");
    ASSERT_TRUE(writeBytes(m_documents + "/res/real/through.txt", "old through the link"));
    ASSERT_TRUE(writeBytes(m_documents + "/res/stays.txt", "stays"));
    fs::create_directory_symlink(m_documents + "/res/real", m_documents + "/res/linked");
    std::string deep = "res";
    for (int depth = 1; depth <= 10; ++depth)
    {
        deep += "/d" + std::to_string(depth);
    }
    const std::string longName = "res/" + std::string(255, 'n');
    const std::vector<ZipEntrySpec> first = {
        {"res/a.txt", "new"},
        {"res/name with spaces.txt", "spaces"},
        {"res/many.dots..in...name.", "dots"},
        {"res/.hidden", "hidden"},
        {"res/\xC3\xBCnic\xC3\xB6" "de \xE6\x96\x87\xE5\xAD\x97.txt", "unicode"},
        {longName, "long"},
        {"res/empty.txt", ""},
        {"res/later/first.txt", "before its folder"},
        {"res/later/", ""},
        {deep + "/deep.txt", "ten deep"},
        {"res/linked/through.txt", "new through the link"},
        {"res/linked/added.txt", "added through the link"},
        {"res/version", "2"},
    };
    const std::vector<ZipEntrySpec> second = {
        {"res/empty.txt", "no longer empty"},
        {longName, ""},
        {deep + "/d11/deeper.txt", "eleven deep"},
        {"res/linked/added.txt", "again through the link"},
        {"res/version", "3"},
    };
    std::map<std::string, std::string> expected = documentsFiles(m_documents);
    std::set<std::string> brought;
    for (const std::vector<ZipEntrySpec>* patch : {&first, &second})
    {
        for (const ZipEntrySpec& entry : *patch)
        {
            if (entry.name.back() != '/')
            {
                std::string name = entry.name;
                // The link is not followed when Documents is read back.
                if (name.compare(0, 11, "res/linked/") == 0)
                {
                    name.replace(0, 10, "res/real");
                }
                expected[name] = entry.data;
                brought.insert(name);
            }
        }
    }
    std::set<std::string> names = entriesUnder(m_documents);
    const std::string firstArchive = m_root + "/first.zip";
    const std::string secondArchive = m_root + "/second.zip";
    ASSERT_TRUE(writeZip(firstArchive, first));
    ASSERT_TRUE(writeZip(secondArchive, second));
    const mode_t previous = umask(0);
    int unpacked = 0;
    EXPECT_EQ(apply({firstArchive}, &unpacked), "");
    EXPECT_EQ(readBytes(m_documents + "/res/version"), "2");
    EXPECT_EQ(apply({secondArchive}, &unpacked), "");
    umask(previous);
    EXPECT_TRUE(documentsFiles(m_documents) == expected);
    EXPECT_TRUE(fs::is_symlink(m_documents + "/res/linked"));
    for (const std::string& file : brought)
    {
        EXPECT_EQ(modeOf(m_documents + "/" + file), 0600) << file;
        names.insert(file);
    }
    for (std::string folder = deep + "/d11"; folder != "res"; folder = fs::path(folder).parent_path().string())
    {
        EXPECT_EQ(modeOf(m_documents + "/" + folder), 0700) << folder;
        names.insert(folder);
    }
    EXPECT_EQ(modeOf(m_documents + "/res/later"), 0700);
    names.insert("res/later");
    names.insert(".update");
    EXPECT_EQ(entriesUnder(m_documents), names);
}

// Every entry is checked before any is unpacked; an archive whose bytes change after the
// check (written over in place while it is mapped) fails its entry's CRC while that file is
// written at its name in the staging folder: the update fails, the staging folder goes with
// it and nothing reaches Documents, wherever the damaged entry lies.
TEST_F(PatchSetTest, AnArchiveDamagedAfterItsCheckLeavesNothingOfItAnywhere)
{
    const std::string text = "stored text that the test damages once the archive is checked";
    const std::string archive = m_root + "/patch.zip";
    const std::set<std::string> before = entriesUnder(m_documents);
    const std::map<std::string, std::string> old = documentsFiles(m_documents);
    for (const char* damagedName : {"res/a.txt", "res/b/added.txt", "res/version"})
    {
        SCOPED_TRACE(damagedName);
        std::vector<ZipEntrySpec> entries = {{"res/a.txt", "new"}, {"res/b/added.txt", "added"}, {"res/version", "2"}};
        for (ZipEntrySpec& entry : entries)
        {
            if (entry.name == damagedName)
            {
                entry = {entry.name, text, 0};
            }
        }
        ASSERT_TRUE(writeZip(archive, entries));
        const size_t stored = readBytes(archive).find(text);
        ASSERT_NE(stored, std::string::npos);
        bool damaged = false;
        PatchSet patches(m_documents, {archive});
        patches.setUnpackStepObserver([&] {
            if (!damaged)
            {
                std::fstream file(archive, std::ios::in | std::ios::out | std::ios::binary);
                file.seekp(static_cast<std::streamoff>(stored + 3));
                file.put('#');
                damaged = file.good();
            }
        });
        LogLines quiet;
        EXPECT_EQ(patches.apply(PatchSet::Progress()), "an archive did not unpack: " + archive);
        EXPECT_TRUE(damaged);
        EXPECT_TRUE(documentsFiles(m_documents) == old);
        std::set<std::string> after = entriesUnder(m_documents);
        after.erase(".update");
        EXPECT_EQ(after, before);
    }
}

TEST_F(PatchSetTest, ASingleFileOfFiftyMegabytesApplies)
{
    // Numbered lines, so that a piece written twice or left out shows.
    const size_t kBytes = 50u * 1024 * 1024;
    std::string large;
    large.reserve(kBytes + 64);
    for (int line = 0; large.size() < kBytes; ++line)
    {
        large += "line " + std::to_string(line) + " of the large resource file\n";
    }
    const std::string archive = m_root + "/large.zip";
    ASSERT_TRUE(writeZip(archive, {{"res/large.bin", large}, {"res/version", "2"}}));
    int unpacked = 0;
    EXPECT_EQ(apply({archive}, &unpacked), "");
    EXPECT_TRUE(readBytes(m_documents + "/res/large.bin") == large);
    EXPECT_EQ(readBytes(m_documents + "/res/version"), "2");
    EXPECT_FALSE(fs::exists(m_documents + "/.update/staging"));
}

// What must reach the disk before the next step (the staged files before the journal, the
// journal before the first move, the moves before the journal goes) is synced once a step
// for all its files and folders: an update of 1,000 files in 20 folders, each replacing one a
// first update of 10 in 2 folders added, makes as many syncs as that first one.
TEST_F(PatchSetTest, AnUpdateSyncsAsOftenForAThousandFilesAsForTen)
{
    std::map<std::string, std::string> expected = {{"res/a.txt", "old"}};
    const std::string small = m_root + "/small.zip";
    const std::string large = m_root + "/large.zip";
    ASSERT_TRUE(writeZip(small, smallFilesPatch(2, 5, expected)));
    ASSERT_TRUE(writeZip(large, smallFilesPatch(20, 50, expected)));
    std::vector<unsigned long long> syncs;
    for (const std::string& archive : {small, large})
    {
        const unsigned long long before = lantern::CCFileSystem::syncs();
        int unpacked = 0;
        EXPECT_EQ(apply({archive}, &unpacked), "");
        syncs.push_back(lantern::CCFileSystem::syncs() - before);
    }
    EXPECT_TRUE(documentsFiles(m_documents) == expected);
    EXPECT_GT(syncs[0], 0u);
    EXPECT_EQ(syncs[1], syncs[0]);
}

TEST_F(PatchSetTest, TemporariesAKillLeftInStagingNeverReachDocuments)
{
    // What a kill in the middle of an unpack leaves: temporaries beside staged names, no journal.
    const std::string staging = m_documents + "/.update/staging";
    const std::string archive = m_root + "/patch.zip";
    ASSERT_TRUE(writeZip(archive, {{"res/a.txt", "new"}, {"res/version", "2"}}));
    for (const bool recoverFirst : {true, false})
    {
        SCOPED_TRACE(recoverFirst ? "the next start recovers first" : "the next update runs at once");
        fs::create_directories(staging + "/res/new");
        ASSERT_TRUE(writeBytes(staging + "/res/a.txt.Ab3dEf", "half of a"));
        ASSERT_TRUE(writeBytes(staging + "/res/new/b.txt.x9Y8z7", "half of b"));
        ASSERT_TRUE(writeBytes(staging + "/res/version", "2"));
        if (recoverFirst)
        {
            EXPECT_TRUE(UpdateStaging::recover(m_documents));
            EXPECT_FALSE(fs::exists(staging));
        }
        int unpacked = 0;
        EXPECT_EQ(apply({archive}, &unpacked), "");
        EXPECT_TRUE(documentsFiles(m_documents) ==
                    (std::map<std::string, std::string>{{"res/a.txt", "new"}, {"res/version", "2"}}));
        EXPECT_FALSE(fs::exists(staging));
    }
}

}
