/*
 * Reads back what the writer's layout puts out. It uses a borrowed buffer, a read position and an
 * error flag that stays set. Every read goes through take, which checks bounds and assembles the
 * value lowest byte first. Counted values read a 4-byte count, then that many bytes.
 */
#include "MsgUsnForLua.h"

#include <cstring>
#include <type_traits>

void MsgUsnForLua::SetBuf(const char* data, unsigned int len)
{
    // Only the pointer is kept, so the data must outlive the reads. The read position restarts at
    // 0.
    m_buffer = reinterpret_cast<const uint8_t*>(data);
    m_readPos = 0;
    // Null data gets length 0, so every read fails the bounds check instead of dereferencing.
    m_length = data ? len : 0;
}

bool MsgUsnForLua::take(uint32_t width, uint64_t& value)
{
    // The sum is computed in 64 bits. Example: length 6, position 4, width 4 gives 8 > 6, so the
    // output is left untouched and the position stays.
    if (uint64_t(m_readPos) + width > m_length)
    {
        m_error = true;
        return false;
    }
    value = 0;
    for (uint32_t i = 0; i < width; ++i)
    {
        // Bytes 34 12 assemble to 0x1234.
        value |= uint64_t(m_buffer[m_readPos + i]) << (8 * i);
    }
    m_readPos += width;
    return true;
}

template <class Container>
MsgUsnForLua* MsgUsnForLua::takeCounted(Container& out)
{
    uint64_t count = 0;
    if (!take(4, count))
    {
        // When the count itself is missing, the output is emptied.
        out.clear();
        return this;
    }
    // take keeps the position within the length, so the subtraction cannot underflow. On failure
    // the four count bytes stay consumed and the output keeps its old contents.
    if (count > m_length - m_readPos)
    {
        m_error = true;
        return this;
    }
    // The elements are char or unsigned char, one byte each, so count bytes give count elements.
    const auto* first = reinterpret_cast<const typename Container::value_type*>(m_buffer + m_readPos);
    out.assign(first, first + count);
    m_readPos += static_cast<uint32_t>(count);
    return this;
}

template <class T>
MsgUsnForLua* MsgUsnForLua::takeInto(T& out)
{
    uint64_t bits = 0;
    if (!take(sizeof(T), bits))
    {
        return this;
    }
    if constexpr (std::is_same<T, bool>::value)
    {
        // Any nonzero byte reads as true.
        out = bits != 0;
    }
    else if constexpr (std::is_floating_point<T>::value)
    {
        // The bits are narrowed to the float's exact width and then bit-copied, the inverse of the
        // writer.
        typename std::conditional<sizeof(T) == 4, uint32_t, uint64_t>::type narrow =
            static_cast<decltype(narrow)>(bits);
        memcpy(&out, &narrow, sizeof(out));
    }
    else
    {
        // The value passes through the unsigned type, so 0xFFFF read into a short gives -1.
        out = static_cast<T>(static_cast<typename std::make_unsigned<T>::type>(bits));
    }
    return this;
}

MsgUsnForLua* MsgUsnForLua::ParseBool(bool& out)
{
    return takeInto(out);
}

MsgUsnForLua* MsgUsnForLua::ParseChar(char& out)
{
    return takeInto(out);
}

MsgUsnForLua* MsgUsnForLua::ParseUnsignedChar(unsigned char& out)
{
    return takeInto(out);
}

MsgUsnForLua* MsgUsnForLua::ParseShort(short& out)
{
    return takeInto(out);
}

MsgUsnForLua* MsgUsnForLua::ParseUnsignedShort(unsigned short& out)
{
    return takeInto(out);
}

MsgUsnForLua* MsgUsnForLua::ParseInt(int& out)
{
    return takeInto(out);
}

MsgUsnForLua* MsgUsnForLua::ParseUnsignedInt(unsigned int& out)
{
    return takeInto(out);
}

MsgUsnForLua* MsgUsnForLua::ParseLong(int& out)
{
    return takeInto(out);
}

MsgUsnForLua* MsgUsnForLua::ParseUnsignedLong(unsigned int& out)
{
    return takeInto(out);
}

MsgUsnForLua* MsgUsnForLua::ParseFloat(float& out)
{
    return takeInto(out);
}

MsgUsnForLua* MsgUsnForLua::ParseDouble(double& out)
{
    return takeInto(out);
}

MsgUsnForLua* MsgUsnForLua::ParseLongLong(long long& out)
{
    return takeInto(out);
}

MsgUsnForLua* MsgUsnForLua::ParseString(std::string& out)
{
    return takeCounted(out);
}

MsgUsnForLua* MsgUsnForLua::ParseVectorChar(std::vector<char>& out)
{
    return takeCounted(out);
}

MsgUsnForLua* MsgUsnForLua::ParseVectorUChar(std::vector<unsigned char>& out)
{
    return takeCounted(out);
}
