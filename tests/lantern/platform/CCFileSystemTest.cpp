/*
 * Tests CCFileSystem's folder making and whole-file replacement inside the temporary tree that
 * FileTestFolders sets up under m_root. Modes are checked through modeOf, and folder listings are
 * compared after each step to show that no temporary file is left beside the target. Besides what
 * a test writes, m_root holds only "Documents" and "bundle". ScopedUmask changes the process umask
 * for a single loop pass, so replaceFileContents can be shown to give kPrivateFileMode whatever
 * the mask.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/linux/CCFileSystem.h"
#include "support/FileTestFolders.h"

using lantern::CCFileSystem;
using lantern_test::FileTestFolders;
using lantern_test::listFolderNames;

namespace {

typedef std::vector<std::string> Names;

mode_t modeOf(const std::string& path)
{
    struct stat info;
    // Only the permission and special bits (07777) are kept, so the file type bits do not affect
    // comparisons; a path that stat cannot reach reads as 0.
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Sets the process umask for the life of the object.
class ScopedUmask
{
public:
    // umask returns the previous mask, which is kept so that the destructor can put it back;
    // nested objects restore in reverse order.
    explicit ScopedUmask(mode_t mask) : m_old(umask(mask)) {}
    ~ScopedUmask() { umask(m_old); }

private:
    mode_t m_old;
};

class FileSystemTest : public FileTestFolders
{
protected:
    // The listing order is not relied on; after sorting, "Documents" comes before "bundle" because
    // uppercase letters sort before lowercase ones byte by byte.
    static Names sortedNames(const std::string& folder)
    {
        Names names = listFolderNames(folder);
        std::sort(names.begin(), names.end());
        return names;
    }
};

}

TEST_F(FileSystemTest, MakeFoldersMakesTheWholeChainPrivate)
{
    const std::string deep = m_root + "/a/b/c";
    // The trailing slash is accepted, and both the first new folder and the deepest one must get
    // the private mode.
    EXPECT_TRUE(CCFileSystem::makeFolders(deep + "/"));
    EXPECT_EQ(modeOf(m_root + "/a"), CCFileSystem::kPrivateFolderMode);
    EXPECT_EQ(modeOf(deep), CCFileSystem::kPrivateFolderMode);
    // Folders that are there already are fine.
    EXPECT_TRUE(CCFileSystem::makeFolders(deep));

    // Only the folders up to the last slash are made: x/y exists afterwards, but nothing named
    // file.txt does.
    EXPECT_TRUE(CCFileSystem::makeParentFolders(m_root + "/x/y/file.txt"));
    EXPECT_EQ(listFolderNames(m_root + "/x"), Names{"y"});
    EXPECT_TRUE(listFolderNames(m_root + "/x/y").empty());
}

TEST_F(FileSystemTest, MakeFoldersFailsWhereAFileIsInTheWay)
{
    writeFile(m_root, "blocker", "x");
    // "blocker" is a regular file, so nothing can be made below it, and both calls must report
    // false.
    EXPECT_FALSE(CCFileSystem::makeFolders(m_root + "/blocker/below"));
    EXPECT_FALSE(CCFileSystem::makeParentFolders(m_root + "/blocker/below/file.txt"));
}

TEST_F(FileSystemTest, ReplacedFileIsPrivateWhateverTheUmask)
{
    const std::string path = m_root + "/store.txt";
    writeFile(m_root, "store.txt", "old contents");
    // The file starts at 0644, so any private mode seen afterwards must come from the replacement
    // and not from the old file.
    chmod(path.c_str(), 0644);
    // Under mask 0277 even the owner's write bit would be masked off a newly created file, so
    // matching kPrivateFileMode under all three masks shows the mode is not left to the umask.
    for (mode_t mask : {mode_t(0), mode_t(022), mode_t(0277)})
    {
        ScopedUmask scoped(mask);
        // to_string prints the mask in decimal (022 gives "18"); the text only needs to differ
        // from one pass to the next.
        const std::string text = "written under umask " + std::to_string(mask);
        EXPECT_TRUE(CCFileSystem::replaceFileContents(path, text.data(), text.size())) << mask;
        EXPECT_EQ(readFile(path), text) << mask;
        EXPECT_EQ(modeOf(path), CCFileSystem::kPrivateFileMode) << mask;
    }
    // Only the target sits beside the two fixture folders, so no temporary file from any pass is
    // left behind.
    EXPECT_EQ(sortedNames(m_root), (Names{"Documents", "bundle", "store.txt"}));
}

// The temporary beside a name is longer than the name: names up to the longest a folder
// holds (255 bytes; ideographs of three bytes cut at 254) are replaced all the same.
TEST_F(FileSystemTest, NamesUpToTheLongestAFolderHoldsAreReplaced)
{
    // 85 repeats of the same three bytes, which makes 255 bytes of multi-byte text.
    const std::string ideographs = [] {
        std::string text;
        for (int i = 0; i < 85; ++i)
        {
            text += "\xe5\xad\x97";
        }
        return text;
    }();
    // Plain names of 248, 249 and 255 bytes and the multi-byte one; each must end up under its own
    // name with the new contents.
    for (const std::string& name : {std::string(248, 'n'), std::string(249, 'n'), std::string(255, 'n'), ideographs})
    {
        SCOPED_TRACE(name.size());
        const std::string path = m_root + "/" + name;
        EXPECT_TRUE(CCFileSystem::replaceFileContents(path, "new", 3));
        EXPECT_EQ(readFile(path), "new");
        EXPECT_EQ(sortedNames(m_root), (Names{"Documents", "bundle", name}));
        // Removed so that the next name's listing holds only that name.
        unlink(path.c_str());
    }
}

TEST_F(FileSystemTest, FailedReplaceIsReportedAndLeavesNoTemporary)
{
    // A folder in the way: the temporary is written, the rename fails.
    const std::string folder = m_root + "/taken";
    // A non-empty folder sits at the target path, so the rename over it fails and "inside" must
    // survive untouched.
    ASSERT_TRUE(CCFileSystem::makeFolders(folder + "/inside"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(CCFileSystem::replaceFileContents(folder, "x", 1));
    // The failure is reported on stdout as "can not write" followed by the path.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("can not write " + folder), std::string::npos);
    EXPECT_EQ(sortedNames(m_root), (Names{"Documents", "bundle", "taken"}));
    EXPECT_EQ(listFolderNames(folder), Names{"inside"});

    // No folder to hold the temporary.
    EXPECT_FALSE(CCFileSystem::replaceFileContents(m_root + "/missing/file.txt", "x", 1));
    EXPECT_EQ(sortedNames(m_root), (Names{"Documents", "bundle", "taken"}));
}
