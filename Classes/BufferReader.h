#ifndef TALVOK_BUFFERREADER_H
#define TALVOK_BUFFERREADER_H

// Little-endian reads over its own copy of a file's bytes. Every read past the end gives
// zeros and leaves the position where it is, so a cut file reads as if padded with zeros.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace SuperAnim {

class BufferReader
{
public:
    virtual ~BufferReader() = default;

    void SetData(const unsigned char* data, size_t count);
    unsigned char ReadByte();
    uint32_t ReadLong();
    int16_t ReadShort();
    // An s16 length, then that many bytes; a length of 0 or less gives "".
    std::string ReadString();

private:
    std::vector<unsigned char> m_data;
    uint64_t m_bitPosition = 0;
};

}

#endif
