// Reads the input as a ".ccz" file (plain, or enciphered under the harness key) and as a
// whole gzip file.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "support/zip_support/ZipUtils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const unsigned int* key = lantern_fuzz::kCczKey;
    lantern::ZipUtils::ccSetPvrEncryptionKey(key[0], key[1], key[2], key[3]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string ccz = lantern_fuzz::writeInput(data, size, ".ccz");
    unsigned char* out = nullptr;
    int inflated = lantern::ZipUtils::ccInflateCCZFile(ccz.c_str(), &out);
    lantern_fuzz::checkAndFree(out, inflated);
    const std::string gzip = lantern_fuzz::writeInput(data, size, ".gz");
    out = nullptr;
    inflated = lantern::ZipUtils::ccInflateGZipFile(gzip.c_str(), &out);
    lantern_fuzz::checkAndFree(out, inflated);
    return 0;
}
