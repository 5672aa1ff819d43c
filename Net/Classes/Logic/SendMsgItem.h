#ifndef TALVOK_SENDMSGITEM_H
#define TALVOK_SENDMSGITEM_H

// One message of the send list, with how much of it the current connection already took.

#include <cstdint>
#include <vector>

struct SendMsgItem
{
    int type = 0;
    int key = -1;
    std::vector<char> data;
    uint16_t length = 0;
    float attempts = 0;
    float timer = 0;
    bool sent = false;
    // Bytes already written on this connection; a new connection starts the item again.
    uint32_t written = 0;
};

#endif
