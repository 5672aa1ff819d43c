/*
 * Gives each file test its own folder tree under /tmp, holding a bundle and a Documents folder,
 * points CCPlatformPaths at them and purges CCFileUtils so nothing cached by an earlier test is
 * read. TearDown purges again, restores the default roots and deletes the whole tree. Helpers
 * write and read files whole as bytes, making any missing parent folders first.
 * ScopedDescrambleSwitch installs a function that reads a file-local flag, for as long as it
 * lives.
 */
#include "FileTestFolders.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/linux/CCPlatformPaths.h"

namespace lantern_test {
namespace {

bool s_descramblingOn = false;

bool descramblingOn()
{
    return s_descramblingOn;
}

// Makes each prefix ending before a '/', starting the search at index 1 so a leading slash does
// not make an empty path; "/tmp/x/b" makes /tmp, /tmp/x, then /tmp/x/b, ignoring folders that
// already exist.
void makeFolders(const std::string& path)
{
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1))
    {
        mkdir(path.substr(0, pos).c_str(), 0700);
    }
    mkdir(path.c_str(), 0700);
}

// lstat lets a link be unlinked rather than followed, so a link's target outside the tree keeps
// its contents; a folder is emptied depth-first before rmdir.
void removeTree(const std::string& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
    {
        return;
    }
    if (S_ISDIR(info.st_mode))
    {
        for (const std::string& name : listFolderNames(path))
        {
            removeTree(path + "/" + name);
        }
        rmdir(path.c_str());
        return;
    }
    unlink(path.c_str());
}

}

// A missing or unreadable folder gives an empty list; "." and ".." are never listed.
std::vector<std::string> listFolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
    {
        return names;
    }
    while (dirent* entry = readdir(dir))
    {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
        {
            names.push_back(name);
        }
    }
    closedir(dir);
    return names;
}

void FileTestFolders::SetUp()
{
    // mkdtemp replaces the X's in place with a new, unique folder name.
    char templ[] = "/tmp/lantern-files-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    m_root = templ;
    m_bundle = m_root + "/bundle";
    m_documents = m_root + "/Documents";
    makeFolders(m_bundle);
    makeFolders(m_documents);
    lantern::CCFileUtils::purgeFileUtils();
    lantern::CCPlatformPaths::setBundleRoot(m_bundle);
    lantern::CCPlatformPaths::setDocumentsRoot(m_documents);
}

void FileTestFolders::TearDown()
{
    lantern::CCFileUtils::purgeFileUtils();
    lantern::CCPlatformPaths::reset();
    removeTree(m_root);
}

std::string FileTestFolders::writeFile(const std::string& folder, const std::string& relativePath,
                                       const std::string& contents)
{
    std::string fullPath = folder + "/" + relativePath;
    // fullPath always holds the slash added above, so the folder part is never empty of a
    // separator.
    makeFolders(fullPath.substr(0, fullPath.find_last_of('/')));
    std::ofstream out(fullPath, std::ios::binary);
    out << contents;
    return fullPath;
}

std::string FileTestFolders::readFile(const std::string& fullPath)
{
    std::ifstream in(fullPath, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

ScopedDescrambleSwitch::ScopedDescrambleSwitch(bool on)
{
    s_descramblingOn = on;
    lantern::CCFileUtils::setDescrambleSwitch(&descramblingOn);
}

ScopedDescrambleSwitch::~ScopedDescrambleSwitch()
{
    // The flag and the switch are cleared together, so a later test starts with no switch
    // installed.
    s_descramblingOn = false;
    lantern::CCFileUtils::setDescrambleSwitch(nullptr);
}

}
