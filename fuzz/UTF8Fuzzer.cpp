// Converts the input as UTF-8 text to UTF-16 and runs the 16-bit text helpers on it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "support/ccUTF8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The byte count is cast to int below, so longer inputs are skipped.
    if (size > INT32_MAX)
    {
        return 0;
    }
    const std::string text = lantern_fuzz::textOf(data, size);
    const long characters = lantern::cc_utf8_strlen(text.c_str(), static_cast<int>(size));
    // Passing -1 instead of the byte count takes the function's other length path.
    lantern::cc_utf8_strlen(text.c_str(), -1);

    int units = 0;
    unsigned short* utf16 = lantern::cc_utf8_to_utf16(text.c_str(), static_cast<int>(size), &units);
    if (!utf16)
    {
        return 0;
    }
    // Checks three rules: the unit count is never negative, it is at most the character count, and
    // the result's zero-terminated length is at most that count. Any break aborts, so the fuzzer
    // reports it.
    if (units < 0 || units > characters || lantern::cc_wcslen(utf16) > units)
    {
        abort();
    }
    std::vector<unsigned short> vec = lantern::cc_utf16_vec_from_utf16_str(utf16);
    lantern::cc_utf8_find_last_not_char(vec, ' ');
    lantern::cc_utf8_trim_ws(&vec);
    // The helpers above run on vec, not on this buffer, so it is freed here.
    delete[] utf16;

    unsigned short* whole = lantern::cc_utf8_to_utf16(text.c_str());
    delete[] whole;
    return 0;
}
