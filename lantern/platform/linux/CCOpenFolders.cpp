/*
 * Resolves relative folder paths below a root, opening each name through its parent's descriptor.
 * It keeps the root and up to kHeldFolders of the deepest folders open, so a later request that
 * shares a prefix reuses them. at refuses "..", opens the root on first use and keeps the longest
 * prefix it shares with m_chain. It climbs back to that prefix through held folders, or through
 * ".." checked by device and inode, or else starts again from the root, then opens the remaining
 * names. walk lists folders depth first through at, with links unfollowed for its duration, and
 * empty removes everything by walking folders last.
 */
#include "platform/linux/CCOpenFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

NS_CC_BEGIN

namespace {

// The names of a relative path, "" and "." left out.
std::vector<std::string> namesOf(const std::string& relative)
{
    // For example "a//./b/" gives {"a", "b"}; ".." is kept so that at can refuse it.
    std::vector<std::string> names;
    size_t start = 0;
    while (start < relative.size())
    {
        size_t end = relative.find('/', start);
        end = end == std::string::npos ? relative.size() : end;
        if (end > start && relative.compare(start, end - start, ".") != 0)
        {
            names.push_back(relative.substr(start, end - start));
        }
        start = end + 1;
    }
    return names;
}

// Sets refusal and errno together and returns null, so a caller can return the result directly.
const CCClientFolder* refused(std::string* refusal, const std::string& why, int error)
{
    if (refusal)
    {
        *refusal = why;
    }
    // Set after the string copy, which could otherwise change it.
    errno = error;
    return nullptr;
}

// The type bits of what stands at the entry; 0 when it is gone since the listing.
mode_t kindOf(int folder, const struct dirent& entry)
{
    // d_type is used when the file system supplies it; otherwise the name is looked up without
    // following a link.
    if (entry.d_type != DT_UNKNOWN)
    {
        return DTTOIF(entry.d_type);
    }
    struct stat info;
    return fstatat(folder, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 ? info.st_mode & S_IFMT : 0;
}

std::string joined(const std::string& folder, const std::string& name)
{
    // Joins with one slash and leaves names at the root bare: joined("", "a") is "a".
    return folder.empty() ? name : folder + "/" + name;
}

}

CCOpenFolders::CCOpenFolders(std::string root) : m_root(std::move(root))
{
}

CCOpenFolders::CCOpenFolders(CCClientFolder root) : m_root(root.path()), m_rootFolder(std::move(root))
{
}

bool CCOpenFolders::openRoot(bool make, std::string* refusal)
{
    // The root is opened once and kept for later calls.
    if (m_rootFolder.valid())
    {
        return true;
    }
    std::string why;
    m_rootFolder = make ? CCClientFolder::make(m_root, &why) : CCClientFolder::open(m_root, &why);
    if (m_rootFolder.valid())
    {
        return true;
    }
    struct stat info;
    // errno comes from lstat of the root path when that fails; otherwise it is EACCES, because the
    // path exists but could not be opened as a client folder.
    refused(refusal, why, lstat(m_root.c_str(), &info) != 0 ? errno : EACCES);
    return false;
}

void CCOpenFolders::forgetChain()
{
    m_chain.clear();
    m_held.clear();
}

bool CCOpenFolders::climbTo(size_t depth)
{
    if (depth == 0)
    {
        forgetChain();
        return true;
    }
    // The depth of the first held folder. With a chain of 10 levels and 8 held, levels 3 to 10 are
    // open, so heldFrom is 3.
    const size_t heldFrom = m_chain.size() + 1 - m_held.size();
    // Held folders are dropped while the target lies below them, stopping at heldFrom so that one
    // held folder remains to climb from through "..".
    while (!m_held.empty() && m_chain.size() > depth && m_chain.size() > heldFrom)
    {
        m_held.pop_back();
        m_chain.pop_back();
    }
    // The target was among the held folders and is now the deepest.
    if (m_chain.size() == depth)
    {
        return true;
    }
    // Above the folders held: up through "..", each folder checked to be the one first opened
    // at its level (a folder reached through a link, or moved since, has another above it).
    CCClientFolder above = std::move(m_held.front());
    m_held.clear();
    while (m_chain.size() > depth)
    {
        m_chain.pop_back();
        above = above.parent();
        struct stat info;
        // After the pop, m_chain.back() is the level that above now stands for. A mismatch returns
        // false, and at walks down again from the root.
        if (!above.valid() || fstat(above.descriptor(), &info) != 0 || info.st_dev != m_chain.back().device ||
            info.st_ino != m_chain.back().inode)
        {
            return false;
        }
    }
    // The folder at depth becomes the only one held.
    m_held.push_back(std::move(above));
    return true;
}

const CCClientFolder* CCOpenFolders::at(const std::string& relative, bool make, std::string* refusal)
{
    const std::vector<std::string> names = namesOf(relative);
    for (const std::string& name : names)
    {
        if (name == "..")
        {
            return refused(refusal, "it climbs out of its folder", EINVAL);
        }
    }
    if (!openRoot(make, refusal))
    {
        return nullptr;
    }
    size_t kept = 0;
    // kept counts the leading names shared with the chain; a chain a/b/c and a request for a/b/d
    // keep 2.
    while (kept < names.size() && kept < m_chain.size() && names[kept] == m_chain[kept].name)
    {
        ++kept;
    }
    if (!climbTo(kept))
    {
        // Walked down again from the root by the names.
        forgetChain();
    }
    for (size_t i = m_chain.size(); i < names.size(); ++i)
    {
        const CCClientFolder& from = deepest();
        // The child is opened through its parent's descriptor, and errno is read at once, before
        // strerror or other calls can change it.
        CCClientFolder next = from.child(names[i], make);
        const int error = errno;
        std::string why = strerror(error);
        // ENOENT ends the walk even when links are followed, since nothing stands there to follow.
        if (!next.valid() && error != ENOENT && m_followLinks)
        {
            // Something other than a folder stands there, or a link: where it leads is
            // checked as any folder's path is.
            next = CCClientFolder::open(from.path() + "/" + names[i], &why);
        }
        // Each folder's device and inode are recorded so that a later climb through ".." can
        // recognise it.
        struct stat info = {};
        if (next.valid() && fstat(next.descriptor(), &info) != 0)
        {
            why = strerror(errno);
            next = CCClientFolder();
        }
        if (!next.valid())
        {
            return refused(refusal, why, error);
        }
        m_chain.push_back(Level{names[i], info.st_dev, info.st_ino});
        m_held.push_back(std::move(next));
        // Beyond kHeldFolders the shallowest held folder is closed, while its level stays in
        // m_chain for a climb to check against.
        if (m_held.size() > kHeldFolders)
        {
            m_held.pop_front();
        }
    }
    // Points into m_held or at the root, so it is valid only until the next call changes them.
    return &deepest();
}

bool CCOpenFolders::list(const std::string& relative, Entries& entries)
{
    const CCClientFolder* folder = at(relative, false);
    // Goes through at, so the listed folder becomes the deepest held and a following request below
    // it reuses the chain.
    return folder && entriesOf(*folder, entries);
}

bool CCOpenFolders::entriesOf(const CCClientFolder& folder, Entries& entries)
{
    // A duplicate is listed because closedir closes the descriptor it was given, and the folder's
    // own descriptor must stay open.
    const int listed = fcntl(folder.descriptor(), F_DUPFD_CLOEXEC, 0);
    DIR* stream = listed >= 0 ? fdopendir(listed) : nullptr;
    if (!stream)
    {
        // errno is kept across close so the caller sees why the listing could not be opened.
        const int error = errno;
        if (listed >= 0)
        {
            close(listed);
        }
        errno = error;
        return false;
    }
    // Read from the start whatever an earlier listing of the same descriptor read.
    rewinddir(stream);
    while (const struct dirent* entry = readdir(stream))
    {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
        {
            // kindOf gets the listing's descriptor, so a name without d_type is looked up in the
            // same folder.
            entries.emplace_back(name, kindOf(listed, *entry));
        }
    }
    closedir(stream);
    return true;
}

bool CCOpenFolders::walk(const std::string& relative, const Visitor& visit, Order order)
{
    // One folder's names per level and the one path being walked: memory grows with the
    // names, not with the depth times the path.
    struct Level
    {
        Entries entries;
        size_t next;
        size_t pathLength;
    };
    // A walk never leaves the tree through a link, one swapped in meanwhile included.
    struct Restore
    {
        bool& flag;
        const bool was;
        ~Restore() { flag = was; }
    } restore{m_followLinks, m_followLinks};
    // Off for the whole walk; restore puts back the earlier value on every return.
    m_followLinks = false;
    std::string path;
    // The start path is put in one form, "a/./b/" becoming "a/b", so that every name passed to
    // visit is built the same way.
    for (const std::string& name : namesOf(relative))
    {
        path = joined(path, name);
    }
    // Each level holds the entries of the folder path named when it was pushed, and pathLength
    // lets path be cut back to it.
    std::vector<Level> levels(1, Level{{}, 0, path.size()});
    if (!list(path, levels.back().entries))
    {
        return false;
    }
    while (!levels.empty())
    {
        Level& level = levels.back();
        // A finished level: in FoldersLast order the folder itself is heard now, after all it
        // held, then path goes back to its parent. The starting folder is never heard.
        if (level.next == level.entries.size())
        {
            const bool top = levels.size() == 1;
            levels.pop_back();
            if (!top && order == Order::FoldersLast && !visit(path, true))
            {
                return false;
            }
            path.resize(top ? 0 : levels.back().pathLength);
            continue;
        }
        // Moved out and next advanced here, before the push below may reallocate levels and leave
        // level dangling.
        const std::pair<std::string, mode_t> entry = std::move(level.entries[level.next++]);
        const std::string name = joined(path, entry.first);
        // Links and other non-folders are heard as files, so the walk never enters a link.
        if (!S_ISDIR(entry.second))
        {
            if (!visit(name, false))
            {
                return false;
            }
            continue;
        }
        if (order == Order::FoldersFirst && !visit(name, true))
        {
            return false;
        }
        path = name;
        levels.push_back(Level{{}, 0, path.size()});
        // The listing goes through at with links unfollowed, so a name replaced by a link since
        // its parent was listed is not entered.
        if (!list(path, levels.back().entries))
        {
            return false;
        }
    }
    return true;
}

bool CCOpenFolders::empty(const std::string& relative)
{
    // Every removal is tried even after one fails, and whole records whether all of them
    // succeeded.
    bool whole = true;
    const bool walked = walk(
        relative,
        [this, &whole](const std::string& name, bool folder) {
            std::string holder;
            std::string last;
            split(name, holder, last);
            const CCClientFolder* open = at(holder, false);
            // Names arrive folder by folder, so at mostly reuses the held chain. In FoldersLast
            // order a folder comes after its contents, so it is empty when its turn to be removed
            // comes.
            whole = open && (folder ? open->removeEmptyFolder(last) : open->removeFile(last)) && whole;
            // Always true, so one failed removal does not stop the walk.
            return true;
        },
        Order::FoldersLast);
    return walked && whole;
}

void CCOpenFolders::split(const std::string& relative, std::string& folder, std::string& name)
{
    // For example "a/b/c" gives "a/b" and "c", and "c" gives "" and "c".
    const size_t slash = relative.rfind('/');
    folder = slash == std::string::npos ? std::string() : relative.substr(0, slash);
    name = slash == std::string::npos ? relative : relative.substr(slash + 1);
}

bool CCOpenFolders::holds(const CCClientFolder& folder, const std::string& name)
{
    struct stat info;
    // A dangling link counts as present, since it is not followed.
    return fstatat(folder.descriptor(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

NS_CC_END
