#ifndef TALVOK_SUPERANIMNODELISTENER_H
#define TALVOK_SUPERANIMNODELISTENER_H

// Hears what a SuperAnimNode reports: the end of its section and its time events.

#include <string>

namespace SuperAnim {

class SuperAnimNodeListener
{
public:
    virtual ~SuperAnimNodeListener() = default;
    virtual void OnAnimSectionEnd(int nodeId, const std::string& sectionName) = 0;
    virtual void OnTimeEvent(int nodeId, const std::string& sectionName, int eventId) = 0;
};

}

#endif
