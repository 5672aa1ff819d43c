#ifndef LANTERN_CCFILESYSTEM_H
#define LANTERN_CCFILESYSTEM_H

// File-system steps the Linux layers share: the user's folders, making a chain of
// folders, and replacing a file's contents so that a crash never leaves it half-written.

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CC_DLL CCFileSystem
{
public:
    // Mode of the folders the client makes for its own data.
    static constexpr mode_t kPrivateFolderMode = 0700;
    // Mode of the files replaceFileContents writes, whatever the umask.
    static constexpr mode_t kPrivateFileMode = 0600;

    // $HOME when it is absolute, else the password database's entry, else "/tmp".
    static std::string homeFolder();
    // An XDG base folder: the variable when it holds an absolute path (without trailing
    // "/"), else the home folder followed by homeDefault (such as "/.local/share").
    static std::string userFolder(const char* xdgVariable, const char* homeDefault);
    // The path without its trailing "/"s; "/" itself stays.
    static std::string withoutTrailingSlashes(std::string path);

    // Makes every missing folder of an absolute path; false with a log line on failure.
    static bool makeFolders(const std::string& path, mode_t mode = kPrivateFolderMode);
    // Makes the folders above a file (see makeFolders); true when the path names no folder.
    static bool makeParentFolders(const std::string& fullPath, mode_t mode = kPrivateFolderMode);

    // Writes to a temporary file (kPrivateFileMode) beside the target, syncs it and renames it
    // into place. False with a log line on any failure; no temporary file is left behind.
    static bool replaceFileContents(const std::string& fullPath, const char* data, size_t length);

    static bool exists(const std::string& path);
    // Whether a regular file stands at the path (links followed): the stores read nothing
    // else, since a FIFO would block the read and a device would never end it.
    static bool isRegularFile(const std::string& path);
};

NS_CC_END

#endif
