/*
 * Encodes values little-endian into a fixed buffer of the clamped capacity. Every typed call goes
 * through putValue and putUnsigned, and strings and vectors through putCounted, which writes a
 * 4-byte count before the bytes. Each write checks fits first and sets the error flag when it
 * fails. Nothing in the writer clears that flag.
 */
#include "MsgSnForLua.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

MsgSnForLua::MsgSnForLua(unsigned int capacity)
    : m_capacity(std::min(capacity, kMaxCapacity))
{
    // A zero capacity still allocates one byte, so the pointer is non-null, and every write then
    // fails fits.
    m_buffer.reset(new uint8_t[m_capacity == 0 ? 1 : m_capacity]);
}

MsgSnForLua::~MsgSnForLua() = default;

bool MsgSnForLua::fits(uint64_t width)
{
    // The width is 64-bit, so the sum cannot wrap. Example: capacity 10, position 8, width 4 gives
    // 12 > 10, so nothing is written. A later 2-byte value still fits and is written.
    if (m_writePos + width > m_capacity)
    {
        m_error = true;
        return false;
    }
    return true;
}

void MsgSnForLua::putBytes(const void* bytes, uint32_t count)
{
    // With a count of 0 the copy is skipped, so an empty container's data pointer is never read.
    if (count > 0)
    {
        memcpy(m_buffer.get() + m_writePos, bytes, count);
    }
    m_writePos += count;
}

void MsgSnForLua::putUnsigned(uint64_t value, uint32_t width)
{
    if (!fits(width))
    {
        return;
    }
    for (uint32_t i = 0; i < width; ++i)
    {
        // Lowest byte first: 0x1234 at width 2 writes 34 then 12.
        m_buffer[m_writePos + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    m_writePos += width;
}

MsgSnForLua* MsgSnForLua::putCounted(const void* bytes, size_t count)
{
    // Count and payload are checked together, so a count is never written without its bytes.
    if (!fits(uint64_t(4) + count))
    {
        return this;
    }
    putUnsigned(count, 4);
    putBytes(bytes, static_cast<uint32_t>(count));
    return this;
}

template <class T>
MsgSnForLua* MsgSnForLua::putValue(T value)
{
    uint64_t bits = 0;
    if constexpr (std::is_same<T, bool>::value)
    {
        // A bool goes out as one byte, 0 or 1.
        bits = value ? 1 : 0;
    }
    else if constexpr (std::is_floating_point<T>::value)
    {
        // The float's bits are copied raw: 1.0f is 0x3F800000 and goes out as 00 00 80 3F.
        typename std::conditional<sizeof(T) == 4, uint32_t, uint64_t>::type narrow;
        memcpy(&narrow, &value, sizeof(narrow));
        bits = narrow;
    }
    else
    {
        // Signed values pass through their unsigned type, so short -1 becomes 0xFFFF, written FF
        // FF.
        bits = static_cast<typename std::make_unsigned<T>::type>(value);
    }
    putUnsigned(bits, sizeof(T));
    return this;
}

MsgSnForLua* MsgSnForLua::ParseBool(bool value)
{
    return putValue(value);
}

MsgSnForLua* MsgSnForLua::ParseChar(char value)
{
    return putValue(value);
}

MsgSnForLua* MsgSnForLua::ParseUnsignedChar(unsigned char value)
{
    return putValue(value);
}

MsgSnForLua* MsgSnForLua::ParseShort(short value)
{
    return putValue(value);
}

MsgSnForLua* MsgSnForLua::ParseUnsignedShort(unsigned short value)
{
    return putValue(value);
}

MsgSnForLua* MsgSnForLua::ParseInt(int value)
{
    return putValue(value);
}

MsgSnForLua* MsgSnForLua::ParseUnsignedInt(unsigned int value)
{
    return putValue(value);
}

MsgSnForLua* MsgSnForLua::ParseLong(int value)
{
    return putValue(value);
}

MsgSnForLua* MsgSnForLua::ParseUnsignedLong(unsigned int value)
{
    return putValue(value);
}

MsgSnForLua* MsgSnForLua::ParseFloat(float value)
{
    return putValue(value);
}

MsgSnForLua* MsgSnForLua::ParseDouble(double value)
{
    return putValue(value);
}

MsgSnForLua* MsgSnForLua::ParseLongLong(long long value)
{
    return putValue(value);
}

MsgSnForLua* MsgSnForLua::ParseString(const std::string& value)
{
    return putCounted(value.data(), value.size());
}

MsgSnForLua* MsgSnForLua::ParseVectorChar(const std::vector<char>& value)
{
    return putCounted(value.data(), value.size());
}

MsgSnForLua* MsgSnForLua::ParseVectorUChar(const std::vector<unsigned char>& value)
{
    return putCounted(value.data(), value.size());
}

int MsgSnForLua::CalcLen()
{
    if (m_capacity >= 2)
    {
        // Whatever was written at bytes 0 and 1 is replaced. The position is at most 65535, so it
        // fits: 300 writes 2C then 01.
        m_buffer[0] = static_cast<uint8_t>(m_writePos);
        m_buffer[1] = static_cast<uint8_t>(m_writePos >> 8);
    }
    return static_cast<int>(m_writePos);
}
