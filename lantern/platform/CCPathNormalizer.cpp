/*
 * Rewrites a path into one spelling by splitting it at "/" and keeping its names on a stack. Empty
 * and "." components vanish, a ".." pops the last kept name, and what is left is joined again with
 * the leading and trailing "/" put back. isNormal is checked first, so a path that already has
 * that spelling is returned as it came.
 */
#include "platform/CCPathNormalizer.h"

#include <string_view>
#include <vector>

NS_CC_BEGIN

namespace {

bool isParent(std::string_view component)
{
    return component == "..";
}

// Whether the path already has its one spelling: no empty, "." or ".." component but a
// trailing "/"'s.
bool isNormal(const std::string& path)
{
    // A leading "/" is stepped over so the root does not read as an empty component; path is never
    // empty here, as normalized checks that first.
    size_t start = path[0] == '/' ? 1 : 0;
    // A trailing "/" ends the loop with start equal to the size, so it passes, while "a//b" yields
    // an empty component and fails.
    while (start < path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
        {
            end = path.size();
        }
        const std::string_view component(path.data() + start, end - start);
        if (component.empty() || component == "." || isParent(component))
        {
            return false;
        }
        start = end + 1;
    }
    return true;
}

}

std::string CCPathNormalizer::normalized(const std::string& path)
{
    if (path.empty() || isNormal(path))
    {
        return path;
    }
    const bool absolute = path[0] == '/';
    std::vector<std::string_view> kept;
    size_t start = 0;
    // start reaches the size only after a trailing "/", and the empty component read then is
    // skipped like "//".
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
        {
            end = path.size();
        }
        const std::string_view component(path.data() + start, end - start);
        start = end + 1;
        if (component.empty() || component == ".")
        {
            continue;
        }
        if (!isParent(component))
        {
            kept.push_back(component);
        }
        else if (!kept.empty() && !isParent(kept.back()))
        {
            kept.pop_back();
        }
        else if (!absolute)
        {
            kept.push_back(component);
        }
    }
    std::string out = absolute ? "/" : "";
    // Example: "a//./b/../c/" keeps [a, c] and joins to "a/c", then gets its trailing "/" back as
    // "a/c/".
    for (size_t i = 0; i < kept.size(); ++i)
    {
        out.append(i ? "/" : "").append(kept[i]);
    }
    // Only a relative path can be empty here; an absolute one holds at least "/".
    if (out.empty())
    {
        out = ".";
    }
    // The out.back() check keeps "/.." from becoming "//".
    if (path.back() == '/' && out.back() != '/')
    {
        out += '/';
    }
    return out;
}

NS_CC_END
