/*
 * Encodes code points into UTF-8 by hand, then builds test texts from them: runs of consecutive
 * characters, a unit repeated up to a size, seeded random mixes of direction controls, and nests
 * of openers matched by their closers.
 */
#include "support/Utf8Text.h"

#include <random>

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
        // tail is the number of continuation bytes. For example, U+05D0 is below 0x800, so tail is
        // 1: the lead is 0xC0 | (0x5D0 >> 6) = 0xD7, then 0x80 | (0x5D0 & 0x3F) = 0x90.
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

std::string utf8Of(char32_t character)
{
    return utf8Characters(character, 1);
}

std::string repeatedTo(const std::string& unit, size_t bytes)
{
    std::string text;
    // An empty unit gives an empty text instead of an endless loop. The result can pass bytes by
    // up to one unit less one byte.
    while (!unit.empty() && text.size() < bytes)
    {
        text += unit;
    }
    return text;
}

const char32_t kDirectionControls[9] = {0x202A, 0x202B, 0x202D, 0x202E, 0x202C, 0x2066, 0x2067, 0x2068, 0x2069};
const char32_t kDirectionOpeners[7] = {0x202A, 0x202B, 0x202D, 0x202E, 0x2066, 0x2067, 0x2068};

char32_t closerOf(char32_t opener)
{
    // The isolate openers (0x2066 to 0x2068) close with PDI; the embeddings and overrides close
    // with PDF.
    return opener >= 0x2066 ? 0x2069 : 0x202C;
}

std::string directionControlText(size_t bytes, uint32_t seed)
{
    // Letters of both directions, an Arabic digit, marks (a Hebrew point, a fatha, an acute),
    // brackets that pair across controls, and spaces.
    static const char32_t kOthers[] = {0x05D0, 0x05E9, 0x0628, 0x0644, 0x0661, 'a', 'Z', '1', 0x05B8,
                                       0x064E, 0x0301, '(', ')', '[', ']', ' '};
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < bytes)
    {
        // Picks 0 to 8 are controls, 9 of every 32. The other 23 fall through pick % 16 onto
        // kOthers, so its last seven entries come up twice as often as the rest.
        const uint32_t pick = random() % 32;
        text += utf8Of(pick < 9 ? kDirectionControls[pick] : kOthers[pick % 16]);
    }
    return text;
}

std::string nestedOpeners(const std::u32string& openers, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        text += utf8Of(openers[static_cast<size_t>(i) % openers.size()]);
    }
    text += "\u05d0\u05b8 abc (1)";
    // The closers come in reverse order, so each one closes the opener nearest it. openers must
    // not be empty when count is above zero.
    for (int i = count; i-- > 0;)
    {
        text += utf8Of(closerOf(openers[static_cast<size_t>(i) % openers.size()]));
    }
    return text;
}

}
