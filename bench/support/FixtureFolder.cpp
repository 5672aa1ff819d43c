/*
 * Creates a unique /tmp folder on construction and removes its whole tree on destruction.
 */
#include "FixtureFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace lantern_bench {

FixtureFolder::FixtureFolder(const std::string& prefix)
{
    const std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    // mkdtemp replaces the Xs in place, so it needs a writable, null-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
    {
        perror("mkdtemp");
        std::abort();
    }
    m_path = name.data();
}

FixtureFolder::~FixtureFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

}
