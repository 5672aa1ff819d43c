#ifndef TALVOK_SUPERANIMNODELAYER_H
#define TALVOK_SUPERANIMNODELAYER_H

// A node that listens to animation nodes for a script: section ends and time events go
// to the Lua function behind its CCCallFunc, as ("end", section, id) and
// ("event", section, id, event id). Without a callback they are dropped.

#include "SuperAnimNodeListener.h"
#include "base_nodes/CCNode.h"

namespace lantern {
class CCCallFunc;
}

namespace SuperAnim {

class SuperAnimNodeLayer : public lantern::CCNode, public SuperAnimNodeListener
{
public:
    ~SuperAnimNodeLayer() override;

    static SuperAnimNodeLayer* create();
    bool init() override;

    // Retains the callback (null allowed) and releases the one before.
    void setFunc(lantern::CCCallFunc* callback);
    lantern::CCCallFunc* getFunc() const { return m_callback; }

    void OnAnimSectionEnd(int nodeId, const std::string& sectionName) override;
    void OnTimeEvent(int nodeId, const std::string& sectionName, int eventId) override;

private:
    // The Lua function gets kind, section name, node id and, for events, the event id.
    void notify(const char* kind, const std::string& sectionName, int nodeId, const int* eventId);

    lantern::CCCallFunc* m_callback = nullptr;
};

}

#endif
