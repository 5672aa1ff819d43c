#ifndef LANTERN_CCCLIENTFILES_H
#define LANTERN_CCCLIENTFILES_H

// Where the client may write: every file it writes for a script, a server or its own stores
// lies inside its own folders (Documents, the settings folder, the Caches folder), as an
// app's writes stay in its container, and never replaces what is not a regular file (a
// device, a FIFO, a socket, a folder, a link). The client may run as root: a name a script
// gives must not reach /dev or /etc. Each call opens the folder it writes in through
// CCClientFolder and works through that descriptor, so what is checked is what is written
// even while another process swaps folders for links.

#include <cstddef>
#include <string>

#include "CCPlatformMacros.h"
#include "platform/linux/CCClientFolder.h"

NS_CC_BEGIN

class CC_DLL CCClientFiles
{
public:
    // Whether the file may be written: its folder, with every link and ".." resolved, lies
    // inside one of the client's folders, and nothing stands at the path or a regular file
    // does. False with one log line naming the path and why.
    static bool mayWrite(const std::string& fullPath);

    // The open folder that holds the file and the file's name in it, for many steps in one
    // folder (made first when asked); invalid, with one log line naming the file, when
    // nothing may be written there.
    static CCClientFolder folderOf(const std::string& fullPath, std::string& name, bool make = false);

    // Replaces the file whole (temporary, sync, rename, folder sync) when it may be written.
    static bool write(const std::string& fullPath, const char* data, size_t length);
    // A descriptor writing the file where it stands (see CCClientFolder::openFile); -1 logged.
    static int openForWriting(const std::string& fullPath, bool append);
    // Renames a file (or link) to a name the client may write; false when nothing stands at
    // from, or with a log line.
    static bool rename(const std::string& from, const std::string& to);
    // Removes a file or a link; true when nothing stands there afterwards.
    static bool remove(const std::string& fullPath);
    // Removes a folder with everything in it, following no link; true when nothing stands
    // there afterwards.
    static bool removeTree(const std::string& path);
    // Removes a folder when it is empty; true when it was removed.
    static bool removeEmptyFolder(const std::string& path);
    // Makes every missing folder of the path inside the client's folder that holds it;
    // false with a log line when it lies outside or a step fails.
    static bool makeFolders(const std::string& path);

    // Whether the resolved path is one of the client's folders or lies inside one.
    static bool isInsideClientFolders(const std::string& resolvedPath);
};

NS_CC_END

#endif
