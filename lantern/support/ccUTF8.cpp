/*
 * Converts UTF-8 to 16-bit units in two passes. cc_utf8_strlen counts characters using the same
 * sequenceLength rule the conversion then uses to step through the bytes, so the array is sized
 * exactly. decodeCharacter keeps the lead byte's payload bits and appends six bits from each
 * continuation byte, giving U+FFFF for anything malformed. cc_utf8_decode is a separate, strict
 * decoder that checks the length, overlong forms and the code point range. The remaining functions
 * work on 16-bit units: measuring, copying into a vector, searching from the end and trimming
 * trailing white space.
 */
#include "support/ccUTF8.h"

#include <cstddef>
#include <new>

#include "platform/CCCommon.h"

NS_CC_BEGIN

namespace {

const unsigned short kReplacementUnit = 0xFFFF;

// Byte length of a character from its first byte; stray continuation bytes and
// 0xFE/0xFF stand alone.
int sequenceLength(unsigned char first)
{
    // Bytes below 0xC0 are ASCII or stray continuation bytes, and each counts as one character.
    if (first < 0xC0)
    {
        return 1;
    }
    if (first < 0xE0)
    {
        return 2;
    }
    if (first < 0xF0)
    {
        return 3;
    }
    if (first < 0xF8)
    {
        return 4;
    }
    if (first < 0xFC)
    {
        return 5;
    }
    if (first < 0xFE)
    {
        return 6;
    }
    return 1;
}

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Decodes one character of `length` bytes; reading stops at the first byte that does
// not continue the sequence, so a zero ends it.
unsigned short decodeCharacter(const unsigned char* p, int length)
{
    // Indexed by sequence length, each mask keeps the payload bits a lead byte of that length
    // carries.
    static const unsigned char kPayloadMasks[] = {0, 0x7F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
    const unsigned char first = p[0];
    if (length == 1)
    {
        // A lone byte of 0x80 or above is a continuation byte or an invalid lead.
        return first < 0x80 ? first : kReplacementUnit;
    }
    unsigned int value = first & kPayloadMasks[length];
    for (int k = 1; k < length; ++k)
    {
        if (!isContinuation(p[k]))
        {
            return kReplacementUnit;
        }
        // For 0xC3 0xA9: 0xC3 & 0x1F = 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        value = (value << 6) | (p[k] & 0x3F);
    }
    return static_cast<unsigned short>(value);
}

}

long cc_utf8_strlen(const char* p, int max)
{
    if (!p || max == 0)
    {
        return 0;
    }
    const unsigned char* text = reinterpret_cast<const unsigned char*>(p);
    // A negative max means no byte limit, so only the zero terminator ends the scan.
    const bool limited = max > 0;
    const long limit = max;
    long count = 0;
    long pos = 0;
    while ((!limited || pos < limit) && text[pos] != 0)
    {
        const int length = sequenceLength(text[pos]);
        // Each continuation position is checked before stepping past it, so neither the limit nor
        // the terminator is overrun. For "a" followed by 0xC3 0xA9 with max 2, the second byte
        // sits at position 2, which is not below the limit, so the result is 1. With max 3 the
        // result is 2.
        for (int k = 1; k < length; ++k)
        {
            if (limited && pos + k >= limit)
            {
                return count;
            }
            if (text[pos + k] == 0)
            {
                return count + 1;
            }
        }
        ++count;
        pos += length;
    }
    return count;
}

unsigned short* cc_utf8_to_utf16(const char* str, int length, int* rUtf16Size)
{
    const long count = cc_utf8_strlen(str, length);
    if (rUtf16Size)
    {
        *rUtf16Size = static_cast<int>(count);
    }
    // One extra unit holds the terminating zero, so a count of 0 still yields a one-unit array.
    unsigned short* units = new (std::nothrow) unsigned short[count + 1];
    if (!units)
    {
        CCLog("utf8: can not allocate %ld characters", count + 1);
        return nullptr;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(str);
    // Steps by the same lengths cc_utf8_strlen counted, so it stops before any bytes that were
    // excluded.
    for (long i = 0; i < count; ++i)
    {
        const int seq = sequenceLength(*p);
        units[i] = decodeCharacter(p, seq);
        p += seq;
    }
    units[count] = 0;
    return units;
}

size_t cc_utf8_decode(const char* text, size_t size, unsigned int* codePoint)
{
    if (!text || size == 0)
    {
        return 0;
    }
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    const unsigned char lead = bytes[0];
    size_t length = 1;
    unsigned int value = lead;
    unsigned int minimum = 0;
    // ASCII bytes need no continuation and pass the range checks below with a minimum of 0.
    if (lead >= 0x80)
    {
        if ((lead & 0xE0) == 0xC0)
        {
            length = 2;
            value = lead & 0x1F;
            minimum = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            length = 3;
            value = lead & 0x0F;
            minimum = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            length = 4;
            value = lead & 0x07;
            minimum = 0x10000;
        }
        else
        {
            // Continuation bytes and leads of five or more bytes are rejected.
            return 0;
        }
    }
    if (length > size)
    {
        return 0;
    }
    for (size_t k = 1; k < length; ++k)
    {
        if (!isContinuation(bytes[k]))
        {
            return 0;
        }
        value = (value << 6) | (bytes[k] & 0x3F);
    }
    // minimum rejects overlong forms: 0xC0 0x80 decodes to 0, which is below 0x80. *codePoint is
    // written only on success.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    {
        return 0;
    }
    *codePoint = value;
    return length;
}

int cc_wcslen(const unsigned short* str)
{
    if (!str)
    {
        return 0;
    }
    int i = 0;
    while (str[i] != 0)
    {
        ++i;
    }
    return i;
}

std::vector<unsigned short> cc_utf16_vec_from_utf16_str(const unsigned short* str)
{
    const int len = cc_wcslen(str);
    // Also covers a null str, for which cc_wcslen gives 0.
    if (len == 0)
    {
        return std::vector<unsigned short>();
    }
    return std::vector<unsigned short>(str, str + len);
}

int cc_utf8_find_last_not_char(const std::vector<unsigned short>& str, unsigned short c)
{
    // Scans from the end, so the result is the last such index.
    for (int i = static_cast<int>(str.size()) - 1; i >= 0; --i)
    {
        if (str[i] != c)
        {
            return i;
        }
    }
    return -1;
}

bool isspace_unicode(unsigned short ch)
{
    return (ch >= 0x0009 && ch <= 0x000D) || ch == 0x0020 || ch == 0x0085 || ch == 0x00A0 ||
           ch == 0x1680 || (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 ||
           ch == 0x202F || ch == 0x205F || ch == 0x3000;
}

void cc_utf8_trim_ws(std::vector<unsigned short>* str)
{
    if (!str)
    {
        return;
    }
    std::size_t end = str->size();
    // Only the end is trimmed; leading white space stays.
    while (end > 0 && isspace_unicode((*str)[end - 1]))
    {
        --end;
    }
    str->erase(str->begin() + static_cast<long>(end), str->end());
}

NS_CC_END
