// The folders a run over many files works in are opened once each through their parents, and
// are the folders their names lead to as checked: a link standing for a folder leads only
// inside the client's folders, never out, and "..", a file or a missing folder open nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/linux/CCOpenFolders.h"
#include "support/FileTestFolders.h"

namespace fs = std::filesystem;
using lantern::CCClientFolder;
using lantern::CCOpenFolders;
using lantern_test::FileTestFolders;

namespace {

class OpenFoldersTest : public FileTestFolders
{
protected:
    // The device and inode of what the folder's descriptor holds, beside what the path leads to.
    static bool isFolderAt(const CCClientFolder* folder, const std::string& path)
    {
        struct stat held;
        struct stat named;
        return folder && fstat(folder->descriptor(), &held) == 0 && stat(path.c_str(), &named) == 0 &&
               held.st_dev == named.st_dev && held.st_ino == named.st_ino;
    }
};

TEST_F(OpenFoldersTest, FoldersAreMadeOnceAskedAndOpenedThroughTheirParents)
{
    CCOpenFolders folders(m_documents + "/res");
    EXPECT_EQ(folders.at("a/b", false), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(isFolderAt(folders.at("a/b", true), m_documents + "/res/a/b"));
    EXPECT_TRUE(isFolderAt(folders.at("a/c/", true), m_documents + "/res/a/c"));
    EXPECT_TRUE(isFolderAt(folders.at("./a//b", false), m_documents + "/res/a/b"));
    EXPECT_TRUE(isFolderAt(folders.at("", false), m_documents + "/res"));
    struct stat made;
    ASSERT_EQ(stat((m_documents + "/res/a/c").c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0700u);
    // A folder kept open stays the one opened when another process moves it away.
    const CCClientFolder* b = folders.at("a/b", false);
    ASSERT_NE(b, nullptr);
    fs::rename(m_documents + "/res/a/b", m_documents + "/res/a/moved");
    EXPECT_TRUE(isFolderAt(folders.at("a/b", false), m_documents + "/res/a/moved"));
}

TEST_F(OpenFoldersTest, LinksLeadOnlyInsideTheClientsFolders)
{
    const std::string outside = m_root + "/outside";
    fs::create_directories(outside);
    fs::create_directories(m_documents + "/res/real");
    fs::create_directory_symlink(m_documents + "/res/real", m_documents + "/res/inside");
    fs::create_directory_symlink(outside, m_documents + "/res/out");
    writeDocumentsFile("res/file", "x");
    CCOpenFolders folders(m_documents);
    EXPECT_TRUE(isFolderAt(folders.at("res/inside", false), m_documents + "/res/real"));
    struct Case
    {
        const char* relative;
        bool make;
    };
    for (const Case& c : {Case{"res/out", false}, Case{"res/out/deeper", true}, Case{"res/file", false},
                          Case{"res/file/deeper", true}, Case{"res/../..", false}, Case{"..", true}})
    {
        SCOPED_TRACE(c.relative);
        std::string why;
        EXPECT_EQ(folders.at(c.relative, c.make, &why), nullptr);
        EXPECT_FALSE(why.empty());
    }
    EXPECT_TRUE(fs::is_empty(outside));
    // A root leading out opens nothing below it either.
    CCOpenFolders out(m_documents + "/res/out");
    EXPECT_EQ(out.at("made", true), nullptr);
    EXPECT_TRUE(fs::is_empty(outside));
}

TEST_F(OpenFoldersTest, ARelativeFileNameSplitsIntoItsFolderAndName)
{
    std::string folder;
    std::string name;
    CCOpenFolders::split("res/d0/f.lua", folder, name);
    EXPECT_EQ(folder, "res/d0");
    EXPECT_EQ(name, "f.lua");
    CCOpenFolders::split("version", folder, name);
    EXPECT_EQ(folder, "");
    EXPECT_EQ(name, "version");
}

}
