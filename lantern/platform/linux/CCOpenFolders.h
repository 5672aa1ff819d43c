#ifndef LANTERN_CCOPENFOLDERS_H
#define LANTERN_CCOPENFOLDERS_H

// The folders under one of the client's folders that a run over many files works in: the
// root is opened as CCClientFolder opens it, each folder below through its parent's
// descriptor (never through a link), and the chain of the last folder asked for is kept
// open, so files that come folder by folder (a zip's entries, a sorted list) open each
// folder once instead of walking down from the client's folder for every name.

#include <string>
#include <vector>

#include "CCPlatformMacros.h"
#include "platform/linux/CCClientFolder.h"

NS_CC_BEGIN

class CC_DLL CCOpenFolders
{
public:
    // Nothing is opened until a folder is asked for.
    explicit CCOpenFolders(std::string root);

    // The folder at relative ("a/b", "" for the root itself) below the root, made when asked
    // and missing; a link standing for a folder is followed only as far as CCClientFolder
    // allows (inside the client's folders). Null with errno set when it can not be opened,
    // why in refusal when given. Valid until the next call.
    const CCClientFolder* at(const std::string& relative, bool make, std::string* refusal = nullptr);
    const std::string& root() const { return m_root; }

    // The folder part of a relative file name ("" when it has none) and its last name.
    static void split(const std::string& relative, std::string& folder, std::string& name);
    // Whether anything stands at name in the folder, a link counted as itself.
    static bool holds(const CCClientFolder& folder, const std::string& name);

private:
    std::string m_root;
    // m_open[i + 1] is the folder m_names[i] inside m_open[i]; m_open[0] the root, once opened.
    std::vector<std::string> m_names;
    std::vector<CCClientFolder> m_open;
};

NS_CC_END

#endif
