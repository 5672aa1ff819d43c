// Reads the input as a zip archive and takes out its first entries (and "a") through the
// file utilities.
#include <minizip/unzip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/CCFileUtils.h"

namespace {

const int kMaxEntries = 8;
const size_t kMaxNameLength = 256;

std::vector<std::string> entryNames(const std::string& archive)
{
    std::vector<std::string> names = {"a"};
    unzFile zip = unzOpen(archive.c_str());
    if (!zip)
    {
        return names;
    }
    int err = unzGoToFirstFile(zip);
    for (int i = 0; err == UNZ_OK && i < kMaxEntries; ++i)
    {
        // This minizip writes the record whether or not it is asked for.
        unz_file_info info;
        char name[kMaxNameLength + 1] = {};
        if (unzGetCurrentFileInfo(zip, &info, name, kMaxNameLength, nullptr, 0, nullptr, 0) == UNZ_OK)
        {
            names.push_back(name);
        }
        err = unzGoToNextFile(zip);
    }
    unzClose(zip);
    return names;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string archive = lantern_fuzz::writeInput(data, size, ".zip");
    lantern::CCFileUtils* files = lantern::CCFileUtils::sharedFileUtils();
    for (const std::string& name : entryNames(archive))
    {
        unsigned long length = 0;
        unsigned char* entry = files->getFileDataFromZip(archive.c_str(), name.c_str(), &length);
        lantern_fuzz::checkAndFree(entry, static_cast<long>(length));
    }
    return 0;
}
