/*
 * Checks getFileDataFromZip against archives built here with minizip or by the zip fixture
 * helpers, and against copies whose bytes were edited to break them. Each read goes through
 * readEntry, which captures stdout so a test can look for the line logged on failure, and keeps
 * the buffer and size in a ZipRead. Tests cover whole reads of stored and deflated entries, no
 * descrambling, case-sensitive entry names, refusal of names that climb out of their folder, and
 * damaged archives. They also cover unsupported methods, archive names resolved like other files,
 * missing inputs, and size claims larger than the archive.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <minizip/zip.h>

#include "ZipFixtures.h"
#include "support/FileTestFolders.h"
#include "platform/CCFileUtils.h"

using lantern::CCFileUtils;
using lantern_test::FileTestFolders;
using lantern_test::ScopedDescrambleSwitch;

namespace {

// Pairs of entry name and content, written in the given order.
typedef std::vector<std::pair<std::string, std::string>> Entries;

// Our own archive writer for fixtures; method is Z_DEFLATED or 0 (stored).
void writeZip(const std::string& path, const Entries& entries, int method)
{
    // APPEND_STATUS_CREATE makes a new file, so a test that rewrites m_archive each round starts
    // from an empty archive.
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    // An ASSERT_* in a void helper returns from the helper only; the calling test runs on and
    // fails at its own checks.
    ASSERT_NE(zip, nullptr);
    for (const auto& entry : entries)
    {
        zip_fileinfo info;
        // Zeroed info gives every entry zero timestamps and attributes.
        memset(&info, 0, sizeof(info));
        // No extra fields or comment are written, so each entry's data starts right after its
        // local header and name; the damage offsets below rely on that.
        ASSERT_EQ(zipOpenNewFileInZip(zip, entry.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      method, Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, entry.second.data(), static_cast<unsigned>(entry.second.size())),
                  ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

struct ZipRead
{
    std::unique_ptr<unsigned char[]> bytes;
    // 77 is a marker: a test expecting 0 proves the size was written.
    unsigned long size = 77;
    std::string log;

    std::string text() const
    {
        return bytes ? std::string(reinterpret_cast<const char*>(bytes.get()), size) : std::string();
    }
};

ZipRead readEntry(const std::string& archive, const char* entry)
{
    ZipRead read;
    testing::internal::CaptureStdout();
    // bytes takes the buffer from getFileDataFromZip, and any output during the call lands in log.
    read.bytes.reset(CCFileUtils::sharedFileUtils()->getFileDataFromZip(archive.c_str(), entry, &read.size));
    read.log = testing::internal::GetCapturedStdout();
    return read;
}

// Bytes of a local file header before the entry name.
const size_t kLocalHeaderSize = 30;
// Where the sizes sit in a local file header and in a central directory header.
const size_t kLocalCompressedSizeOffset = 18;
const size_t kCentralCompressedSizeOffset = 20;

// Writes value low byte first, as zip headers store it.
void putLittleEndian32(std::string& bytes, size_t offset, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
    {
        bytes[offset + i] = static_cast<char>(value >> (8 * i));
    }
}

// Rewrites the sizes of an archive's only entry in both of its headers.
void claimSizes(std::string& archive, uint32_t compressedSize, uint32_t uncompressedSize)
{
    // This is the central directory header signature. With a single entry, the first match is that
    // entry's header, and its local header starts at byte 0, so the local offset is used as it
    // stands.
    const size_t central = archive.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(central, std::string::npos);
    for (size_t at : {kLocalCompressedSizeOffset, central + kCentralCompressedSizeOffset})
    {
        // In both headers, the uncompressed size follows the compressed size 4 bytes later.
        putLittleEndian32(archive, at, compressedSize);
        putLittleEndian32(archive, at + 4, uncompressedSize);
    }
}

}

class FileUtilsZipTest : public FileTestFolders
{
protected:
    void SetUp() override
    {
        FileTestFolders::SetUp();
        // writeFile(m_root, "patch.zip", ...) in the tests rewrites this same file.
        m_archive = m_root + "/patch.zip";
    }

    std::string m_archive;
};

TEST_F(FileUtilsZipTest, ReadsAnEntryWhole)
{
    // One differing byte at offset 500 of 100000 makes any read that drops or repeats data fail
    // the comparison.
    std::string big(100000, 'x');
    big[500] = 'y';
    writeZip(m_archive, {{"res/a.txt", "alpha"}, {"res/big.bin", big}, {"empty", ""}}, Z_DEFLATED);

    EXPECT_EQ(readEntry(m_archive, "res/a.txt").text(), "alpha");
    ZipRead bigRead = readEntry(m_archive, "res/big.bin");
    EXPECT_EQ(bigRead.size, big.size());
    EXPECT_EQ(bigRead.text(), big);
    // An empty entry gives a non-null buffer with size 0.
    ZipRead empty = readEntry(m_archive, "empty");
    EXPECT_NE(empty.bytes, nullptr);
    EXPECT_EQ(empty.size, 0u);
}

TEST_F(FileUtilsZipTest, EntriesAreNeverDescrambled)
{
    writeZip(m_archive, {{"res/a.txt", "plain text"}}, Z_DEFLATED);
    ScopedDescrambleSwitch on(true);
    // Even with the switch on, entry content comes back as stored.
    EXPECT_EQ(readEntry(m_archive, "res/a.txt").text(), "plain text");
}

TEST_F(FileUtilsZipTest, EntryNamesCompareCaseSensitively)
{
    writeZip(m_archive, {{"res/a.txt", "alpha"}}, Z_DEFLATED);
    // An upper-case spelling of an existing entry is not found, and the log names the spelling
    // that was asked for.
    ZipRead read = readEntry(m_archive, "RES/A.TXT");
    EXPECT_EQ(read.bytes, nullptr);
    EXPECT_EQ(read.size, 0u);
    EXPECT_NE(read.log.find("can not find RES/A.TXT"), std::string::npos) << read.log;
}

TEST_F(FileUtilsZipTest, EntriesThatEscapeTheirFolderAreRefused)
{
    // Parent references, absolute names and backslash separators are refused by name, each with a
    // log line.
    writeZip(m_archive,
             {{"../evil.txt", "evil"}, {"/etc/evil.txt", "evil"}, {"res/../../evil.txt", "evil"},
              {"res\\..\\..\\evil.txt", "evil"}, {"res/..hidden", "fine"}},
             Z_DEFLATED);
    for (const char* name : {"../evil.txt", "/etc/evil.txt", "res/../../evil.txt", "res\\..\\..\\evil.txt"})
    {
        ZipRead read = readEntry(m_archive, name);
        EXPECT_EQ(read.bytes, nullptr) << name;
        EXPECT_EQ(read.size, 0u) << name;
        EXPECT_NE(read.log.find("refusing zip entry"), std::string::npos) << read.log;
    }
    // A name that merely starts with two dots is an ordinary name.
    EXPECT_EQ(readEntry(m_archive, "res/..hidden").text(), "fine");
}

TEST_F(FileUtilsZipTest, BrokenArchivesGiveNullAndALogLine)
{
    const std::string name = "res/data.txt";
    const std::string payload = "0123456789abcdefghijklmnopqrstuvwxyz0123456789";
    struct Case
    {
        const char* what;
        int method;
        void (*damage)(std::string& bytes, size_t dataOffset);
        const char* logged;
    };
    // Replacing the bytes or halving them loses the central directory at the end, so open fails.
    // The other two keep the structure but change entry data: one bit of the fourth stored byte,
    // or the first eight deflated bytes, so the read is reported broken.
    const Case cases[] = {
        {"not a zip", Z_DEFLATED, [](std::string& b, size_t) { b = "this is not a zip archive"; },
         "can not open zip file"},
        {"cut short", Z_DEFLATED, [](std::string& b, size_t) { b.resize(b.size() / 2); },
         "can not open zip file"},
        {"stored bytes changed", 0, [](std::string& b, size_t at) { b[at + 3] ^= 0x20; }, "is broken"},
        {"compressed bytes changed", Z_DEFLATED,
         [](std::string& b, size_t at) {
             for (size_t i = 0; i < 8; ++i)
             {
                 b[at + i] = static_cast<char>(0xff);
             }
         },
         "is broken"},
    };
    for (const Case& c : cases)
    {
        writeZip(m_archive, {{name, payload}}, c.method);
        std::string bytes = readFile(m_archive);
        // Entry data starts at kLocalHeaderSize plus the name length: 30 + 12 = 42 for
        // res/data.txt.
        c.damage(bytes, kLocalHeaderSize + name.size());
        // Overwrites m_archive with the damaged bytes.
        writeFile(m_root, "patch.zip", bytes);

        ZipRead read = readEntry(m_archive, name.c_str());
        EXPECT_EQ(read.bytes, nullptr) << c.what;
        EXPECT_EQ(read.size, 0u) << c.what;
        EXPECT_NE(read.log.find(c.logged), std::string::npos) << c.what << ": " << read.log;
    }
}

TEST_F(FileUtilsZipTest, OnlyStoredAndDeflatedEntriesAreReadAndEveryOtherMethodIsRefusedWithALine)
{
    // A bzip2 entry was opened raw: its compressed bytes came back as its content.
    const std::string data = lantern_test::zipMethodEntryData();
    // Each case gives a method and whether it should read. Readable ones must return
    // zipMethodEntryData exactly; the rest must give null, size 0 and a line naming the method
    // number.
    for (const lantern_test::ZipMethodCase& c : lantern_test::zipMethodCases())
    {
        // compressedAbove marks cases whose compressed size exceeds the entry's size; the trace
        // names it so that a failure shows which case it was.
        SCOPED_TRACE(std::string(c.name) + (c.compressedAbove ? ", compressed size above its size" : ""));
        ASSERT_TRUE(lantern_test::writeZipOfMethod(m_archive, c));
        ZipRead read = readEntry(m_archive, "a");
        if (c.read)
        {
            EXPECT_EQ(read.text(), data);
            EXPECT_EQ(read.size, data.size());
            continue;
        }
        EXPECT_EQ(read.bytes, nullptr);
        EXPECT_EQ(read.size, 0u);
        EXPECT_NE(read.log.find("compression method " + std::to_string(c.method) + " is not read"), std::string::npos)
            << read.log;
    }
}

TEST_F(FileUtilsZipTest, AnArchiveIsFoundAsEveryFileIsHoweverItsNameIsSpelt)
{
    const std::string bundled = writeBundleFile("res/patch.zip", "");
    writeZip(bundled, {{"a", "alpha"}}, Z_DEFLATED);
    // A relative name found nowhere is not looked for in the working directory.
    char* cwd = getcwd(nullptr, 0);
    // Moves the working directory to m_root, so cwd.zip would be found if relative names fell back
    // to the working directory.
    ASSERT_EQ(chdir(m_root.c_str()), 0);
    writeZip(m_root + "/cwd.zip", {{"a", "alpha"}}, Z_DEFLATED);
    // Absolute spellings with .., // or ./ and relative names resolved through the search paths
    // all reach the bundle's res/patch.zip; cwd.zip exists only in the working directory.
    const struct
    {
        std::string archive;
        bool read;
    } cases[] = {
        {bundled, true},
        {m_bundle + "/res/nosuch/../patch.zip", true},
        {m_bundle + "//res/./patch.zip", true},
        {"res/patch.zip", true},
        {"./res//patch.zip", true},
        {"res/nosuch/../patch.zip", true},
        {"cwd.zip", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(readEntry(c.archive, "a").text(), c.read ? "alpha" : "") << c.archive;
        // isFileExist must agree with the read for every spelling.
        EXPECT_EQ(CCFileUtils::sharedFileUtils()->isFileExist(c.archive), c.read) << c.archive;
    }
    ASSERT_EQ(chdir(cwd), 0);
    free(cwd);
}

TEST_F(FileUtilsZipTest, MissingArchiveOrNamesGiveNull)
{
    struct Case
    {
        const char* archive;
        const char* entry;
    };
    std::string missing = m_root + "/missing.zip";
    // A missing file, a null archive name, a null entry name and an empty archive name must each
    // give null and size 0.
    const Case cases[] = {
        {missing.c_str(), "a"},
        {nullptr, "a"},
        {m_archive.c_str(), nullptr},
        {"", "a"},
    };
    writeZip(m_archive, {{"a", "alpha"}}, Z_DEFLATED);
    for (const Case& c : cases)
    {
        unsigned long size = 9;
        EXPECT_EQ(CCFileUtils::sharedFileUtils()->getFileDataFromZip(c.archive, c.entry, &size), nullptr);
        EXPECT_EQ(size, 0u);
    }
}

TEST_F(FileUtilsZipTest, EntryClaimingMoreThanTheArchiveCanHoldIsRefusedBeforeAllocating)
{
    // 500,000,000 bytes, far beyond the size of a one-entry archive; the expected log line quotes
    // this number.
    const uint32_t kClaimed = 500u * 1000 * 1000;
    struct Case
    {
        const char* what;
        int method;
        bool claimCompressedToo;
    };
    const Case cases[] = {
        {"deflated", Z_DEFLATED, false},
        {"stored", 0, false},
        {"deflated, compressed size claimed too", Z_DEFLATED, true},
        {"stored, compressed size claimed too", 0, true},
    };
    for (const Case& c : cases)
    {
        writeZip(m_archive, {{"a", "x"}}, c.method);
        std::string bytes = readFile(m_archive);
        const size_t central = bytes.find(std::string("PK\x01\x02", 4));
        uint32_t compressed = 0;
        // Reads the real compressed size from the central header, so the cases that leave it alone
        // write it back unchanged.
        memcpy(&compressed, bytes.data() + central + kCentralCompressedSizeOffset, 4);
        // The uncompressed size is always inflated; the compressed size only in the
        // claimCompressedToo cases.
        claimSizes(bytes, c.claimCompressedToo ? kClaimed : compressed, kClaimed);
        writeFile(m_root, "patch.zip", bytes);

        ZipRead read = readEntry(m_archive, "a");
        EXPECT_EQ(read.bytes, nullptr) << c.what;
        EXPECT_EQ(read.size, 0u) << c.what;
        // The log must name the claimed size, which shows the refusal came from the size check
        // rather than a failed read.
        EXPECT_NE(read.log.find("claims 500000000 bytes, more than the archive can hold"), std::string::npos)
            << c.what << " (" << bytes.size() << " bytes): " << read.log;
    }
}

TEST_F(FileUtilsZipTest, DenselyCompressedEntryStillReads)
{
    // Zeros deflate about as tightly as anything can.
    const std::string zeros(4 * 1024 * 1024, '\0');
    writeZip(m_archive, {{"zeros.bin", zeros}}, Z_DEFLATED);
    ZipRead read = readEntry(m_archive, "zeros.bin");
    // 4 * 1024 * 1024 = 4194304 bytes must all come back, so a large size on a small compressed
    // stream is not refused by itself.
    EXPECT_EQ(read.size, zeros.size());
    EXPECT_EQ(read.text(), zeros);
}
