#ifndef LANTERN_CCFILESYSTEM_H
#define LANTERN_CCFILESYSTEM_H

// File-system steps the Linux layers share: the user's folders, making a chain of
// folders, replacing a file's contents so that a crash never leaves it half-written, and
// opening a file for reading only when it is a regular one.

#include <sys/stat.h>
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
    // The same inside the open folder: the temporary is created there exclusively and never
    // through a link, renamed onto name there and the folder synced, so that every step
    // lands in the folder the descriptor holds whatever its path leads to meanwhile. The
    // path names the target in the log line.
    static bool replaceFileAt(int folder, const std::string& name, const char* data, size_t length,
                              const std::string& path);
    // A new file beside name in the open folder (created exclusively, never through a link),
    // opened for writing, its name in temporary; -1 with errno set when none can be made.
    static int createTemporaryAt(int folder, const std::string& name, std::string& temporary);

    // Every sync of the client's writes goes through these, counted, so that a test or a
    // benchmark can tell how many a run of writes paid. syncFile: the open file or folder's
    // data and entry (fsync); syncFileSystem: everything written on the file system that
    // holds the open descriptor (syncfs), one wait for a step's many files and folders in
    // place of one each. -1 with errno set on failure, else 0.
    static int syncFile(int fd);
    static int syncFileSystem(int fd);
    // The syncs made so far by the process.
    static unsigned long long syncs();
    // Answers every sync in place of the disk (still counted) while set; null, the default,
    // gives the disk's own back. For tests of what a kill leaves, which the disk's syncs do
    // not change (the kernel keeps what was written), where they cost minutes on a busy disk.
    typedef int (*SyncStandIn)(int fd);
    static void setSyncStandIn(SyncStandIn standIn);

    // Opens a regular file for reading (links followed) with its status in info; -1 with
    // why in refusal otherwise. Nothing but a regular file is opened for good: a FIFO would
    // hold the open and every read for ever, a device would never end, so the kind is
    // checked before the open, which does not wait, and again on what was opened.
    static int openRegularFile(const std::string& path, struct stat& info, std::string& refusal);
    // The whole of a regular file of at most maxBytes; false otherwise, with a log line
    // unless nothing stands at the path. Given refusal, nothing is logged: why goes there,
    // for a caller that tells it in a line of its own.
    static bool readRegularFile(const std::string& path, size_t maxBytes, std::string& contents,
                                std::string* refusal = nullptr);
    // The first maxBytes of a regular file, or all of a shorter one; false as above.
    static bool readFileStart(const std::string& path, size_t maxBytes, std::string& contents,
                              std::string* refusal = nullptr);
    // What stands at a path of that mode, for a refusal: "a FIFO stands there"...
    static const char* kindOf(mode_t mode);

    static bool exists(const std::string& path);
    // Whether a regular file stands at the path (links followed): the stores read nothing
    // else, since a FIFO would block the read and a device would never end it.
    static bool isRegularFile(const std::string& path);
};

NS_CC_END

#endif
