#include "platform/linux/CCOpenFolders.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

NS_CC_BEGIN

namespace {

// The names of a relative path, "" and "." left out.
std::vector<std::string> namesOf(const std::string& relative)
{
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

const CCClientFolder* refused(std::string* refusal, const std::string& why, int error)
{
    if (refusal)
    {
        *refusal = why;
    }
    errno = error;
    return nullptr;
}

}

CCOpenFolders::CCOpenFolders(std::string root) : m_root(std::move(root))
{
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
    if (m_open.empty())
    {
        std::string why;
        CCClientFolder root = make ? CCClientFolder::make(m_root, &why) : CCClientFolder::open(m_root, &why);
        if (!root.valid())
        {
            struct stat info;
            return refused(refusal, why, lstat(m_root.c_str(), &info) != 0 ? errno : EACCES);
        }
        m_open.push_back(std::move(root));
    }
    size_t kept = 0;
    while (kept < names.size() && kept < m_names.size() && names[kept] == m_names[kept])
    {
        ++kept;
    }
    m_names.resize(kept);
    m_open.resize(kept + 1);
    for (size_t i = kept; i < names.size(); ++i)
    {
        CCClientFolder next = m_open.back().child(names[i], make);
        const int error = errno;
        std::string why = strerror(error);
        if (!next.valid() && error != ENOENT)
        {
            // Something other than a folder stands there, or a link: where it leads is
            // checked as any folder's path is.
            next = CCClientFolder::open(m_open.back().path() + "/" + names[i], &why);
        }
        if (!next.valid())
        {
            return refused(refusal, why, error);
        }
        m_names.push_back(names[i]);
        m_open.push_back(std::move(next));
    }
    return &m_open.back();
}

void CCOpenFolders::split(const std::string& relative, std::string& folder, std::string& name)
{
    const size_t slash = relative.rfind('/');
    folder = slash == std::string::npos ? std::string() : relative.substr(0, slash);
    name = slash == std::string::npos ? relative : relative.substr(slash + 1);
}

bool CCOpenFolders::holds(const CCClientFolder& folder, const std::string& name)
{
    struct stat info;
    return fstatat(folder.descriptor(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

NS_CC_END
