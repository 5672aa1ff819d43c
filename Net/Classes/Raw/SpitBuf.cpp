/*
 * Finds packet boundaries in the receive buffer and compacts unread bytes to its front.
 */
#include "SpitBuf.h"

#include <cstring>

int SpitBuf::IsLogicPacket()
{
    const uint32_t unread = end - readPos;
    if (unread >= kPacketHeaderSize)
    {
        // Only the first two header bytes carry the length. For example, bytes 0x06 0x00 give 6,
        // which is a whole packet once 6 bytes are unread.
        packetLen = static_cast<uint32_t>(data[readPos]) | (static_cast<uint32_t>(data[readPos + 1]) << 8);
        if (packetLen < kPacketHeaderSize || packetLen > kMaxInboundPacket)
        {
            return -1;
        }
        if (packetLen <= unread)
        {
            return 1;
        }
    }
    // This also runs for a partial packet, so it starts at offset 0 and the room after end grows.
    if (readPos != 0)
    {
        memmove(data, data + readPos, unread);
        end = unread;
        readPos = 0;
    }
    return 0;
}

void SpitBuf::Reset()
{
    end = 0;
    readPos = 0;
    packetLen = 0;
    memset(data, 0, kPacketHeaderSize);
}
