#ifndef TALVOK_SUPERANIMDEFMGR_H
#define TALVOK_SUPERANIMDEFMGR_H

// The loaded .sam definitions, each parsed once and kept under its path (in its one spelling,
// CCPathNormalizer) until unloaded, and the playback helpers that a player node drives through its SuperAnimHandler.
// Main thread only.

#include <map>
#include <string>

#include "SuperAnimCommon.h"

namespace SuperAnim {

class SuperAnimDefMgr
{
public:
    static SuperAnimDefMgr* GetInstance();

    // Parses the file and its images into a new entry; false (nothing cached, no sprite
    // kept) for a missing file, a wrong header or a refused layout.
    bool LoadSuperAnimMainDef(const std::string& path);
    SuperAnimMainDef* Load_GetSuperAnimMainDef(const std::string& path);
    void UnloadSuperAnimMainDef(const std::string& path);
    void UnloadAllSuperAnim();

    size_t definitionCount() const { return m_defs.size(); }

private:
    std::map<std::string, SuperAnimMainDef> m_defs;
};

struct SuperAnimHandler
{
    std::string animKey;
    std::string sectionName;
    int sectionFirst = 0;
    int sectionLast = 0;
    float frameCursor = 0;
    float frameRate = 0;
    float width = 0;
    float height = 0;
    bool valid = false;
};

// The whole file through the file utilities, descrambled when that is on; new[] bytes.
unsigned char* GetFileData(const char* path, const char* mode, unsigned long* size);

SuperAnimHandler GetSuperAnimHandler(const std::string& path);
bool HasSection(const SuperAnimHandler& handler, const std::string& name);
bool PlayBySection(SuperAnimHandler& handler, const std::string& name);
// Moves the cursor by dt at the handle's frame rate, never below the section's first
// frame; a step reaching the section's last frame stops there and sets hitEnd. A step that
// stays within one frame, or is not finite, leaves hitEnd alone.
void IncAnimFrameNum(SuperAnimHandler& handler, float dt, bool& hitEnd);
void BeginIterateAnimObjDrawInfo();
bool IterateAnimObjDrawInfo(const SuperAnimHandler& handler, SuperAnimObjDrawInfo& info);

}

#endif
