#ifndef TALVOK_SUPERANIMSPRITEMGR_H
#define TALVOK_SUPERANIMSPRITEMGR_H

// The sprites of .sam images, one per path, shared by every definition and player node
// that asks for the path. Each load is one holder and each unload gives one back; the
// sprite is deleted when its last holder lets go, so no holder is left drawing a freed
// sprite. Main thread only.

#include <map>
#include <string>
#include <unordered_map>

#include "SuperAnimCommon.h"

namespace lantern {
class CCRect;
class CCTexture2D;
}

namespace SuperAnim {

class SuperAnimSpriteMgr
{
public:
    static SuperAnimSpriteMgr* GetInstance();

    // The sprite for the path (one more holder), loading it first when needed; null, after
    // the message box "<file> is missing.", when no texture can be had for it.
    SuperAnimSpriteId LoadSuperAnimSprite(const std::string& path);
    // Gives back one holder; an unknown handle does nothing.
    void UnloadSuperSprite(SuperAnimSpriteId sprite);

    // Puts the walk's cursor at the first sprite (lowest handle).
    void BeginIterateSpriteId();
    // The sprite at the cursor, then the cursor moves on; null and false at the end.
    bool IterateSpriteId(SuperAnimSpriteId& sprite);

    size_t spriteCount() const { return m_sprites.size(); }

private:
    std::map<SuperAnimSpriteId, SuperAnimSprite*> m_sprites;
    std::unordered_map<std::string, SuperAnimSpriteId> m_byPath;
    // The handle the walk stands at (the next one at or above it); kept as a key so that
    // loads and unloads between two steps do not leave it dangling.
    SuperAnimSpriteId m_cursor = nullptr;
    bool m_cursorAtEnd = true;
};

// The texture of an image path: a sprite frame of the same file name when the frame cache
// has one, else the image itself through the texture cache; null when neither exists.
lantern::CCTexture2D* getTexture(const std::string& path, lantern::CCRect& rect, bool& rotated);

SuperAnimSpriteId LoadSuperAnimSprite(const std::string& path);
void UnloadSuperSprite(SuperAnimSpriteId sprite);

// The part of a path after its last '/' or '\'.
std::string fileNameOf(const std::string& path);
// The part of a path before its last '/' or '\'; "" without either.
std::string directoryOf(const std::string& path);

}

#endif
