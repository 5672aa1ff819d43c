/*
 * Reads a whole file through an istreambuf_iterator range. Writes create the parent folders first
 * and truncate any existing file.
 */
#include "support/FileContents.h"

#include <fstream>
#include <iterator>

#include "platform/linux/CCFileSystem.h"

namespace lantern_test {

std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeWholeFile(const std::string& path, const std::string& contents)
{
    if (!lantern::CCFileSystem::makeParentFolders(path))
    {
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    out.close();
    // After close, the stream state reports whether both the write and the close succeeded.
    return static_cast<bool>(out);
}

} // namespace lantern_test
