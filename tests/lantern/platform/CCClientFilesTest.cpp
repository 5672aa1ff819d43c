// The client writes only inside its own folders and never replaces what is not a regular
// file: the check itself, then every engine writer a script or a stored setting reaches.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "platform/linux/CCClientFiles.h"
#include "platform/linux/CCFileSystem.h"
#include "platform/linux/CCUserDefaultsStore.h"
#include "support/FileContents.h"
#include "support/FileTestFolders.h"
#include "support/LogLines.h"
#include "support/UnwritableTargets.h"
#include "support/user_default/CCUserDefault.h"

using lantern::CCClientFiles;
using lantern_test::FileTestFolders;
using lantern_test::LogLines;
using lantern_test::UnwritableTargets;

namespace {

class ClientFilesTest : public FileTestFolders
{
protected:
    void SetUp() override
    {
        FileTestFolders::SetUp();
        // The outside folder is the target that refusals must leave untouched; config and caches
        // hold the writable stores the cases below expect.
        m_outside = m_root + "/outside";
        ASSERT_TRUE(lantern::CCFileSystem::makeFolders(m_outside));
        ASSERT_TRUE(lantern::CCFileSystem::makeFolders(m_root + "/config"));
        ASSERT_TRUE(lantern::CCFileSystem::makeFolders(m_root + "/caches"));
    }

    // Whether the path may be written; a refusal must say so in one line naming it.
    bool mayWrite(const std::string& path)
    {
        LogLines log;
        const bool may = CCClientFiles::mayWrite(path);
        // A refusal must give exactly one line that names the refused path; an allowed write must
        // log nothing.
        const std::vector<std::string> lines = log.lines();
        if (may)
        {
            EXPECT_TRUE(lines.empty()) << path;
        }
        else
        {
            EXPECT_EQ(lines.size(), 1u) << path;
            EXPECT_TRUE(!lines.empty() && lines[0].find("refusing to write " + path) != std::string::npos) << path;
        }
        return may;
    }

    // Every writer must leave every target as it stood and answer false with one log line.
    template <typename Write>
    void expectEveryTargetRefused(const char* writer, const UnwritableTargets& targets, Write write)
    {
        for (const UnwritableTargets::Target& target : targets.targets())
        {
            // The trace labels each failure with the writer and the target it met.
            SCOPED_TRACE(std::string(writer) + " onto " + target.what);
            LogLines log;
            EXPECT_FALSE(write(target));
            EXPECT_EQ(log.lines().size(), 1u);
        }
        // The test takes an empty report from changes() to mean every target still stands as it
        // was.
        EXPECT_EQ(targets.changes(), "") << writer;
    }

    std::string m_outside;
};

TEST_F(ClientFilesTest, OnlyFilesInsideTheClientsFoldersMayBeWritten)
{
    writeDocumentsFile("kept.txt", "x");
    writeDocumentsFile("sub/.keep", "");
    // These links cover the cases: one to a file inside, one dangling, one to a folder outside,
    // and one to a folder inside.
    ASSERT_EQ(symlink((m_documents + "/kept.txt").c_str(), (m_documents + "/inside-link").c_str()), 0);
    ASSERT_EQ(symlink((m_documents + "/none").c_str(), (m_documents + "/dangling").c_str()), 0);
    ASSERT_EQ(symlink(m_outside.c_str(), (m_documents + "/away").c_str()), 0);
    ASSERT_EQ(symlink((m_documents + "/sub").c_str(), (m_documents + "/folder-link").c_str()), 0);
    const struct
    {
        std::string path;
        bool may;
    } cases[] = {
        {m_documents + "/new.txt", true},
        {m_documents + "/kept.txt", true},
        {m_documents + "/sub/new.txt", true},
        {m_root + "/config/settings", true},
        {m_root + "/caches/UserDefault.xml", true},
        // A link is not a file of ours, wherever it leads.
        {m_documents + "/inside-link", false},
        {m_documents + "/folder-link/new.txt", true},
        {m_outside + "/new.txt", false},
        {m_root + "/bundle/new.txt", false},
        {m_documents + "/../new.txt", false},
        {m_documents + "/sub/../../outside/new.txt", false},
        {m_documents + "/away/new.txt", false},
        {m_documents + "/missing/new.txt", false},
        {m_documents + "/sub", false},
        {m_documents + "/folder-link", false},
        {m_documents + "/dangling", false},
        {m_documents + "/", false},
        {m_documents + "/sub/..", false},
        {"relative.txt", false},
        {"", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(mayWrite(c.path), c.may) << c.path;
        // The form that opens a folder once for many files agrees.
        const size_t slash = c.path.rfind('/');
        if (slash != std::string::npos)
        {
            LogLines quiet;
            const lantern::CCClientFolder folder = lantern::CCClientFolder::open(c.path.substr(0, slash));
            EXPECT_EQ(folder.valid() && folder.mayWrite(c.path.substr(slash + 1)), c.may) << c.path;
        }
    }
    EXPECT_FALSE(lantern::CCFileSystem::exists(m_outside + "/new.txt"));
}

TEST_F(ClientFilesTest, RemovingFromAFolderThatIsNotThereRemovesNothingQuietly)
{
    // The update clears its folders at every start, most of the time when none is there.
    writeDocumentsFile("sub/kept.txt", "x");
    ASSERT_EQ(symlink(m_outside.c_str(), (m_documents + "/away").c_str()), 0);
    writeFile(m_outside, "kept.txt", "x");
    const struct
    {
        const char* what;
        // Each remover is taken as a plain function pointer, so all three must share this
        // signature.
        bool (*remove)(const std::string&);
        std::string path;
        bool result;
        size_t lines;
    } cases[] = {
        {"a file", CCClientFiles::remove, m_documents + "/missing/file.txt", true, 0},
        {"a tree", CCClientFiles::removeTree, m_documents + "/missing/deeper/tree", true, 0},
        {"an empty folder", CCClientFiles::removeEmptyFolder, m_documents + "/missing/folder", false, 0},
        {"a file in a standing folder", CCClientFiles::remove, m_documents + "/sub/none.txt", true, 0},
        // What stands outside is still refused with its line, and left.
        {"a file through a link leading out", CCClientFiles::remove, m_documents + "/away/kept.txt", false, 1},
        {"a file outside", CCClientFiles::remove, m_outside + "/kept.txt", false, 1},
    };
    for (const auto& c : cases)
    {
        LogLines log;
        EXPECT_EQ(c.remove(c.path), c.result) << c.what;
        EXPECT_EQ(log.lines().size(), c.lines) << c.what;
    }
    EXPECT_TRUE(lantern::CCFileSystem::exists(m_outside + "/kept.txt"));
    EXPECT_TRUE(lantern::CCFileSystem::exists(m_documents + "/sub/kept.txt"));
}

TEST_F(ClientFilesTest, DevicesFifosAndLinksLeadingOutAreRefused)
{
    UnwritableTargets targets(m_documents, m_outside, "target");
    for (const UnwritableTargets::Target& target : targets.targets())
    {
        // Each target must be refused by the check alone, before any writer is tried.
        EXPECT_FALSE(mayWrite(target.path)) << target.what;
    }
    expectEveryTargetRefused("CCClientFiles::write", targets, [](const UnwritableTargets::Target& target) {
        return CCClientFiles::write(target.path, "x", 1);
    });
}

TEST_F(ClientFilesTest, EveryEngineWriterRefusesWhatItMayNotReplace)
{
    UnwritableTargets targets(m_documents, m_outside, "saved.png");
    // A 2 x 2 image at 8 bits per channel and 4 channels needs 2 * 2 * 4 = 16 bytes.
    unsigned char pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
    lantern::CCImage* image = new lantern::CCImage();
    EXPECT_TRUE(image->initWithImageData(pixels, sizeof(pixels), lantern::CCImage::kFmtRawData, 2, 2, 8));
    expectEveryTargetRefused("CCImage::saveToFile", targets, [&](const UnwritableTargets::Target& target) {
        return image->saveToFile(target.path.c_str(), false);
    });
    // The image was made with new, so it is released after its last use.
    image->release();

    lantern::CCDictionary* dict = lantern::CCDictionary::create();
    dict->setObject(lantern::CCString::create("v"), "k");
    expectEveryTargetRefused("CCFileUtils::writeToFile", targets, [&](const UnwritableTargets::Target& target) {
        return fileUtils()->writeToFile(dict, target.path);
    });

    // The settings store reads nothing from a FIFO or a device, and writes nothing over them.
    for (const UnwritableTargets::Target& target : targets.targets())
    {
        // A store is opened on each target path; giving it a value makes synchronize try a write,
        // which must fail with one log line.
        lantern::CCUserDefaultsStore store(target.path);
        store.setString("k", "v");
        LogLines log;
        EXPECT_FALSE(store.synchronize()) << target.what;
        EXPECT_EQ(log.lines().size(), 1u) << target.what;
    }
    EXPECT_EQ(targets.changes(), "");
}

// The stores the engine keeps at fixed names: a FIFO there neither blocks nor is replaced.
TEST_F(ClientFilesTest, TheSettingsStoresLeaveAFifoAtTheirOwnNamesAlone)
{
    const std::string store = lantern::CCUserDefaultsStore::defaultStorePath();
    const std::string legacy = lantern::CCUserDefault::getXMLFilePath();
    // A FIFO at each store's fixed path would block a reader opening it while no writer is
    // present; the test finishing shows neither store opened it that way.
    ASSERT_EQ(mkfifo(store.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(legacy.c_str(), 0600), 0);
    lantern::CCUserDefault* defaults = lantern::CCUserDefault::sharedUserDefault();
    // Nothing is read from the FIFO, so the default comes back.
    EXPECT_EQ(defaults->getStringForKey("k", "none"), "none");
    defaults->setStringForKey("k", "v");
    defaults->flush();
    // The value set is still returned after flush, though nothing could be written.
    EXPECT_EQ(defaults->getStringForKey("k", "none"), "v");
    // Purging both shared stores ends their use of the paths before lstat checks that the FIFOs
    // still stand.
    lantern::CCUserDefault::purgeSharedUserDefault();
    lantern::CCUserDefaultsStore::purgeStandardStore();
    struct stat info;
    ASSERT_EQ(lstat(store.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    ASSERT_EQ(lstat(legacy.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

}
