// The script codec: the bytes each value becomes, what does not fit, and reading back.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MsgSnForLua.h"
#include "MsgUsnForLua.h"

namespace {

std::string hex(const char* data, size_t size)
{
    // Produces uppercase hex pairs separated by single spaces, for example "0A 00", to match the
    // expected strings in the cases.
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < size; ++i)
    {
        const unsigned char byte = static_cast<unsigned char>(data[i]);
        if (i)
        {
            text += ' ';
        }
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

std::string written(MsgSnForLua& writer)
{
    // CalcLen returns the number of bytes written so far. The expectations show that it also
    // stores that total in the leading short, which each case writes as 0.
    const int length = writer.CalcLen();
    return hex(writer.GetBuf(), static_cast<size_t>(length));
}

// One write case: the writer's capacity, the calls made, the expected bytes in hex, and whether
// HasError should be set afterwards.
struct WriteCase
{
    const char* name;
    unsigned int capacity;
    std::function<void(MsgSnForLua&)> write;
    const char* bytes;
    bool error;
};

TEST(MsgSnForLua, WritesEachValueAsFlatLittleEndianBytes)
{
    // In every case the total length appears first, for example "09 00" for a 2-byte short, a
    // 4-byte count and "abc".
    const std::vector<WriteCase> cases = {
        {"exact fit, then one byte too many", 8,
         [](MsgSnForLua& w) { w.ParseShort(0)->ParseShort(7)->ParseInt(1)->ParseBool(true); },
         "08 00 07 00 01 00 00 00", true},
        {"string", 16, [](MsgSnForLua& w) { w.ParseShort(0)->ParseString("abc"); }, "09 00 03 00 00 00 61 62 63", false},
        {"empty byte vector", 16, [](MsgSnForLua& w) { w.ParseShort(0)->ParseVectorUChar({}); }, "06 00 00 00 00 00", false},
        {"double", 16, [](MsgSnForLua& w) { w.ParseShort(0)->ParseDouble(1.0); }, "0A 00 00 00 00 00 00 00 F0 3F", false},
        {"long is four bytes", 16, [](MsgSnForLua& w) { w.ParseShort(0)->ParseLong(-2); }, "06 00 FE FF FF FF", false},
        {"unsigned long", 16, [](MsgSnForLua& w) { w.ParseShort(0)->ParseUnsignedLong(0x01020304u); }, "06 00 04 03 02 01", false},
        {"long long low word first", 16, [](MsgSnForLua& w) { w.ParseShort(0)->ParseLongLong(0x0102030405060708LL); },
         "0A 00 08 07 06 05 04 03 02 01", false},
        {"float", 16, [](MsgSnForLua& w) { w.ParseShort(0)->ParseFloat(1.0f); }, "06 00 00 00 80 3F", false},
        {"bool, char, unsigned char", 16,
         [](MsgSnForLua& w) { w.ParseShort(0)->ParseBool(true)->ParseChar(-1)->ParseUnsignedChar(200); },
         "05 00 01 FF C8", false},
        {"short and unsigned short", 16, [](MsgSnForLua& w) { w.ParseShort(0)->ParseShort(-2)->ParseUnsignedShort(0xABCD); },
         "06 00 FE FF CD AB", false},
        // A vector that does not fit writes neither its count nor its bytes.
        {"vector too long for what is left", 8,
         [](MsgSnForLua& w) { w.ParseInt(0)->ParseVectorChar({'a', 'b'}); }, "04 00 00 00", true},
        {"vector of two where only the count fits", 7,
         [](MsgSnForLua& w) { w.ParseShort(0)->ParseVectorUChar({1, 2}); }, "02 00", true},
        {"string longer than the capacity", 8, [](MsgSnForLua& w) { w.ParseShort(0)->ParseString(std::string(100, 'x')); },
         "02 00", true},
    };
    for (const WriteCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        MsgSnForLua writer(c.capacity);
        c.write(writer);
        EXPECT_EQ(written(writer), c.bytes);
        EXPECT_EQ(writer.HasError(), c.error);
    }
}

TEST(MsgSnForLua, ClampsTheCapacityToWhatALengthFieldHolds)
{
    // A capacity of 1 MiB is clamped to 65535, the largest value a 16-bit length field can hold.
    MsgSnForLua writer(1u << 20);
    EXPECT_EQ(writer.GetCapacity(), 65535u);
    // A 4-byte int, a 4-byte count and 65527 characters make exactly 65535 bytes, so the next
    // single byte is too many.
    const std::string body(65531 - 4, 'z');
    writer.ParseInt(0)->ParseString(body);
    EXPECT_FALSE(writer.HasError());
    EXPECT_EQ(writer.CalcLen(), 65535);
    writer.ParseBool(true);
    EXPECT_TRUE(writer.HasError());
}

TEST(MsgUsnForLua, ReadsBackWhatTheWriterWrote)
{
    MsgSnForLua writer(128);
    // The writer covers every value type once so the reader can take them back in the same order.
    writer.ParseShort(0)->ParseUnsignedShort(0x1234)->ParseBool(true)->ParseChar(-5)->ParseUnsignedChar(250)
        ->ParseInt(-70000)->ParseUnsignedInt(4000000000u)->ParseLong(-2)->ParseUnsignedLong(7)
        ->ParseFloat(2.5f)->ParseDouble(-0.125)->ParseLongLong(-5000000000LL)->ParseString("hé")
        ->ParseVectorChar({'x', 'y'})->ParseVectorUChar({255, 0, 1});
    const int length = writer.CalcLen();

    MsgUsnForLua reader;
    reader.SetBuf(writer.GetBuf(), static_cast<unsigned int>(length));
    short len = 0;
    unsigned short id = 0;
    bool flag = false;
    char c = 0;
    unsigned char uc = 0;
    int i = 0;
    unsigned int ui = 0;
    // The long fields are read into int-sized variables because the codec writes a long in four
    // bytes.
    int l = 0;
    unsigned int ul = 0;
    float f = 0;
    double d = 0;
    long long ll = 0;
    std::string s;
    std::vector<char> vc;
    std::vector<unsigned char> vu;
    reader.ParseShort(len)->ParseUnsignedShort(id)->ParseBool(flag)->ParseChar(c)->ParseUnsignedChar(uc)
        ->ParseInt(i)->ParseUnsignedInt(ui)->ParseLong(l)->ParseUnsignedLong(ul)->ParseFloat(f)->ParseDouble(d)
        ->ParseLongLong(ll)->ParseString(s)->ParseVectorChar(vc)->ParseVectorUChar(vu);
    // The first short reads back as the total length, which shows CalcLen patched it.
    EXPECT_EQ(len, length);
    EXPECT_EQ(id, 0x1234);
    EXPECT_TRUE(flag);
    EXPECT_EQ(c, -5);
    EXPECT_EQ(uc, 250);
    EXPECT_EQ(i, -70000);
    EXPECT_EQ(ui, 4000000000u);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(ul, 7u);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(d, -0.125);
    EXPECT_EQ(ll, -5000000000LL);
    EXPECT_EQ(s, "hé");
    EXPECT_EQ(vc, (std::vector<char>{'x', 'y'}));
    EXPECT_EQ(vu, (std::vector<unsigned char>{255, 0, 1}));
    // A parse position equal to the buffer length means every byte was consumed, with nothing left
    // over.
    EXPECT_EQ(reader.GetParseLen(), reader.GetBufLen());
    EXPECT_FALSE(reader.HasError());
}

TEST(MsgUsnForLua, LeavesTargetAndPositionWhenAValueIsNotAllThere)
{
    // Three bytes are one short of an int, so the read must fail without moving the position.
    const char bytes[] = {1, 2, 3};
    MsgUsnForLua reader;
    reader.SetBuf(bytes, 3);
    int value = 99;
    reader.ParseInt(value);
    EXPECT_EQ(value, 99);
    EXPECT_EQ(reader.GetParseLen(), 0u);
    EXPECT_TRUE(reader.HasError());
}

TEST(MsgUsnForLua, CountedValuesNeverReadPastTheEnd)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        unsigned int position;
        std::string text;
    };
    const std::vector<Case> cases = {
        // A count of 10 with 6 bytes after it: the count is taken, the text is not.
        {"count past the end", std::string("\x0a\0\0\0abcdef", 10), 4, "kept"},
        {"count of 0xFFFFFFFF", std::string("\xff\xff\xff\xff" "ab", 6), 4, "kept"},
        {"count missing", std::string("\x01\0", 2), 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MsgUsnForLua reader;
        reader.SetBuf(c.bytes.data(), static_cast<unsigned int>(c.bytes.size()));
        std::string text = "kept";
        reader.ParseString(text);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(reader.GetParseLen(), c.position);
        EXPECT_TRUE(reader.HasError());
    }
}

TEST(MsgUsnForLua, PointedAtNothingEveryReadFails)
{
    MsgUsnForLua reader;
    // A null buffer is taken as length 0 whatever length is passed.
    reader.SetBuf(nullptr, 100);
    EXPECT_EQ(reader.GetBufLen(), 0u);
    unsigned char byte = 7;
    std::vector<char> bytes = {'k'};
    reader.ParseUnsignedChar(byte)->ParseVectorChar(bytes);
    EXPECT_EQ(byte, 7);
    // A failed vector read clears the vector, while a failed scalar read leaves its target alone.
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(reader.GetParseLen(), 0u);
}

}
