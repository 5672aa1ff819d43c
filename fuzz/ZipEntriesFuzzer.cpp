// Reads the input as a zip archive and takes out its first entries (and "a") through the
// file utilities; the names are listed through the same mapped reading.
#include <minizip/unzip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCMappedZip.h"

namespace {

const int kMaxEntries = 8;
const size_t kMaxNameLength = 256;

std::vector<std::string> entryNames(const std::string& archive)
{
    std::vector<std::string> names = {"a"};
    lantern::CCMappedZip mapped(archive);
    unzFile zip = mapped.handle();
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
