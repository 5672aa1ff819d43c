/*
 * Tests Drosna as a zip writer and reader. Archives come from CreateZipFile2, addFileToZip and
 * CloseZipFile2, or from the ZipFixtures helpers. Reading follows UnzipOpenFile, then UnzipVerify
 * against an UnzipBudget or UnzipFileTo into a target folder, then UnzipCloseFile. The target is
 * installed as the client's Documents folder. The cases cover names, passwords, compression
 * methods, damaged and lying archives, overwrite prompts, permissions and times, and check that a
 * refused or failed entry leaves what stood there untouched and leaves no temporary file.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AccountServerProcess.h"
#include "DocumentsFixture.h"
#include "Drosna.h"
#include "DrosnaDelegate.h"
#include "ZipFixtures.h"
#include "support/LogLines.h"
#include "support/ScopedClientFolders.h"

namespace fs = std::filesystem;
using namespace lantern_test;

namespace {

// Records every error message and every overwrite question Drosna sends, and answers each question
// with allow.
class RecordingArchiveDelegate : public DrosnaDelegate
{
public:
    void ErrorMessage(const std::string& message) override { messages.push_back(message); }
    bool OverWriteOperation(const std::string& path) override
    {
        // Only the file name is kept, so expected lists do not depend on the target path.
        asked.push_back(fs::path(path).filename().string());
        return allow;
    }

    bool allow = true;
    std::vector<std::string> messages;
    std::vector<std::string> asked;
};

class DrosnaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = makeTemporaryFolder();
        m_target = m_root + "/target";
        fs::create_directories(m_target);
        // Archives unpack into Documents, as the update's staging folder lies there.
        m_clientFolders.reset(new ScopedClientFolders(m_target));
    }
    void TearDown() override
    {
        m_clientFolders.reset();
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    // Writes a source file under the root with the given modification time. It uses EXPECT rather
    // than ASSERT, so it still returns the path, and a later addFileToZip then fails on its own.
    std::string file(const std::string& name, const std::string& text, long long mtime)
    {
        const std::string path = m_root + "/" + name;
        EXPECT_TRUE(writeBytes(path, text));
        EXPECT_TRUE(setModificationTime(path, mtime));
        return path;
    }

    // Unpacks archive into the target folder and returns the progress reports.
    std::vector<int> unpack(const std::string& archive, bool overWrite, bool* result,
                            DrosnaDelegate* delegate = nullptr, const std::string& password = "")
    {
        std::vector<int> progress;
        Drosna drosna;
        drosna.setDelegate(delegate);
        // An empty password takes the one-argument overload, so an encrypted archive opened with
        // "" is tried without any password.
        EXPECT_TRUE(password.empty() ? drosna.UnzipOpenFile(archive) : drosna.UnzipOpenFile(archive, password));
        *result = drosna.UnzipFileTo(m_target, overWrite, [&](int percent) { progress.push_back(percent); });
        // Closing is expected to succeed even after a failed unpack.
        EXPECT_TRUE(drosna.UnzipCloseFile());
        return progress;
    }

    std::string m_root;
    std::string m_target;
    std::unique_ptr<ScopedClientFolders> m_clientFolders;
};

// Seconds since the epoch, even: zip times have two-second steps.
const long long kFirstTime = 1600000000;
// Earlier than kFirstTime, so the two stored times cannot be confused.
const long long kSecondTime = 1500000002;
// Size of the encryption header that precedes each traditionally encrypted entry's data in the zip
// format.
const size_t ZipCryptoHeaderBytes = 12;

TEST_F(DrosnaTest, WrittenArchiveUnpacksWithFoldersFromBackslashesAndStoredTimes)
{
    const std::string archive = m_root + "/patch.zip";
    Drosna writer;
    ASSERT_TRUE(writer.CreateZipFile2(archive));
    ASSERT_TRUE(writer.addFileToZip(file("a", std::string(10000, 'a'), kFirstTime), "res\\sub\\a.txt"));
    ASSERT_TRUE(writer.addFileToZip(file("b", "bee", kSecondTime), "res/b.txt"));
    ASSERT_TRUE(writer.addFileToZip(file("c", "", kFirstTime), "c.txt"));
    ASSERT_TRUE(writer.CloseZipFile2());

    Drosna reader;
    ASSERT_TRUE(reader.UnzipOpenFile(archive));
    EXPECT_EQ(reader.GetNums(), 3u);
    EXPECT_TRUE(reader.UnzipCloseFile());

    bool result = false;
    // Three entries give integer percentages after each one: 100*1/3=33, 100*2/3=66, then 100.
    EXPECT_EQ(unpack(archive, true, &result), (std::vector<int>{33, 66, 100}));
    EXPECT_TRUE(result);
    EXPECT_TRUE(readBytes(m_target + "/res/sub/a.txt") == std::string(10000, 'a'));
    EXPECT_EQ(readBytes(m_target + "/res/b.txt"), "bee");
    EXPECT_TRUE(fs::is_regular_file(m_target + "/c.txt"));
    EXPECT_EQ(modificationTime(m_target + "/res/sub/a.txt"), kFirstTime);
    EXPECT_EQ(modificationTime(m_target + "/res/b.txt"), kSecondTime);
    // The backslashed name must not survive as a literal file name.
    EXPECT_FALSE(fs::exists(m_target + "/res\\sub\\a.txt"));
}

TEST_F(DrosnaTest, PasswordArchiveOpensOnlyWithItsPassword)
{
    const std::string archive = m_root + "/secret.zip";
    const std::string big(20000, 'h');
    Drosna writer;
    ASSERT_TRUE(writer.CreateZipFile2(archive, "s3cret"));
    ASSERT_TRUE(writer.addFileToZip(file("a", "hidden text", kFirstTime), "a.txt"));
    ASSERT_TRUE(writer.addFileToZip(file("big", big, kSecondTime), "dir\\big.txt"));
    ASSERT_TRUE(writer.addFileToZip(file("empty", "", kFirstTime), "empty.txt"));
    ASSERT_TRUE(writer.CloseZipFile2());

    struct Case
    {
        std::string password;
        bool unpacks;
    };
    for (const Case& c : std::vector<Case>{{"wrong", false}, {"", false}, {"s3cret", true}})
    {
        SCOPED_TRACE(c.password);
        fs::remove_all(m_target);
        fs::create_directories(m_target);
        // result starts opposite to the expected value, so the check proves unpack set it.
        bool result = !c.unpacks;
        const std::vector<int> progress = unpack(archive, true, &result, nullptr, c.password);
        EXPECT_EQ(result, c.unpacks);
        if (c.unpacks)
        {
            EXPECT_EQ(progress, (std::vector<int>{33, 66, 100}));
            EXPECT_EQ(readBytes(m_target + "/a.txt"), "hidden text");
            EXPECT_TRUE(readBytes(m_target + "/dir/big.txt") == big);
            EXPECT_EQ(readBytes(m_target + "/empty.txt"), "");
            EXPECT_EQ(modificationTime(m_target + "/dir/big.txt"), kSecondTime);
        }
        else
        {
            EXPECT_FALSE(fs::exists(m_target + "/a.txt"));
        }
    }

    // The password's check byte passes about once in 256 wrong passwords; the CRC still refuses.
    std::string damaged = readBytes(archive);
    // Reads the little-endian 16-bit field at the given offset of the archive bytes.
    auto little16 = [&](size_t at) {
        return static_cast<size_t>(static_cast<unsigned char>(damaged[at])) |
               static_cast<size_t>(static_cast<unsigned char>(damaged[at + 1])) << 8;
    };
    // The first entry's data follows its local header, name and extra field.
    const size_t data = 30 + little16(26) + little16(28) + ZipCryptoHeaderBytes;
    // The bit flip leaves the encryption header alone, so the password still passes its check and
    // only the CRC catches the change.
    damaged[data] ^= 0x40;
    ASSERT_TRUE(writeBytes(archive, damaged));
    Drosna reader;
    ASSERT_TRUE(reader.UnzipOpenFile(archive, "s3cret"));
    // 10 entries and 1 << 20 = 1048576 bytes.
    Drosna::UnzipBudget budget{10, 1 << 20};
    EXPECT_FALSE(reader.UnzipVerify(budget));
    // Unpacked all the same, the entry the CRC refuses leaves nothing behind.
    fs::remove_all(m_target);
    fs::create_directories(m_target);
    bool result = true;
    unpack(archive, true, &result, nullptr, "s3cret");
    EXPECT_FALSE(result);
    // Not even the later, undamaged entries or their folder remain.
    EXPECT_TRUE(fs::is_empty(m_target));
}

TEST_F(DrosnaTest, PlainArchiveUnpacksWithAPasswordGiven)
{
    const std::string archive = m_root + "/plain.zip";
    ASSERT_TRUE(writeZip(archive, {{"a.txt", "plain"}}));
    bool result = false;
    // A password given for an unencrypted archive is ignored rather than refused.
    unpack(archive, true, &result, nullptr, "unused");
    EXPECT_TRUE(result);
    EXPECT_EQ(readBytes(m_target + "/a.txt"), "plain");
}

TEST_F(DrosnaTest, DirectoryEntriesMakeFoldersAndCountForProgress)
{
    const std::string archive = m_root + "/dirs.zip";
    // Folder entries count as entries, so four entries report 25, 50, 75 and 100.
    ASSERT_TRUE(writeZip(archive, {{"empty/", ""}, {"win\\folder\\", ""}, {"win\\folder\\f.txt", "f"}, {"g", "g"}}));
    bool result = false;
    EXPECT_EQ(unpack(archive, true, &result), (std::vector<int>{25, 50, 75, 100}));
    EXPECT_TRUE(result);
    EXPECT_TRUE(fs::is_directory(m_target + "/empty"));
    EXPECT_TRUE(fs::is_directory(m_target + "/win/folder"));
    EXPECT_EQ(readBytes(m_target + "/win/folder/f.txt"), "f");
    // writeZip stamps entries with zipFixtureTime(), and unpacking keeps that time.
    EXPECT_EQ(modificationTime(m_target + "/g"), zipFixtureTime());
}

TEST_F(DrosnaTest, OverwriteAsksTheDelegateOnlyWhenNotForced)
{
    const std::string archive = m_root + "/over.zip";
    ASSERT_TRUE(writeZip(archive, {{"old.txt", "new"}, {"fresh.txt", "fresh"}}));
    struct Case
    {
        const char* name;
        bool overWrite;
        bool useDelegate;
        bool allow;
        std::string expected;
        std::vector<int> progress;
        std::vector<std::string> asked;
    };
    // A forced overwrite never asks. A refusal keeps old.txt, yields one report of 50 and still
    // succeeds, and fresh.txt is written either way. With no delegate the file is overwritten, and
    // the unused recorder stays empty.
    const std::vector<Case> cases = {
        {"forced", true, true, false, "new", {50, 100}, {}},
        {"delegate refuses", false, true, false, "old", {50}, {"old.txt"}},
        {"delegate allows", false, true, true, "new", {50, 100}, {"old.txt"}},
        {"no delegate", false, false, false, "new", {50, 100}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case starts from the same files: old.txt holding "old" and no fresh.txt.
        ASSERT_TRUE(writeBytes(m_target + "/old.txt", "old"));
        fs::remove(m_target + "/fresh.txt");
        RecordingArchiveDelegate delegate;
        delegate.allow = c.allow;
        bool result = false;
        EXPECT_EQ(unpack(archive, c.overWrite, &result, c.useDelegate ? &delegate : nullptr), c.progress);
        EXPECT_TRUE(result);
        EXPECT_EQ(readBytes(m_target + "/old.txt"), c.expected);
        EXPECT_EQ(readBytes(m_target + "/fresh.txt"), "fresh");
        EXPECT_EQ(delegate.asked, c.asked);
    }
}

TEST_F(DrosnaTest, EntriesLeavingTheTargetAreRefused)
{
    // Names that climb out with / or \, an absolute path, and a bare "../" folder entry.
    for (const std::string name : {"../escaped.txt", "/tmp/absolute.txt", "a/../../escaped.txt", "..\\escaped.txt",
                                   "a\\..\\..\\escaped.txt", "../"})
    {
        SCOPED_TRACE(name);
        const std::string archive = m_root + "/slip.zip";
        ASSERT_TRUE(writeZip(archive, {{"inside.txt", "in"}, {name, "out"}}));
        RecordingArchiveDelegate delegate;
        bool result = true;
        unpack(archive, true, &result, &delegate);
        EXPECT_FALSE(result);
        // Exactly one message, however many entries are refused.
        EXPECT_EQ(delegate.messages, std::vector<std::string>{"Error occurs"});
        // Checked outside the target, where an escaping entry would have landed.
        EXPECT_FALSE(fs::exists(m_root + "/escaped.txt"));
        EXPECT_FALSE(fs::exists("/tmp/absolute.txt"));

        // A fresh reader's verify refuses the same archive before anything is written.
        Drosna verifier;
        ASSERT_TRUE(verifier.UnzipOpenFile(archive));
        Drosna::UnzipBudget budget{100, 1000};
        EXPECT_FALSE(verifier.UnzipVerify(budget));
    }
}

TEST_F(DrosnaTest, OnlyStoredAndDeflatedEntriesAreUnpackedAsTheFileUtilitiesReadThem)
{
    const std::string data = zipMethodEntryData();
    for (const ZipMethodCase& c : zipMethodCases())
    {
        SCOPED_TRACE(std::string(c.name) + (c.compressedAbove ? ", compressed size above its size" : ""));
        const std::string archive = m_root + "/method.zip";
        ASSERT_TRUE(writeZipOfMethod(archive, c));
        Drosna verifier;
        ASSERT_TRUE(verifier.UnzipOpenFile(archive));
        Drosna::UnzipBudget budget{100, 1 << 20};
        LogLines log;
        // A refused method must log exactly one line naming entry "a".
        EXPECT_EQ(verifier.UnzipVerify(budget), c.read);
        if (!c.read)
        {
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].find("zip entry can not be opened: a"), std::string::npos) << log.lines()[0];
        }
        // Removes the previous case's output, so a wrong success shows.
        fs::remove(m_target + "/a");
        bool result = !c.read;
        unpack(archive, true, &result);
        EXPECT_EQ(result, c.read);
        EXPECT_EQ(readBytes(m_target + "/a"), c.read ? data : "");
    }
}

TEST_F(DrosnaTest, DamagedArchivesAreRefused)
{
    const std::string good = m_root + "/good.zip";
    const std::string text = "stored text that the test damages";
    // The find below needs a.txt's text to appear as is in the archive bytes.
    ASSERT_TRUE(writeZip(good, {{"a.txt", text, 0}, {"b.txt", std::string(5000, 'b')}}));
    const std::string bytes = readBytes(good);
    const size_t stored = bytes.find(text);
    ASSERT_NE(stored, std::string::npos);

    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const std::string emptyPath = m_root + "/empty.zip";
    ASSERT_TRUE(writeZip(emptyPath, {}));
    std::string flipped = bytes;
    // The byte at stored+3 is the 'r' of "stored", which turns into 'R'. The size is unchanged, so
    // only the CRC differs.
    flipped[stored + 3] ^= 0x20;
    const std::vector<Case> cases = {
        {"crc mismatch", flipped},
        {"cut in the central directory", bytes.substr(0, bytes.size() - 30)},
        {"cut in the data", bytes.substr(0, stored + 10)},
        {"empty file", ""},
        {"archive without entries", readBytes(emptyPath)},
        {"not a zip", std::string(200, 'x')},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string archive = m_root + "/damaged.zip";
        ASSERT_TRUE(writeBytes(archive, c.bytes));
        Drosna drosna;
        // Refused when opened, or else when read.
        if (!drosna.UnzipOpenFile(archive))
        {
            continue;
        }
        Drosna::UnzipBudget budget{100, 1 << 20};
        EXPECT_FALSE(drosna.UnzipVerify(budget));
        // A damaged entry written over a file leaves the file as it was, and nothing beside it.
        fs::remove_all(m_target);
        fs::create_directories(m_target);
        ASSERT_TRUE(writeBytes(m_target + "/a.txt", "as it was"));
        EXPECT_FALSE(drosna.UnzipFileTo(m_target, true, nullptr));
        EXPECT_EQ(readBytes(m_target + "/a.txt"), "as it was");
        // The folder holds one entry, a.txt, and no temporary or partial file.
        EXPECT_EQ(std::distance(fs::directory_iterator(m_target), fs::directory_iterator()), 1);
    }
}

TEST_F(DrosnaTest, VerifySpendsTheBudgetAndRefusesBeyondIt)
{
    const std::string archive = m_root + "/budget.zip";
    // 3000 + 2000 = 5000 bytes over three entries, counting the folder entry "dir/".
    ASSERT_TRUE(writeZip(archive, {{"a", std::string(3000, 'a')}, {"dir/", ""}, {"b", std::string(2000, 'b')}}));
    struct Case
    {
        const char* name;
        Drosna::UnzipBudget budget;
        bool passes;
    };
    // One entry or one byte short of the archive's needs is refused.
    const std::vector<Case> cases = {
        {"enough", {3, 5000}, true},
        {"too few entries", {2, 5000}, false},
        {"too few bytes", {3, 4999}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Drosna drosna;
        ASSERT_TRUE(drosna.UnzipOpenFile(archive));
        Drosna::UnzipBudget budget = c.budget;
        EXPECT_EQ(drosna.UnzipVerify(budget), c.passes);
        if (c.passes)
        {
            // A passing verify spends the budget exactly: 3-3 entries and 5000-5000 bytes.
            EXPECT_EQ(budget.entries, 0u);
            EXPECT_EQ(budget.bytes, 0u);
        }
    }
}

TEST_F(DrosnaTest, EntriesThatShareDataOrLieAboutTheirSizesAreRefusedBeforeAnyIsRead)
{
    for (const HostileZip& hostile : hostileZips())
    {
        SCOPED_TRACE(hostile.name);
        const std::string archive = m_root + "/lying.zip";
        ASSERT_TRUE(hostile.write(archive));
        Drosna drosna;
        ASSERT_TRUE(drosna.UnzipOpenFile(archive));
        // 100000 entries and 2 << 30 = 2147483648 bytes.
        Drosna::UnzipBudget budget{100000, 2ull << 30};
        EXPECT_FALSE(drosna.UnzipVerify(budget));
        // An untouched budget shows the refusal came before any entry was counted.
        EXPECT_EQ(budget.entries, 100000u);
        EXPECT_EQ(budget.bytes, 2ull << 30);
    }
    // The lying entries unpacked regardless: refused when read, leaving nothing of them.
    const std::string archive = m_root + "/short.zip";
    ASSERT_TRUE(writeLyingSizeZip(archive, std::string(100, 'l'), 50));
    bool result = true;
    unpack(archive, true, &result);
    EXPECT_FALSE(result);
    EXPECT_TRUE(fs::is_empty(m_target));
}

TEST_F(DrosnaTest, EntriesNamingTheReservedFolderAreRefused)
{
    // The reserved folder reached through "./", doubled slashes and a bare ".update".
    for (const std::string name : {".update/journal", "./.update/x", ".//.update/staging/a", ".update"})
    {
        SCOPED_TRACE(name);
        const std::string archive = m_root + "/reserved.zip";
        ASSERT_TRUE(writeZip(archive, {{"res/a", "a"}, {name, "x"}}));
        Drosna drosna;
        ASSERT_TRUE(drosna.UnzipOpenFile(archive));
        Drosna::UnzipBudget budget{100, 1 << 20};
        // The reserved name refuses the archive. Without it the same archive verifies, with a
        // fresh budget because the first call may have spent some.
        EXPECT_FALSE(drosna.UnzipVerify(budget, ".update"));
        Drosna::UnzipBudget again{100, 1 << 20};
        EXPECT_TRUE(drosna.UnzipVerify(again));
    }
    // FirstComponent skips "." and empty components: "//./" has none, and ".update." stays a
    // different name from ".update".
    EXPECT_EQ(Drosna::FirstComponent("./a/b"), "a");
    EXPECT_EQ(Drosna::FirstComponent("//./"), "");
    EXPECT_EQ(Drosna::FirstComponent(".update."), ".update.");
}

TEST_F(DrosnaTest, CallsWithoutAnArchiveFail)
{
    Drosna drosna;
    // Opening a missing file fails, while closing with nothing open still reports success.
    EXPECT_FALSE(drosna.UnzipOpenFile(m_root + "/missing.zip"));
    EXPECT_TRUE(drosna.UnzipCloseFile());
    EXPECT_FALSE(drosna.UnzipFileTo(m_target, true, nullptr));
    EXPECT_FALSE(drosna.CloseZipFile2());
    EXPECT_FALSE(drosna.addFileToZip(file("a", "a", kFirstTime), "a"));
    ASSERT_TRUE(drosna.CreateZipFile2(m_root + "/new.zip"));
    // Once an archive is open for writing, a missing source or a folder source is still refused.
    EXPECT_FALSE(drosna.addFileToZip(m_root + "/missing", "missing"));
    EXPECT_FALSE(drosna.addFileToZip(m_target, "folder"));
    EXPECT_FALSE(drosna.CreateZipFile2(m_root + "/no-such-folder/new.zip"));
}

TEST_F(DrosnaTest, HonestNamesUnpackOverWhatStandsThereEndingPrivateWithTheirTimes)
{
    // Names a patch ships, files standing at some of them, folder entries after their files.
    const std::vector<ZipEntrySpec> first = {
        {"plain.txt", "plain"},
        {"name with spaces.txt", "spaces"},
        {" leading and trailing ", "edges"},
        {"many.dots..in...name.", "dots"},
        {".hidden", "hidden"},
        {"Case.txt", "upper first"},
        {"case.txt", "lower"},
        {"CASE.TXT", "all upper"},
        {"empty.txt", ""},
        {"stood.txt", "new over old"},
        {"stood-empty.txt", "new over empty"},
        {"res/sub/deep.txt", std::string(70000, 'd')},
        {"res/sub/", ""},
        {"res/", ""},
    };
    // A second patch writing some of the same files in turn.
    const std::vector<ZipEntrySpec> second = {{"plain.txt", "plain again"}, {"empty.txt", "no longer empty"},
                                              {"stood-empty.txt", ""}};
    // The second patch's data replaces the first's for the same name. Folder entries are skipped
    // because they hold no data.
    std::map<std::string, std::string> expected;
    for (const std::vector<ZipEntrySpec>* patch : {&first, &second})
    {
        for (const ZipEntrySpec& entry : *patch)
        {
            if (entry.name.back() != '/')
            {
                expected[entry.name] = entry.data;
            }
        }
    }
    const std::string firstArchive = m_root + "/first.zip";
    const std::string secondArchive = m_root + "/second.zip";
    ASSERT_TRUE(writeZip(firstArchive, first));
    ASSERT_TRUE(writeZip(secondArchive, second));
    // Private whatever the process's umask lets through.
    for (const mode_t mask : {0000, 0022, 0077})
    {
        SCOPED_TRACE(mask);
        fs::remove_all(m_target);
        fs::create_directories(m_target);
        ASSERT_TRUE(writeBytes(m_target + "/stood.txt", "old and longer than what replaces it"));
        ASSERT_TRUE(writeBytes(m_target + "/stood-empty.txt", ""));
        // The mask is restored before any expectation runs. unpack uses only EXPECT, so no early
        // return skips the restore.
        const mode_t previous = umask(mask);
        bool firstResult = false;
        bool secondResult = false;
        unpack(firstArchive, true, &firstResult);
        unpack(secondArchive, true, &secondResult);
        umask(previous);
        EXPECT_TRUE(firstResult);
        EXPECT_TRUE(secondResult);
        // Besides the files, only the two folders may exist: no temporaries.
        std::set<std::string> names = {"res", "res/sub"};
        for (const auto& file : expected)
        {
            SCOPED_TRACE(file.first);
            names.insert(file.first);
            const std::string path = m_target + "/" + file.first;
            EXPECT_TRUE(readBytes(path) == file.second);
            // 0600 under every mask, including 0000.
            EXPECT_EQ(modeOf(path), 0600);
            EXPECT_EQ(modificationTime(path), zipFixtureTime());
        }
        // Folder entries come after their files in the archive, yet the folders still carry the
        // fixture time.
        EXPECT_EQ(modificationTime(m_target + "/res/sub"), zipFixtureTime());
        EXPECT_EQ(modificationTime(m_target + "/res"), zipFixtureTime());
        EXPECT_EQ(entriesUnder(m_target), names);
    }
}

TEST_F(DrosnaTest, AnEntryRefusedInASubfolderLeavesNoTemporaryAnywhere)
{
    const std::string text = "stored text that the test damages";
    const std::string archive = m_root + "/damaged.zip";
    // The damaged entry sits between a good one and res/after.txt. The expected names show
    // unpacking stops at it, so after.txt never appears.
    ASSERT_TRUE(writeZip(archive, {{"res/sub/good.txt", "good"}, {"res/sub/bad.txt", text, 0}, {"res/after.txt", "a"}}));
    std::string bytes = readBytes(archive);
    const size_t stored = bytes.find(text);
    ASSERT_NE(stored, std::string::npos);
    bytes[stored + 3] ^= 0x20;
    ASSERT_TRUE(writeBytes(archive, bytes));
    struct Case
    {
        const char* name;
        bool stood;
    };
    for (const Case& c : {Case{"nothing stood there", false}, Case{"a file stood there", true}})
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_target);
        fs::create_directories(m_target + "/res/sub");
        if (c.stood)
        {
            ASSERT_TRUE(writeBytes(m_target + "/res/sub/bad.txt", "as it was"));
        }
        bool result = true;
        unpack(archive, true, &result);
        EXPECT_FALSE(result);
        std::set<std::string> names = {"res", "res/sub", "res/sub/good.txt"};
        if (c.stood)
        {
            names.insert("res/sub/bad.txt");
            EXPECT_EQ(readBytes(m_target + "/res/sub/bad.txt"), "as it was");
        }
        EXPECT_EQ(entriesUnder(m_target), names);
    }
}

TEST_F(DrosnaTest, AFileTooLargeToWriteLeavesWhatStoodThereAndNoTemporary)
{
    // The file size limit stands in for a full disk: the child process's writes stop at it.
    const size_t kLimitBytes = 4096;
    const std::string archive = m_root + "/large.zip";
    // 16 * 4096 = 65536 bytes, far past the limit, while small.txt fits.
    ASSERT_TRUE(writeZip(archive, {{"small.txt", "fits"}, {"large.bin", std::string(16 * kLimitBytes, 'L')}}));
    ASSERT_TRUE(writeBytes(m_target + "/large.bin", "as it was"));
    // Forking confines setrlimit to the child, so the test process keeps its own limit.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Ignoring SIGXFSZ makes an over-limit write return an error instead of killing the child.
        signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {kLimitBytes, kLimitBytes};
        Drosna drosna;
        const bool unpacked = setrlimit(RLIMIT_FSIZE, &limit) == 0 && drosna.UnzipOpenFile(archive) &&
                              drosna.UnzipFileTo(m_target, true, nullptr);
        // Exit code 0 means the unpack failed, as expected. _exit skips atexit handlers and stdio
        // flushing that belong to the parent.
        _exit(unpacked ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readBytes(m_target + "/large.bin"), "as it was");
    EXPECT_EQ(readBytes(m_target + "/small.txt"), "fits");
    // small.txt is unpacked and large.bin keeps its old text, with nothing else beside them.
    EXPECT_EQ(entriesUnder(m_target), (std::set<std::string>{"large.bin", "small.txt"}));
}

TEST_F(DrosnaTest, AFileWhoseNameAFolderHoldsIsRefusedLeavingNoTemporary)
{
    const std::string archive = m_root + "/onto-folder.zip";
    // A file entry whose name matches a folder already standing, with a file inside it.
    ASSERT_TRUE(writeZip(archive, {{"res", "a file where a folder stands"}}));
    fs::create_directories(m_target + "/res");
    ASSERT_TRUE(writeBytes(m_target + "/res/kept.txt", "kept"));
    bool result = true;
    unpack(archive, true, &result);
    EXPECT_FALSE(result);
    EXPECT_EQ(entriesUnder(m_target), (std::set<std::string>{"res", "res/kept.txt"}));
}

TEST_F(DrosnaTest, NamesUpToTheLongestAFolderHoldsUnpack)
{
    // NAME_MAX is 255 bytes; the temporary beside a name is longer than the name.
    for (const size_t length : {200u, 248u, 249u, 250u, 255u})
    {
        SCOPED_TRACE(length);
        // 255 is the longest single name, and every length up to it must unpack even though the
        // temporary beside it has a longer name.
        const std::string name(length, 'n');
        const std::string archive = m_root + "/long.zip";
        ASSERT_TRUE(writeZip(archive, {{"res/" + name, "long"}}));
        fs::remove_all(m_target);
        fs::create_directories(m_target);
        bool result = false;
        unpack(archive, true, &result);
        EXPECT_TRUE(result);
        EXPECT_EQ(readBytes(m_target + "/res/" + name), "long");
        EXPECT_EQ(entriesUnder(m_target), (std::set<std::string>{"res", "res/" + name}));
    }
}

TEST(DrosnaNames, SafeNamesStayInsideTheirFolder)
{
    // Dots inside a name such as "..a" or "b.." and a leading "./" are allowed. Empty names,
    // absolute paths and any ".." component are refused.
    const std::map<std::string, bool> cases = {
        {"a.txt", true},       {"res/version", true}, {"dir/", true},        {"..a/b..", true}, {"./a", true},
        {"", false},           {"/etc/x", false},     {"..", false},         {"../a", false},  {"a/..", false},
        {"a/../b", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Drosna::IsSafeEntryName(c.first), c.second) << c.first;
    }
    // Every backslash becomes a slash, the trailing one included.
    EXPECT_EQ(Drosna::SlashedName("a\\b\\"), "a/b/");
}

TEST(DrosnaNames, Date1980IsItsFirstDay)
{
    // Checked in local time: tm_year counts from 1900 and tm_mon from 0, so 1 January 1980 at
    // midnight gives 80, 0, 1 and 0.
    const std::time_t when = Drosna::Date1980();
    std::tm local{};
    ASSERT_TRUE(localtime_r(&when, &local));
    EXPECT_EQ(local.tm_year, 80);
    EXPECT_EQ(local.tm_mon, 0);
    EXPECT_EQ(local.tm_mday, 1);
    EXPECT_EQ(local.tm_hour, 0);
}

}
