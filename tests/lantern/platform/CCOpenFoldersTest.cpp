// The folders a run over many files works in are opened once each through their parents, and
// are the folders their names lead to as checked: a link standing for a folder leads only
// inside the client's folders, never out, and "..", a file or a missing folder open nothing.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

    // The descriptors this process holds.
    static int openDescriptors()
    {
        int count = 0;
        DIR* listed = opendir("/proc/self/fd");
        while (listed && readdir(listed))
        {
            ++count;
        }
        if (listed)
        {
            closedir(listed);
        }
        return count;
    }

    // "1/2/.../depth", made below res/.
    std::string makeChain(int depth)
    {
        std::string chain;
        for (int i = 1; i <= depth; ++i)
        {
            chain += (i > 1 ? "/" : "") + std::to_string(i);
        }
        fs::create_directories(m_documents + "/res/" + chain);
        return chain;
    }

    // The first depth names of the chain.
    static std::string prefix(const std::string& chain, int depth)
    {
        size_t end = 0;
        for (int i = 0; i < depth; ++i)
        {
            end = chain.find('/', end + 1);
        }
        return chain.substr(0, end);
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

// However deep the folder asked for, the root and a few folders of its chain stay open; a
// folder above them is the one its names lead to.
TEST_F(OpenFoldersTest, AChainOfAnyDepthHoldsTheSameFewFolders)
{
    const std::string chain = makeChain(300);
    CCOpenFolders folders(m_documents + "/res");
    const int before = openDescriptors();
    const CCClientFolder* deepest = folders.at(chain, false);
    ASSERT_NE(deepest, nullptr);
    EXPECT_LE(openDescriptors() - before, 1 + 8);
    for (const int depth : {299, 292, 291, 150, 1, 0, 300, 2, 300})
    {
        SCOPED_TRACE("depth " + std::to_string(depth));
        const std::string relative = prefix(chain, depth);
        // A path this deep is longer than the system resolves: compared a folder at a time.
        CCOpenFolders check(m_documents + "/res");
        struct stat expected;
        struct stat got;
        const CCClientFolder* reached = folders.at(relative, false);
        ASSERT_NE(reached, nullptr);
        ASSERT_EQ(fstat(reached->descriptor(), &got), 0);
        ASSERT_EQ(fstat(check.at(relative, false)->descriptor(), &expected), 0);
        EXPECT_EQ(got.st_ino, expected.st_ino);
        EXPECT_LE(openDescriptors() - before, 2 * (1 + 8));
    }
    EXPECT_NE(folders.at(chain + "/made", true), nullptr);
    EXPECT_TRUE(fs::is_directory(m_documents + "/res/" + chain + "/made"));
}

// A folder above those held is reached again through "..", only where that leads to the
// folder first opened there: a held folder moved elsewhere, or reached through a link, has
// another above it, and the folder is walked to again from the root by its names.
TEST_F(OpenFoldersTest, AFolderAboveThoseHeldIsTheOneItsNamesLeadTo)
{
    const std::string chain = makeChain(12);
    fs::create_directories(m_documents + "/res/x");
    CCOpenFolders folders(m_documents + "/res");
    ASSERT_NE(folders.at(chain, false), nullptr);
    // The fifth folder, the highest held, moved under another.
    fs::rename(m_documents + "/res/" + prefix(chain, 5), m_documents + "/res/x/5");
    EXPECT_TRUE(isFolderAt(folders.at(prefix(chain, 3), false), m_documents + "/res/1/2/3"));
    EXPECT_TRUE(isFolderAt(folders.at(prefix(chain, 4), false), m_documents + "/res/1/2/3/4"));
    EXPECT_EQ(folders.at(prefix(chain, 5), false), nullptr);

    // A link in the middle of a chain: the folder above what it leads to is not the one above it.
    fs::create_directories(m_documents + "/res/real/deep/a/b/c/d/e/f/g/h/i/j");
    fs::create_directories(m_documents + "/res/p");
    fs::create_directory_symlink(m_documents + "/res/real/deep", m_documents + "/res/p/link");
    const std::string linked = "p/link/a/b/c/d/e/f/g/h/i/j";
    ASSERT_NE(folders.at(linked, false), nullptr);
    EXPECT_TRUE(isFolderAt(folders.at("p/link/a", false), m_documents + "/res/real/deep/a"));
    EXPECT_TRUE(isFolderAt(folders.at("p", false), m_documents + "/res/p"));
    EXPECT_TRUE(isFolderAt(folders.at("", false), m_documents + "/res"));
    ASSERT_NE(folders.at(linked, false), nullptr);
    EXPECT_TRUE(isFolderAt(folders.at("real", false), m_documents + "/res/real"));
}

// A walk hears every name below a folder once, a link as itself and never what it leads to,
// each folder before or after what it holds as asked; emptying a folder leaves it and what
// lies beside it.
TEST_F(OpenFoldersTest, AWalkHearsEveryNameOnceInTheOrderAsked)
{
    fs::create_directories(m_documents + "/res/empty");
    fs::create_directories(m_documents + "/res/d1/d2/d3");
    writeDocumentsFile("res/a.txt", "a");
    writeDocumentsFile("res/d1/b.txt", "b");
    writeDocumentsFile("res/d1/d2/c.txt", "c");
    fs::create_directory_symlink(m_documents + "/res/d1", m_documents + "/res/link");
    const std::map<std::string, bool> expected = {{"a.txt", false},  {"empty", true},        {"d1", true},
                                                  {"d1/b.txt", false}, {"d1/d2", true},        {"d1/d2/c.txt", false},
                                                  {"d1/d2/d3", true},  {"link", false}};
    for (const CCOpenFolders::Order order : {CCOpenFolders::Order::FoldersFirst, CCOpenFolders::Order::FoldersLast})
    {
        CCOpenFolders folders(m_documents + "/res");
        std::vector<std::pair<std::string, bool>> heard;
        EXPECT_TRUE(folders.walk("", [&heard](const std::string& name, bool folder) {
            heard.emplace_back(name, folder);
            return true;
        }, order));
        const std::map<std::string, bool> heardOnce(heard.begin(), heard.end());
        EXPECT_EQ(heardOnce, expected);
        EXPECT_EQ(heard.size(), expected.size());
        for (size_t i = 0; i < heard.size(); ++i)
        {
            for (size_t j = 0; j < heard.size(); ++j)
            {
                const bool below = heard[j].first.rfind(heard[i].first + "/", 0) == 0;
                if (below)
                {
                    EXPECT_EQ(i < j, order == CCOpenFolders::Order::FoldersFirst) << heard[i].first << " " << heard[j].first;
                }
            }
        }
        int heardBeforeStop = 0;
        EXPECT_FALSE(folders.walk("d1", [&heardBeforeStop](const std::string&, bool) {
            ++heardBeforeStop;
            return false;
        }, order));
        EXPECT_EQ(heardBeforeStop, 1);
    }
    CCOpenFolders folders(m_documents + "/res");
    EXPECT_TRUE(folders.empty("d1"));
    EXPECT_TRUE(fs::is_directory(m_documents + "/res/d1"));
    EXPECT_TRUE(fs::is_empty(m_documents + "/res/d1"));
    EXPECT_TRUE(fs::is_symlink(m_documents + "/res/link"));
    EXPECT_TRUE(fs::exists(m_documents + "/res/a.txt"));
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
