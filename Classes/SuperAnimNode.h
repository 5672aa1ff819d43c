#ifndef TALVOK_SUPERANIMNODE_H
#define TALVOK_SUPERANIMNODE_H

// A node that plays one .sam animation: it advances through a named section once or in a
// loop, fires time events registered at fractions of a section, tells its listener about
// section ends and events, draws the frame through the images' sprites and lets scripts
// draw another image in place of one. Main thread only.
//
// The node holds the listener it calls when that is an engine object (a SuperAnimNodeLayer),
// from Init until its cleanup, its next Init or its end: a listener nothing else holds, one a
// script took out of the scene, or one that lets go of itself while it is told is still
// there for the next event. The usual listener is the node's parent, which holds the node:
// the loop that makes ends at the node's cleanup, which every way out of the scene for good
// runs (a scene replaced, removeFromParentAndCleanup(true)) and which is also what lets the
// scheduler release the node, held for its update until then. A listener of another kind is
// its owner's to keep alive.

#include <map>
#include <string>
#include <vector>

#include "SuperAnimDefMgr.h"
#include "SuperAnimNodeListener.h"
#include "base_nodes/CCNode.h"

namespace lantern {
class CCTexture2D;
}

namespace SuperAnim {

// Whether the file can be read whole, without the file utilities' missing-file popup.
bool hasFile(const std::string& path);

class SuperAnimNode : public lantern::CCNode
{
public:
    enum PlayState
    {
        kConstructed = -1,
        kLoaded = 0,
        kPlaying = 1,
        kPaused = 2,
    };

    SuperAnimNode();
    ~SuperAnimNode() override;

    static SuperAnimNode* create(std::string path, int id, SuperAnimNodeListener* listener);
    bool Init(std::string path, int id, SuperAnimNodeListener* listener);

    bool PlaySection(const std::string& name, bool loop = false);
    bool HasSection(const std::string& name);
    void Pause() { m_playState = kPaused; }
    void Resume() { m_playState = kPlaying; }
    bool IsPause() const { return m_playState == kPaused; }
    bool IsPlaying() const { return m_playState == kPlaying; }
    void setSpeedFactor(float factor) { m_speedFactor = factor; }
    void setFlipX(bool flip) { m_flipX = flip; }
    void setFlipY(bool flip) { m_flipY = flip; }
    int GetCurFrame() const;
    int GetId() const { return m_id; }
    std::string GetCurSectionName() const { return m_handler.sectionName; }
    float GetLastTime() const;

    void registerTimeEvent(const std::string& section, float fraction, int eventId);
    void removeTimeEvent(const std::string& section, int eventId);
    void replaceSprite(const std::string& oldName, const std::string& newPath);
    void resumeSprite(const std::string& name);

    void update(float dt) override;
    void draw() override;
    // Lets go of the listener: the node has left the scene for good.
    void cleanup() override;

    const SuperAnimHandler& handler() const { return m_handler; }

private:
    struct TimeEventInfo
    {
        std::string sectionName;
        float fraction = 0;
        int eventId = 0;
    };

    // Holds the listener (its engine object retained) and lets go of the one before.
    void setListener(SuperAnimNodeListener* listener);
    void reportDueEvents(SuperAnimNodeListener* listener, float progress);
    // Moves a restarted loop's cursor on by what the step ran past the section's end.
    void carryIntoLoop(float overshoot);
    void drawSprite(SuperAnimSpriteId sprite, const SuperAnimObjDrawInfo& info, float width, float height);

    int m_id = -1;
    SuperAnimNodeListener* m_listener = nullptr;
    // The listener's engine object, retained; null for a listener of another kind.
    lantern::CCObject* m_listenerObject = nullptr;
    SuperAnimHandler m_handler;
    bool m_loopSection = false;
    int m_playState = kConstructed;
    std::string m_sheetPath;
    bool m_sheetLoaded = false;
    // Retained: the sheet check in draw compares against its size.
    lantern::CCTexture2D* m_sheetTexture = nullptr;
    bool m_flipX = false;
    bool m_flipY = false;
    float m_speedFactor = 1;
    // Image sprite -> sprite drawn instead; the node is a holder of both.
    std::map<SuperAnimSpriteId, SuperAnimSpriteId> m_replacements;
    std::map<std::string, std::vector<TimeEventInfo>> m_registeredEvents;
    std::vector<TimeEventInfo> m_activeEvents;
    // The events due in one update, kept to reuse its storage every frame.
    std::vector<TimeEventInfo> m_dueEvents;
};

}

#endif
