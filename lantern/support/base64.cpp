/*
 * Decodes base64 text in one pass. Each alphabet character adds six bits to an accumulator, and
 * every fourth character flushes three bytes. An "=" flushes the one or two whole bytes a partial
 * group holds and stops the scan. base64Decode sizes a buffer with base64DecodedCapacity and runs
 * _base64Decode into it. It hands the buffer over only when decoding succeeded and produced bytes.
 */
#include "support/base64.h"

#include <memory>
#include <new>

#include "platform/CCCommon.h"

NS_CC_BEGIN

namespace {

const int kNotInAlphabet = -1;
const int kCharsPerGroup = 4;

// Gives the six-bit value of a character of the standard alphabet. Any other byte, "=" and white
// space included, gives kNotInAlphabet.
int alphabetValue(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
    {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z')
    {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9')
    {
        return c - '0' + 52;
    }
    if (c == '+')
    {
        return 62;
    }
    if (c == '/')
    {
        return 63;
    }
    return kNotInAlphabet;
}

}

// For 8 characters: 8 / 4 * 3 + 3 = 9 bytes.
unsigned int base64DecodedCapacity(unsigned int inLength)
{
    // Whole groups give three bytes each, a padded last group at most two more.
    return inLength / kCharsPerGroup * 3 + 3;
}

int _base64Decode(const unsigned char* input, unsigned int inLength, unsigned char* output,
                  unsigned int* outLength)
{
    unsigned int written = 0;
    unsigned int bits = 0;
    int pending = 0;
    int errors = 0;
    for (unsigned int i = 0; i < inLength; ++i)
    {
        if (input[i] == '=')
        {
            // A single leftover character holds only six bits, too few for one byte.
            if (pending == 1)
            {
                errors = 1;
            }
            else if (pending == 2)
            {
                // Two characters hold 12 bits: the top eight make one byte and the low four are
                // padding.
                output[written++] = static_cast<unsigned char>(bits >> 4);
            }
            else if (pending == 3)
            {
                // Three characters hold 18 bits: two bytes come from bits 17..10 and 9..2, and the
                // low two bits are padding.
                output[written++] = static_cast<unsigned char>(bits >> 10);
                output[written++] = static_cast<unsigned char>(bits >> 2);
            }
            break;
        }
        const int value = alphabetValue(input[i]);
        if (value == kNotInAlphabet)
        {
            continue;
        }
        // bits is reset after each group, so it never holds more than 24 bits.
        bits = (bits << 6) | static_cast<unsigned int>(value);
        if (++pending == kCharsPerGroup)
        {
            output[written++] = static_cast<unsigned char>(bits >> 16);
            output[written++] = static_cast<unsigned char>(bits >> 8);
            output[written++] = static_cast<unsigned char>(bits);
            bits = 0;
            pending = 0;
        }
    }
    if (outLength)
    {
        *outLength = written;
    }
    return errors;
}

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out)
{
    if (!out)
    {
        return 0;
    }
    *out = nullptr;
    if (!in)
    {
        return 0;
    }
    const unsigned int capacity = base64DecodedCapacity(inLength);
    // The buffer is freed on every early return and is handed to the caller only at the end.
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[capacity]);
    if (!buffer)
    {
        CCLog("base64: can not allocate %u bytes", capacity);
        return 0;
    }
    unsigned int outLength = 0;
    if (_base64Decode(in, inLength, buffer.get(), &outLength) != 0)
    {
        CCLog("base64: a single character before '='");
        return 0;
    }
    if (outLength == 0)
    {
        return 0;
    }
    *out = buffer.release();
    return static_cast<int>(outLength);
}

NS_CC_END
