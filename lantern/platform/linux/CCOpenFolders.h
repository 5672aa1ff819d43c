#ifndef LANTERN_CCOPENFOLDERS_H
#define LANTERN_CCOPENFOLDERS_H

// The folders under one of the client's folders that a run over many files works in: the
// root is opened as CCClientFolder opens it, each folder below through its parent's
// descriptor (never through a link). Of the chain of the last folder asked for, the root and
// the few deepest folders stay open, so files that come folder by folder (a zip's entries, a
// sorted list) open each folder once instead of walking down from the client's folder for
// every name, and a chain of any depth holds the same few descriptors.

#include <sys/types.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CCPlatformMacros.h"
#include "platform/linux/CCClientFolder.h"

NS_CC_BEGIN

class CC_DLL CCOpenFolders
{
public:
    // The folders of a chain held open below the root.
    static const size_t kHeldFolders = 8;

    // Nothing is opened until a folder is asked for.
    explicit CCOpenFolders(std::string root);
    // The folders below one already open.
    explicit CCOpenFolders(CCClientFolder root);

    // The folder at relative ("a/b", "" for the root itself) below the root, made when asked
    // and missing; a link standing for a folder is followed only as far as CCClientFolder
    // allows (inside the client's folders). A folder above those held is reached again
    // through "..", when that is the folder first opened there, else walked down to again
    // from the root. Null with errno set when it can not be opened, why in refusal when
    // given. Valid until the next call.
    const CCClientFolder* at(const std::string& relative, bool make, std::string* refusal = nullptr);
    const std::string& root() const { return m_root; }

    // Hears each name below the folder walked, relative to the root, and whether it is a
    // folder (a link is not one); false stops the walk.
    typedef std::function<bool(const std::string& relative, bool folder)> Visitor;
    enum class Order
    {
        // A folder is heard before what it holds.
        FoldersFirst,
        // A folder is heard after everything it holds.
        FoldersLast,
    };
    // Every name below relative, depth first, through the folders this holds, following no
    // link below the root; false when a folder can not be read (errno set) or the visitor
    // stopped the walk.
    bool walk(const std::string& relative, const Visitor& visit, Order order = Order::FoldersFirst);
    // Removes everything below relative, following no link; relative itself stays. True when
    // nothing is left below it.
    bool empty(const std::string& relative);

    // The folder part of a relative file name ("" when it has none) and its last name.
    static void split(const std::string& relative, std::string& folder, std::string& name);
    // Whether anything stands at name in the folder, a link counted as itself.
    static bool holds(const CCClientFolder& folder, const std::string& name);
    // The names directly in the folder, each with the type bits of what stands there (S_IFDIR,
    // S_IFREG, S_IFLNK, ...; a link counted as itself); false, errno set, when it can not be read.
    typedef std::vector<std::pair<std::string, mode_t>> Entries;
    static bool entriesOf(const CCClientFolder& folder, Entries& entries);

private:
    struct Level
    {
        std::string name;
        // The folder first opened at this level, which a climb through ".." must reach again.
        dev_t device;
        ino_t inode;
    };

    bool openRoot(bool make, std::string* refusal);
    // Drops the chain below depth, keeping an open folder at depth itself.
    bool climbTo(size_t depth);
    void forgetChain();
    const CCClientFolder& deepest() const { return m_held.empty() ? m_rootFolder : m_held.back(); }
    // The names directly in the folder at relative.
    bool list(const std::string& relative, Entries& entries);

    std::string m_root;
    CCClientFolder m_rootFolder;
    // The chain's names below the root; m_held the deepest of its folders, the last one that
    // of m_chain.back().
    std::vector<Level> m_chain;
    std::deque<CCClientFolder> m_held;
    // Whether a link standing for a folder is followed (inside the client's folders).
    bool m_followLinks = true;
};

NS_CC_END

#endif
