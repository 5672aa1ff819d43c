#ifndef TALVOK_MSGSNFORLUA_H
#define TALVOK_MSGSNFORLUA_H

// The writer scripts encode outgoing packets with: flat little-endian values, the length
// patched into the first two bytes at the end. A value that does not fit is left out
// whole and the error flag set.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MsgSnForLua
{
public:
    // A packet's length travels in 16 bits.
    static constexpr unsigned int kMaxCapacity = 65535;

    // The capacity is clamped to kMaxCapacity.
    explicit MsgSnForLua(unsigned int capacity);
    ~MsgSnForLua();
    MsgSnForLua(const MsgSnForLua&) = delete;
    MsgSnForLua& operator=(const MsgSnForLua&) = delete;

    // Each returns the writer, so calls chain.
    MsgSnForLua* ParseBool(bool value);
    MsgSnForLua* ParseChar(char value);
    MsgSnForLua* ParseUnsignedChar(unsigned char value);
    MsgSnForLua* ParseShort(short value);
    MsgSnForLua* ParseUnsignedShort(unsigned short value);
    MsgSnForLua* ParseInt(int value);
    MsgSnForLua* ParseUnsignedInt(unsigned int value);
    // 32-bit on the wire, whatever the platform's long is.
    MsgSnForLua* ParseLong(int value);
    MsgSnForLua* ParseUnsignedLong(unsigned int value);
    MsgSnForLua* ParseFloat(float value);
    MsgSnForLua* ParseDouble(double value);
    MsgSnForLua* ParseLongLong(long long value);
    MsgSnForLua* ParseString(const std::string& value);
    // The count and the bytes go together or not at all.
    MsgSnForLua* ParseVectorChar(const std::vector<char>& value);
    MsgSnForLua* ParseVectorUChar(const std::vector<unsigned char>& value);

    // Writes the write position into bytes 0 and 1 and returns it.
    int CalcLen();
    const char* GetBuf() const { return reinterpret_cast<const char*>(m_buffer.get()); }
    unsigned int GetCapacity() const { return m_capacity; }
    bool HasError() const { return m_error; }

private:
    bool fits(uint64_t width);
    void putBytes(const void* bytes, uint32_t count);
    void putUnsigned(uint64_t value, uint32_t width);
    MsgSnForLua* putCounted(const void* bytes, size_t count);
    template <class T>
    MsgSnForLua* putValue(T value);

    std::unique_ptr<uint8_t[]> m_buffer;
    uint32_t m_capacity;
    uint32_t m_writePos = 0;
    bool m_error = false;
};

#endif
