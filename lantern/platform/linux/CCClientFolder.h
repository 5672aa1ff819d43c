#ifndef LANTERN_CCCLIENTFOLDER_H
#define LANTERN_CCCLIENTFOLDER_H

// One of the client's folders, or a folder inside one, held open: what is checked is what
// is written. Opening walks down from the client's folder that holds it one name at a time,
// following no link, so a folder swapped for a link leading out between the check and a
// write makes the write fail instead of landing outside. Every step below goes through the
// descriptor, never through the folder's path again. Move-only.

#include <string>
#include <utility>

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CC_DLL CCClientFolder
{
public:
    // The folder at the full path, with every link and ".." of the part that stands resolved
    // first; invalid when it lies outside the client's folders, is missing, or is not what
    // was resolved by the time it is walked. Why goes to refusal when given, else to one
    // log line naming the path.
    static CCClientFolder open(const std::string& path, std::string* refusal = nullptr);
    // open, making every missing folder below the client's folder that holds it (and that
    // folder itself, the client's own, when missing).
    static CCClientFolder make(const std::string& path, std::string* refusal = nullptr);
    // The client's folder (Documents, the settings folder, Caches), resolved, that holds the
    // resolved path; empty when none does.
    static std::string clientFolderHolding(const std::string& resolvedPath);

    CCClientFolder() = default;
    ~CCClientFolder();
    CCClientFolder(CCClientFolder&& other) noexcept;
    CCClientFolder& operator=(CCClientFolder&& other) noexcept;
    CCClientFolder(const CCClientFolder&) = delete;
    CCClientFolder& operator=(const CCClientFolder&) = delete;

    bool valid() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }
    // The folder's resolved path, for messages.
    const std::string& path() const { return m_path; }

    // Whether the file named name may be written here: it names one entry of the folder and
    // nothing stands there or a regular file does (a link is not followed). False with one
    // log line naming the path and why.
    bool mayWrite(const std::string& name) const;
    // Writes a temporary beside name, syncs it, renames it onto name and syncs the folder:
    // whole or not at all. False with one log line.
    bool replaceFile(const std::string& name, const char* data, size_t length) const;
    // A descriptor for writing the file where it stands (made private when missing), from its
    // end when appending, else emptied; -1 with one log line when it may not be written.
    int openFile(const std::string& name, bool append) const;
    // A new private file beside name, opened for writing it whole: written, it is moved onto
    // name (moveFile), else removed (removeFile), so name holds what it held until the new
    // file is complete. Its name goes to temporary; -1 with one log line when name may not be
    // written or no temporary can be made.
    int openTemporary(const std::string& name, std::string& temporary) const;
    // When a move reaches the disk: at once (both folders synced), or with the other moves of
    // a step, which its caller syncs once for all of them (CCFileSystem::syncFileSystem).
    enum class Sync
    {
        Now,
        WithTheStep,
    };
    // Renames the entry name of this folder to newName in the folder to (a link moves as a
    // link); what stands at the target must be a regular file or nothing. False when nothing
    // stands at name or with a log line.
    bool moveFile(const std::string& name, const CCClientFolder& to, const std::string& newName,
                  Sync sync = Sync::Now) const;
    // Makes an empty private file named name in one call, keeping no descriptor; true when
    // it is made or something already stands there, else false with errno set.
    bool makeEmptyFile(const std::string& name) const;
    // Removes the entry name (a file or a link, never what a link leads to); true when
    // nothing stands there afterwards.
    bool removeFile(const std::string& name) const;
    // Removes the folder name with everything in it, following no link; true when nothing
    // stands there afterwards.
    bool removeTree(const std::string& name) const;
    // Removes the folder name when it is empty; true when it was removed.
    bool removeEmptyFolder(const std::string& name) const;
    // The folder name inside this one (made when asked and missing), walked to as open does.
    CCClientFolder child(const std::string& name, bool make) const;
    // The folder holding this one, opened through "..": what stands above it now, named by
    // this one's path without its last name.
    CCClientFolder parent() const;

private:
    CCClientFolder(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    static CCClientFolder openFolder(const std::string& path, bool make, std::string* refusal);
    std::string pathOf(const std::string& name) const;

    int m_fd = -1;
    std::string m_path;
};

NS_CC_END

#endif
