// Cutting the received stream into packets.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "SpitBuf.h"

namespace {

// Appends the bytes and cuts what it can: the packets, then the last check's result.
std::vector<std::string> cut(SpitBuf& buffer, const std::string& bytes, int& last)
{
    // Copies into the free space and advances end, as a socket read into the buffer would.
    memcpy(buffer.freeSpace(), bytes.data(), bytes.size());
    buffer.end += static_cast<uint32_t>(bytes.size());
    std::vector<std::string> packets;
    // IsLogicPacket returns 1 while a whole packet sits at readPos; the loop stops on 0 (wait for
    // more bytes) or -1 (refused length), and that result stays in last.
    while ((last = buffer.IsLogicPacket()) == 1)
    {
        packets.emplace_back(reinterpret_cast<const char*>(buffer.packet()), buffer.packetLen);
        // Consuming a packet is the caller's job: readPos moves past packetLen bytes.
        buffer.readPos += buffer.packetLen;
    }
    return packets;
}

std::string withLength(uint16_t length)
{
    // The body is length - 4 bytes, or none below 4, and the first two bytes are then overwritten
    // with length low byte first; e.g. 32769 becomes 0x01 then 0x80.
    std::string bytes = lantern_test::netPacket(9, std::string(length >= 4 ? length - 4 : 0, 'b'));
    bytes[0] = static_cast<char>(length & 0xff);
    bytes[1] = static_cast<char>(length >> 8);
    return bytes;
}

TEST(SpitBuf, CutsPacketsByTheirDeclaredLength)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> reads;
        size_t packets;
        int last;
    };
    const std::string six = lantern_test::netPacket(1, "ab");
    const std::string eight = lantern_test::netPacket(2, "abcd");
    // Declared lengths from 4 (header only) to 32768 are cut; 0, 3, 32769 and 65535 give -1, the
    // last after only 8 bytes, so the length is judged from the header alone.
    const std::vector<Case> cases = {
        // A lone short packet is cut at once: a request/reply server sends nothing more.
        {"lone six-byte packet", {six}, 1, 0},
        {"header only", {lantern_test::netPacket(3, "")}, 1, 0},
        {"six bytes and two more", {six + "\x04\0"}, 1, 0},
        {"two packets in one read", {six + eight}, 2, 0},
        {"packet split over two reads", {eight.substr(0, 5), eight.substr(5)}, 1, 0},
        {"three bytes wait", {six.substr(0, 3)}, 0, 0},
        {"largest packet", {withLength(32768)}, 1, 0},
        {"length 32769", {withLength(32769)}, 0, -1},
        {"length 0", {withLength(0) + "xxxx"}, 0, -1},
        {"length 3", {withLength(3) + "xxxx"}, 0, -1},
        {"length 65535", {withLength(65535).substr(0, 8)}, 0, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SpitBuf buffer;
        size_t packets = 0;
        int last = 0;
        for (const std::string& read : c.reads)
        {
            // Packets are summed over all reads, while last keeps only the final check's result.
            packets += cut(buffer, read, last).size();
        }
        EXPECT_EQ(packets, c.packets);
        EXPECT_EQ(last, c.last);
    }
}

TEST(SpitBuf, MovesTheUnreadTailToTheFront)
{
    SpitBuf buffer;
    int last = 0;
    const std::string eight = lantern_test::netPacket(2, "abcd");
    const auto packets = cut(buffer, lantern_test::netPacket(1, "ab") + eight.substr(0, 3), last);
    ASSERT_EQ(packets.size(), 1u);
    // cut itself only advances readPos, so the move of the three-byte tail to the front happened
    // inside the final check.
    EXPECT_EQ(buffer.readPos, 0u);
    EXPECT_EQ(buffer.end, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data), 3), eight.substr(0, 3));
    const auto rest = cut(buffer, eight.substr(3), last);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0], eight);
}

}
