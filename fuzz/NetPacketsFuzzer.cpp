// Feeds the input to the client's receive buffer as a game server would, in pieces, and
// reads every packet cut from it with the scripts' packet reader. The first byte picks
// the piece size; each packet's own bytes pick the reads made from it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "MsgUsnForLua.h"
#include "SpitBuf.h"

namespace {

void readPacket(const uint8_t* packet, uint32_t length)
{
    MsgUsnForLua reader;
    reader.SetBuf(reinterpret_cast<const char*>(packet), length);
    bool flag;
    char c;
    unsigned char uc;
    short s;
    unsigned short us;
    int i;
    unsigned int ui;
    float f;
    double d;
    long long ll;
    std::string text;
    std::vector<char> chars;
    std::vector<unsigned char> bytes;
    for (uint32_t step = 0; step < length && reader.GetParseLen() < length; ++step)
    {
        switch (packet[step] % 15)
        {
        case 0: reader.ParseBool(flag); break;
        case 1: reader.ParseChar(c); break;
        case 2: reader.ParseUnsignedChar(uc); break;
        case 3: reader.ParseShort(s); break;
        case 4: reader.ParseUnsignedShort(us); break;
        case 5: reader.ParseInt(i); break;
        case 6: reader.ParseUnsignedInt(ui); break;
        case 7: reader.ParseLong(i); break;
        case 8: reader.ParseUnsignedLong(ui); break;
        case 9: reader.ParseFloat(f); break;
        case 10: reader.ParseDouble(d); break;
        case 11: reader.ParseLongLong(ll); break;
        case 12: reader.ParseString(text); break;
        case 13: reader.ParseVectorChar(chars); break;
        default: reader.ParseVectorUChar(bytes); break;
        }
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    const size_t piece = 1 + data[0] % 64 * 97;
    static SpitBuf buffer;
    buffer.Reset();
    for (size_t at = 1; at < size;)
    {
        const size_t count = std::min<size_t>({piece, size - at, buffer.freeSize()});
        memcpy(buffer.freeSpace(), data + at, count);
        buffer.end += static_cast<uint32_t>(count);
        at += count;
        if (buffer.CutPackets(readPacket) < 0)
        {
            return 0;
        }
    }
    return 0;
}
