/*
 * Keeps a copy of a byte buffer and reads bytes, 16- and 32-bit values and length-prefixed strings
 * from it in sequence. Every wider read goes through ReadByte, so values are assembled low byte
 * first.
 */
#include "BufferReader.h"

namespace SuperAnim {

void BufferReader::SetData(const unsigned char* data, size_t count)
{
    m_data.assign(data, data + count);
    m_bitPosition = 0;
}

unsigned char BufferReader::ReadByte()
{
    // The bit position rounded up to a whole byte; it only moves in steps of 8.
    const uint64_t byteIndex = (m_bitPosition + 7) / 8;
    if (byteIndex >= m_data.size())
    {
        return 0;
    }
    m_bitPosition += 8;
    return m_data[byteIndex];
}

uint32_t BufferReader::ReadLong()
{
    uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        // Byte k lands in bits 8k to 8k + 7: bytes 01 02 03 04 give 0x04030201.
        value |= static_cast<uint32_t>(ReadByte()) << shift;
    }
    return value;
}

int16_t BufferReader::ReadShort()
{
    const uint16_t low = ReadByte();
    const uint16_t high = ReadByte();
    // Bytes FF FF give -1 through the 16-bit reinterpretation.
    return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

std::string BufferReader::ReadString()
{
    const int length = ReadShort();
    std::string text;
    if (length <= 0)
    {
        return text;
    }
    text.resize(static_cast<size_t>(length));
    for (char& c : text)
    {
        c = static_cast<char>(ReadByte());
    }
    return text;
}

}
