/*
 * Write-side file operations on full paths: each resolves a path to the CCClientFolder holding the
 * entry plus the entry's name, and does the change through that folder. holderOf splits the path
 * at its last "/", opens or makes the folder and logs why when it cannot. Removal calls count a
 * missing holding folder as success, since nothing in it can be left behind, while writes and
 * renames fail. Each call opens its folders anew; nothing is kept between calls.
 */
#include "platform/linux/CCClientFiles.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/CCCommon.h"
#include "platform/linux/CCFileSystem.h"

NS_CC_BEGIN

namespace {

// The folder part of a full path ("/" for a file at the root); false when it is not a full path.
bool splitFullPath(const std::string& fullPath, std::string& folder, std::string& name)
{
    // Relative paths are refused here, so every operation needs a full path.
    if (fullPath.empty() || fullPath[0] != '/')
    {
        return false;
    }
    const size_t slash = fullPath.rfind('/');
    // Example: "/a/b.txt" gives folder "/a" and name "b.txt"; "/b.txt" gives "/" and "b.txt";
    // "/a/" gives "/a" and an empty name.
    folder = slash == 0 ? std::string("/") : fullPath.substr(0, slash);
    name = fullPath.substr(slash + 1);
    return true;
}

bool isMissing(const std::string& path)
{
    struct stat info;
    // Only ENOENT counts as missing; lstat does not follow a final link, so a dangling link counts
    // as present, as does any other failure such as EACCES, and the refusal is then logged.
    return lstat(path.c_str(), &info) != 0 && errno == ENOENT;
}

// The open folder holding the entry, or invalid with one log line naming it. When absent is
// given, a folder that is not there sets it instead of logging: it holds nothing to remove
// (the update clears folders that are mostly missing).
CCClientFolder holderOf(const std::string& fullPath, std::string& name, bool make, bool* absent)
{
    std::string folderPath;
    if (!splitFullPath(fullPath, folderPath, name))
    {
        CCLog("refusing to write %s: it is not a full path", fullPath.c_str());
        return CCClientFolder();
    }
    std::string refusal;
    // make is asked for by callers that create files; removals only open, so they never make the
    // folder they are about to clear.
    CCClientFolder folder = make ? CCClientFolder::make(folderPath, &refusal) : CCClientFolder::open(folderPath, &refusal);
    if (folder.valid())
    {
        return folder;
    }
    // The folder is checked only after opening failed, and only when the caller passes absent.
    if (absent && isMissing(folderPath))
    {
        *absent = true;
        return folder;
    }
    CCLog("refusing to write %s: its folder: %s", fullPath.c_str(), refusal.c_str());
    return folder;
}

}

CCClientFolder CCClientFiles::folderOf(const std::string& fullPath, std::string& name, bool make)
{
    return holderOf(fullPath, name, make, nullptr);
}

// The path must already be resolved; any non-empty result from clientFolderHolding means a client
// folder holds it.
bool CCClientFiles::isInsideClientFolders(const std::string& resolvedPath)
{
    return !CCClientFolder::clientFolderHolding(resolvedPath).empty();
}

bool CCClientFiles::mayWrite(const std::string& fullPath)
{
    std::string name;
    const CCClientFolder folder = folderOf(fullPath, name);
    return folder.valid() && folder.mayWrite(name);
}

bool CCClientFiles::write(const std::string& fullPath, const char* data, size_t length)
{
    std::string name;
    const CCClientFolder folder = folderOf(fullPath, name);
    return folder.valid() && folder.replaceFile(name, data, length);
}

int CCClientFiles::openForWriting(const std::string& fullPath, bool append)
{
    std::string name;
    const CCClientFolder folder = folderOf(fullPath, name);
    return folder.valid() ? folder.openFile(name, append) : -1;
}

bool CCClientFiles::rename(const std::string& from, const std::string& to)
{
    std::string fromName;
    std::string toName;
    const CCClientFolder source = folderOf(from, fromName);
    // The target folder is opened only when the source one opened, so a bad source logs one line,
    // not two.
    const CCClientFolder target = source.valid() ? folderOf(to, toName) : CCClientFolder();
    return target.valid() && source.moveFile(fromName, target, toName);
}

bool CCClientFiles::remove(const std::string& fullPath)
{
    std::string name;
    bool absent = false;
    const CCClientFolder folder = holderOf(fullPath, name, false, &absent);
    // A missing holding folder counts as removed; a missing file inside a folder that is there is
    // left to removeFile.
    return absent || (folder.valid() && folder.removeFile(name));
}

bool CCClientFiles::removeTree(const std::string& path)
{
    std::string name;
    bool absent = false;
    // Trailing slashes are stripped first, or "/a/b/" would split into folder "/a/b" and an empty
    // name.
    const CCClientFolder folder = holderOf(CCFileSystem::withoutTrailingSlashes(path), name, false, &absent);
    return absent || (folder.valid() && folder.removeTree(name));
}

bool CCClientFiles::removeEmptyFolder(const std::string& path)
{
    std::string name;
    bool absent = false;
    // Here absent only keeps the log quiet: a missing holding folder still gives false.
    const CCClientFolder folder = holderOf(CCFileSystem::withoutTrailingSlashes(path), name, false, &absent);
    return folder.valid() && folder.removeEmptyFolder(name);
}

bool CCClientFiles::makeFolders(const std::string& path)
{
    // The whole path is made as a folder, rather than the folder holding a last entry as in the
    // other calls.
    return CCClientFolder::make(path).valid();
}

NS_CC_END
