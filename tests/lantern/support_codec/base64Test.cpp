/*
 * Tests the base64 decoder through two calls. base64Decode allocates its result; _base64Decode
 * writes into a caller's buffer and returns an error count. decode() wraps base64Decode: it seeds
 * a non-null out pointer, turns a null result into length -1, and otherwise copies the bytes and
 * deletes the buffer. encode() is a reference encoder used to round-trip arbitrary bytes. The
 * cases cover the standard vectors, skipped characters, text after padding, incomplete groups, and
 * output that must fit a buffer sized by base64DecodedCapacity.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/base64.h"

using namespace lantern;

namespace {

// -1 when decoding fails (a null buffer), else the decoded text.
struct Decoded
{
    int length;
    std::string text;
};

Decoded decode(const std::string& in)
{
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    const int length = base64Decode(reinterpret_cast<const unsigned char*>(in.data()),
                                    static_cast<unsigned int>(in.size()), &out);
    Decoded result{length, std::string()};
    if (out)
    {
        // Only length bytes are copied, since the buffer need not be terminated.
        result.text.assign(reinterpret_cast<char*>(out), length);
        delete[] out;
    }
    else
    {
        EXPECT_EQ(0, length);
        // A null buffer comes with length 0; it becomes -1 so a failed decode is told apart from a
        // zero-length one.
        result.length = -1;
    }
    return result;
}

std::string encode(const std::string& in)
{
    static const char* const kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3)
    {
        // Up to three bytes are packed into a 24-bit group, high byte first. k <= n emits n + 1
        // characters, so 1 byte gives two characters and "==".
        unsigned int group = static_cast<unsigned char>(in[i]) << 16;
        const size_t n = std::min<size_t>(3, in.size() - i);
        if (n > 1)
        {
            group |= static_cast<unsigned char>(in[i + 1]) << 8;
        }
        if (n > 2)
        {
            group |= static_cast<unsigned char>(in[i + 2]);
        }
        for (size_t k = 0; k < 4; ++k)
        {
            out += k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 63] : '=';
        }
    }
    return out;
}

TEST(base64, DecodesTheStandardVectors)
{
    // The last vector covers the two non-alphanumeric characters of the alphabet.
    const std::pair<const char*, const char*> vectors[] = {
        {"Zg==", "f"}, {"Zm8=", "fo"}, {"Zm9v", "foo"}, {"Zm9vYg==", "foob"}, {"Zm9vYmE=", "fooba"}, {"Zm9vYmFy", "foobar"},
        {"+/+/", "\xfb\xff\xbf"},
    };
    for (const auto& v : vectors)
    {
        SCOPED_TRACE(v.first);
        const Decoded d = decode(v.first);
        EXPECT_EQ(static_cast<int>(strlen(v.second)), d.length);
        EXPECT_EQ(v.second, d.text);
    }
}

TEST(base64, EveryByteValueRoundTrips)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
    {
        all += static_cast<char>(i);
    }
    // Sizes 1, 38, 75, ... 223 take the tail of the 256 bytes, so each run includes the highest
    // byte values, and the lengths cover every remainder mod 3.
    for (size_t size = 1; size <= all.size(); size += 37)
    {
        const std::string part = all.substr(all.size() - size);
        EXPECT_EQ(part, decode(encode(part)).text);
    }
}

TEST(base64, PaddingAndStrayBytes)
{
    struct Case
    {
        std::string in;
        int length;
        std::string out;
    };
    // White space, line ends and NUL bytes are skipped, and text after the first padding is
    // ignored. Characters that don't fill a group are dropped, a single character before "="
    // fails, and input that decodes to nothing gives -1.
    const Case cases[] = {
        {"Zm9v\nYmFy\r\n", 6, "foobar"},
        {" Z m 9 v ", 3, "foo"},
        {std::string("Zm\0" "9v", 5), 3, "foo"},
        {"Zm9vYg==Zm9v", 4, "foob"},
        {"Zm9vYmFyZm", 6, "foobar"},
        {"Zm9vY", 3, "foo"},
        {"Zm9vY=", -1, ""},
        {"Z=", -1, ""},
        {"", -1, ""},
        {"====", -1, ""},
        {"!!!\n", -1, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.in);
        const Decoded d = decode(c.in);
        EXPECT_EQ(c.length, d.length);
        EXPECT_EQ(c.out, d.text);
    }
}

TEST(base64, SingleCharacterBeforePaddingCountsOneErrorAndKeepsWhatWasWritten)
{
    const std::string in = "Zm9vY=";
    unsigned char out[16];
    unsigned int outLength = 99;
    // One error is counted, yet the 3 bytes of the first group stay in out and outLength.
    EXPECT_EQ(1, _base64Decode(reinterpret_cast<const unsigned char*>(in.data()), static_cast<unsigned int>(in.size()),
                               out, &outLength));
    EXPECT_EQ(3u, outLength);
    EXPECT_EQ("foo", std::string(reinterpret_cast<char*>(out), 3));
}

TEST(base64, OutputFitsItsBufferForEveryShape)
{
    // The sanitizer checks each write against the exact allocation.
    const std::string body = "QUJDREVGR0hJSktMTU5PUFFSU1RVVldY";
    // Every body length from 0 to 32, combined with each tail, covers all group remainders with
    // and without padding.
    for (size_t size = 0; size <= body.size(); ++size)
    {
        for (const char* tail : {"", "=", "==", "A=", "AB=", "ABC="})
        {
            const std::string in = body.substr(0, size) + tail;
            // The buffer is sized from the input length alone.
            std::vector<unsigned char> exact(base64DecodedCapacity(static_cast<unsigned int>(in.size())));
            unsigned int outLength = 0;
            _base64Decode(reinterpret_cast<const unsigned char*>(in.data()), static_cast<unsigned int>(in.size()),
                          exact.data(), &outLength);
            EXPECT_LE(outLength, exact.size());
            // decode() checks base64Decode's own allocation the same way.
            decode(in);
        }
    }
}

TEST(base64, NullArgumentsGiveNothing)
{
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(0, base64Decode(nullptr, 4, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(0, base64Decode(reinterpret_cast<const unsigned char*>("Zm9v"), 4, nullptr));
}

}
