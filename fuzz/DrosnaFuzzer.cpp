// Reads the input as a downloaded patch the way the update applies it: one patch set with
// the game's own budget (100,000 entries, 2 GiB) over a scratch Documents folder, emptied
// after each input; then read once more by the archive class with the password the
// encrypted seeds use.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "Drosna.h"
#include "FuzzSupport.h"
#include "PatchSet.h"

namespace {

const char* const kPassword = "fuzz";

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string archive = lantern_fuzz::writeInput(data, size, ".zip");
    const std::filesystem::path documents = std::filesystem::path(archive).parent_path() / "Documents";
    std::error_code ignored;
    std::filesystem::remove_all(documents, ignored);
    std::filesystem::create_directories(documents, ignored);
    PatchSet(documents.string(), {archive}).apply(PatchSet::Progress());
    std::filesystem::remove_all(documents, ignored);

    Drosna encrypted;
    if (encrypted.UnzipOpenFile(archive, kPassword))
    {
        Drosna::UnzipBudget budget = {PatchSet::kMaxEntries, PatchSet::kMaxUnpackedBytes};
        encrypted.UnzipVerify(budget);
    }
    return 0;
}
