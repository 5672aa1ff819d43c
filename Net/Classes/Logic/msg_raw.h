#ifndef TALVOK_MSG_RAW_H
#define TALVOK_MSG_RAW_H

// One received packet, header included, as the receive thread cut it.

#include <cstdint>

struct msg_raw
{
    msg_raw* next = nullptr;
    uint32_t length = 0;
    uint8_t* data = nullptr;
};

#endif
