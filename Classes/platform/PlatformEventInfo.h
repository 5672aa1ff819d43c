#ifndef TALVOK_PLATFORMEVENTINFO_H
#define TALVOK_PLATFORMEVENTINFO_H

// One event of the platform layer for the scripts: its id and its text (JSON for most).

#include <string>

struct PlatformEventInfo
{
    int eventType = 0;
    std::string paramCode;
};

#endif
