/*
 * Builds and reads back Documents folders for the update tests. OldDocumentsTest makes a fresh
 * root, installs its Documents through ScopedClientFolders, and writes the old res files. TearDown
 * releases that installation before deleting the root. The free functions map files to their
 * contents, list every entry name, write a tree described by a map, and read permission bits.
 */
#include "DocumentsFixture.h"

#include <sys/stat.h>

#include <filesystem>

#include "AccountServerProcess.h"
#include "UpdateStaging.h"
#include "ZipFixtures.h"

namespace fs = std::filesystem;

namespace lantern_test {

void OldDocumentsTest::SetUp()
{
    m_root = makeTemporaryFolder();
    m_documents = m_root + "/Documents";
    fs::create_directories(m_documents + "/res");
    m_clientFolders.reset(new ScopedClientFolders(m_documents));
    ASSERT_TRUE(writeBytes(m_documents + "/res/version", "1"));
    ASSERT_TRUE(writeBytes(m_documents + "/res/a.txt", "old"));
}

void OldDocumentsTest::TearDown()
{
    // Release the installed folders first, so they are gone before the folder itself is deleted.
    m_clientFolders.reset();
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
}

std::map<std::string, std::string> documentsFiles(const std::string& documents)
{
    std::map<std::string, std::string> files;
    for (auto it = fs::recursive_directory_iterator(documents); it != fs::recursive_directory_iterator(); ++it)
    {
        const std::string relative = fs::relative(it->path(), documents).generic_string();
        // The update folder is matched by its relative name. disable_recursion_pending skips
        // everything inside it, and the folder itself is not a regular file, so nothing of it is
        // added.
        if (relative == UpdateStaging::kUpdateFolder)
        {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file())
        {
            // Keys use forward slashes relative to Documents, for example "res/a.txt" maps to
            // "old".
            files[relative] = readBytes(it->path().string());
        }
    }
    return files;
}

std::set<std::string> entriesUnder(const std::string& root)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    {
        // Folders are listed too, so res/a.txt yields both "res" and "res/a.txt".
        names.insert(fs::relative(entry.path(), root).generic_string());
    }
    return names;
}

bool writeFilesAndFolders(const std::string& root, const std::map<std::string, std::string>& tree)
{
    std::error_code error;
    fs::create_directories(root, error);
    for (const auto& entry : tree)
    {
        const fs::path path = fs::path(root) / entry.first;
        // A name such as "a/b/" creates folder a/b and writes no file.
        const bool folder = entry.first.back() == '/';
        fs::create_directories(folder ? path : path.parent_path(), error);
        // Stops at the first failure; entries already written stay on disk.
        if (error || (!folder && !writeBytes(path.string(), entry.second)))
        {
            return false;
        }
    }
    return true;
}

int modeOf(const std::string& path)
{
    struct stat status;
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    // Returns -1 when stat fails.
    return stat(path.c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
}

}
