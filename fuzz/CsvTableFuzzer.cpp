// Reads the input as a data table file, as the game manager loads one, and reads every
// cell of every row (and one past each row's end). The first byte picks the separator.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "TableFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    static const char kSeparators[] = {',', '\t', ';', '"'};
    const char separator = kSeparators[data[0] % sizeof(kSeparators)];
    const std::string path = lantern_fuzz::writeInput(data + 1, size - 1, ".csv");
    TableFile table;
    if (!table.Load(path.c_str(), separator, false))
    {
        return 0;
    }
    size_t total = 0;
    for (unsigned long row = 0; row < table.GetHeight(); ++row)
    {
        for (unsigned long col = 0; col <= table.GetWidth() + 1; ++col)
        {
            total += strlen(table.GetString(row, col));
        }
    }
    return total > size ? 1 : 0;
}
