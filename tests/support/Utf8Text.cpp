#include "support/Utf8Text.h"

namespace lantern_test {

std::string utf8Characters(char32_t first, int count)
{
    std::string text;
    for (char32_t c = first; c < first + static_cast<char32_t>(count); ++c)
    {
        if (c < 0x80)
        {
            text += static_cast<char>(c);
            continue;
        }
        const int tail = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
        static const unsigned char kLead[] = {0, 0xC0, 0xE0, 0xF0};
        text += static_cast<char>(kLead[tail] | (c >> (6 * tail)));
        for (int i = tail - 1; i >= 0; --i)
        {
            text += static_cast<char>(0x80 | ((c >> (6 * i)) & 0x3F));
        }
    }
    return text;
}

}
