/*
 * Gives each case a fresh temporary root holding bundle and Documents folders. SetUp points the
 * platform bundle, documents, config and caches roots into that root. It also purges the file
 * utilities and the user defaults, so their next use opens from the new roots. TearDown purges
 * them again, resets the roots and deletes the tree. Free helpers list folder entries, xor data
 * with a key and rewrite a file in its scrambled form. Descrambling is read through a file-scope
 * flag, which ScopedDescrambleSwitch sets and installs as CCFileUtils' switch for as long as the
 * object lives.
 */
#include "support/FileTestFolders.h"

#include "support/FileContents.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/linux/CCFileSystem.h"
#include "platform/linux/CCPlatformPaths.h"
#include "platform/linux/CCUserDefaultsStore.h"
#include "support/user_default/CCUserDefault.h"

namespace lantern_test {
namespace {

// The user defaults open their store once; dropping it makes the next use open the one in
// the folders the case has set.
void dropUserDefaults()
{
    lantern::CCUserDefault::purgeSharedUserDefault();
    lantern::CCUserDefaultsStore::purgeStandardStore();
}

// The switch installed in CCFileUtils is descramblingOn, a function with no parameters. The on/off
// state therefore has to live here rather than be passed in.
bool s_descramblingOn = false;

bool descramblingOn()
{
    return s_descramblingOn;
}

void removeTree(const std::string& path)
{
    // lstat rather than stat, so a symbolic link is unlinked instead of being followed into the
    // folder it points to.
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
        // This runs only after every entry is removed, because rmdir removes only an empty folder.
        rmdir(path.c_str());
        return;
    }
    unlink(path.c_str());
}

}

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
    // mkdtemp replaces the six X's in place, so the template must be a writable array.
    char templ[] = "/tmp/lantern-files-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    m_root = templ;
    m_bundle = m_root + "/bundle";
    m_documents = m_root + "/Documents";
    ASSERT_TRUE(lantern::CCFileSystem::makeFolders(m_bundle));
    ASSERT_TRUE(lantern::CCFileSystem::makeFolders(m_documents));
    // Purged together with the root changes below, so the file utilities are started afresh for
    // this case's folders.
    lantern::CCFileUtils::purgeFileUtils();
    lantern::CCPlatformPaths::setBundleRoot(m_bundle);
    lantern::CCPlatformPaths::setDocumentsRoot(m_documents);
    // Settings and caches stay inside the case's folder too, never in the user's own.
    lantern::CCPlatformPaths::setConfigRoot(m_root + "/config");
    lantern::CCPlatformPaths::setCachesRoot(m_root + "/caches");
    dropUserDefaults();
}

void FileTestFolders::TearDown()
{
    dropUserDefaults();
    lantern::CCFileUtils::purgeFileUtils();
    lantern::CCPlatformPaths::reset();
    removeTree(m_root);
}

std::string FileTestFolders::writeFile(const std::string& folder, const std::string& relativePath,
                                       const std::string& contents)
{
    std::string fullPath = folder + "/" + relativePath;
    writeWholeFile(fullPath, contents);
    return fullPath;
}

std::string FileTestFolders::readFile(const std::string& fullPath)
{
    return readWholeFile(fullPath);
}

std::string xorWith(const std::string& data, const unsigned char key[16])
{
    std::string result = data;
    for (size_t i = 0; i < result.size(); ++i)
    {
        // Byte i is xored with key byte i % 16, so byte 17 uses key[1]. Xoring twice with the same
        // key gives the data back.
        result[i] = static_cast<char>(result[i] ^ key[i % 16]);
    }
    return result;
}

void scrambleFile(const std::string& fullPath)
{
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> scrambled(
        lantern::CCFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "rb", &size, true));
    ASSERT_NE(scrambled, nullptr) << fullPath;
    std::ofstream out(fullPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(scrambled.get()), static_cast<std::streamsize>(size));
}

ScopedDescrambleSwitch::ScopedDescrambleSwitch(bool on)
{
    s_descramblingOn = on;
    lantern::CCFileUtils::setDescrambleSwitch(&descramblingOn);
}

ScopedDescrambleSwitch::~ScopedDescrambleSwitch()
{
    s_descramblingOn = false;
    // Turns the flag off and removes the switch, so later cases run without descrambling.
    lantern::CCFileUtils::setDescrambleSwitch(nullptr);
}

}
