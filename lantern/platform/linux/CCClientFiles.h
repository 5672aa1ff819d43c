#ifndef LANTERN_CCCLIENTFILES_H
#define LANTERN_CCCLIENTFILES_H

// Where the client may write: every file it writes for a script, a server or its own stores
// lies inside its own folders (Documents, the settings folder, the Caches folder), as an
// app's writes stay in its container, and never replaces what is not a regular file (a
// device, a FIFO, a socket, a folder, a link leading out). The client may run as root: a
// name a script gives must not reach /dev or /etc.

#include <cstddef>
#include <string>

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CC_DLL CCClientFiles
{
public:
    // Whether the file may be written: its folder, with every link and ".." resolved, lies
    // inside one of the client's folders, and what stands at the path, if anything, is a
    // regular file or a link to one inside them. False with one log line naming the path
    // and why.
    static bool mayWrite(const std::string& fullPath);

    // mayWrite for many files of one folder: the folder is resolved and placed once, and each
    // file then costs one lstat. writableFolder gives the folder resolved, or empty (logged)
    // when nothing may be written in it; mayWriteIn checks the file named name in it.
    static std::string writableFolder(const std::string& folder);
    static bool mayWriteIn(const std::string& resolvedFolder, const std::string& name);

    // mayWrite, then CCFileSystem::replaceFileContents (temporary file, then rename).
    static bool write(const std::string& fullPath, const char* data, size_t length);

    // Whether the resolved path is one of the client's folders or lies inside one.
    static bool isInsideClientFolders(const std::string& resolvedPath);
};

NS_CC_END

#endif
