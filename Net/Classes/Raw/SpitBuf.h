#ifndef TALVOK_SPITBUF_H
#define TALVOK_SPITBUF_H

// The receive buffer that cuts the game server's byte stream into packets: each starts
// with its total length, u16 little-endian, header included.

#include <cstdint>

const uint32_t kSpitBufSize = 65536;
const uint32_t kPacketHeaderSize = 4;
const uint32_t kMaxInboundPacket = 0x8000;

struct SpitBuf
{
    uint8_t data[kSpitBufSize];
    uint32_t end = 0;
    uint32_t readPos = 0;
    uint32_t packetLen = 0;

    // 1 when a whole packet starts at readPos (its length in packetLen), 0 when more bytes
    // are needed (unread bytes are moved to the front first), -1 for a length outside
    // 4..32768. A packet is cut as soon as its declared bytes are in, from 4 bytes on.
    int IsLogicPacket();
    // Hands every whole packet in the buffer to onPacket(bytes, length), in order, and moves
    // past it; then as IsLogicPacket: 0 when more bytes are needed, -1 on a framing error.
    template <typename OnPacket>
    int CutPackets(OnPacket&& onPacket)
    {
        int found;
        while ((found = IsLogicPacket()) == 1)
        {
            onPacket(packet(), packetLen);
            readPos += packetLen;
        }
        return found;
    }
    void Reset();
    uint8_t* freeSpace() { return data + end; }
    uint32_t freeSize() const { return kSpitBufSize - end; }
    const uint8_t* packet() const { return data + readPos; }
};

#endif
