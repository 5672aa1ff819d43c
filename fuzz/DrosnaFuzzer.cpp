// Reads the input as a downloaded patch archive the way the update does: opened, every
// entry checked within a budget, then unpacked into a scratch folder that is emptied after;
// then checked once more with the password the encrypted seeds use.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "Drosna.h"
#include "FuzzSupport.h"

namespace {

const Drosna::UnzipBudget kBudget = {64, 1u << 20};
const char* const kPassword = "fuzz";

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string archive = lantern_fuzz::writeInput(data, size, ".zip");
    const std::filesystem::path target = std::filesystem::path(archive).parent_path() / "unpacked";
    std::error_code ignored;
    std::filesystem::remove_all(target, ignored);
    std::filesystem::create_directories(target, ignored);

    Drosna drosna;
    if (!drosna.UnzipOpenFile(archive))
    {
        return 0;
    }
    Drosna::UnzipBudget budget = kBudget;
    if (drosna.UnzipVerify(budget))
    {
        drosna.UnzipFileTo(target.string(), true, [](int) {});
    }
    drosna.UnzipCloseFile();
    std::filesystem::remove_all(target, ignored);

    Drosna encrypted;
    if (encrypted.UnzipOpenFile(archive, kPassword))
    {
        Drosna::UnzipBudget again = kBudget;
        encrypted.UnzipVerify(again);
    }
    return 0;
}
