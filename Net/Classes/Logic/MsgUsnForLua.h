#ifndef TALVOK_MSGUSNFORLUA_H
#define TALVOK_MSGUSNFORLUA_H

// The reader scripts decode the dispatched packet with, from byte 0 (header included). A
// value that is not all there is not read: the target and the position stay as they were
// and the error flag is set. Outside a dispatch the reader points at nothing.

#include <cstdint>
#include <string>
#include <vector>

class MsgUsnForLua
{
public:
    MsgUsnForLua() = default;

    void SetBuf(const char* data, unsigned int len);
    unsigned int GetBufLen() const { return m_length; }
    unsigned int GetParseLen() const { return m_readPos; }
    bool HasError() const { return m_error; }

    // Each reads into out and returns the reader.
    MsgUsnForLua* ParseBool(bool& out);
    MsgUsnForLua* ParseChar(char& out);
    MsgUsnForLua* ParseUnsignedChar(unsigned char& out);
    MsgUsnForLua* ParseShort(short& out);
    MsgUsnForLua* ParseUnsignedShort(unsigned short& out);
    MsgUsnForLua* ParseInt(int& out);
    MsgUsnForLua* ParseUnsignedInt(unsigned int& out);
    MsgUsnForLua* ParseLong(int& out);
    MsgUsnForLua* ParseUnsignedLong(unsigned int& out);
    MsgUsnForLua* ParseFloat(float& out);
    MsgUsnForLua* ParseDouble(double& out);
    MsgUsnForLua* ParseLongLong(long long& out);
    // A missing count empties out; a count past the end leaves out as it was.
    MsgUsnForLua* ParseString(std::string& out);
    MsgUsnForLua* ParseVectorChar(std::vector<char>& out);
    MsgUsnForLua* ParseVectorUChar(std::vector<unsigned char>& out);

private:
    bool take(uint32_t width, uint64_t& value);
    template <class T>
    MsgUsnForLua* takeInto(T& out);
    template <class Container>
    MsgUsnForLua* takeCounted(Container& out);

    const uint8_t* m_buffer = nullptr;
    uint32_t m_readPos = 0;
    uint32_t m_length = 0;
    bool m_error = false;
};

#endif
