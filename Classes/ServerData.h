#ifndef TALVOK_SERVERDATA_H
#define TALVOK_SERVERDATA_H

// One game-server area as the game manager's server list holds it.

#include <string>

struct ServerData
{
    int id = 0;
    int tag = 0;
    char available[64] = {};
    int loadStatus = 0;
    int displayOrder = 0;
    std::string ip;
    int port = 0;
    char name[128] = {};
    int status = 0;
};

#endif
