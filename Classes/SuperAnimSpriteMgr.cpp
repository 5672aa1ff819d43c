/*
 * Keeps one SuperAnimSprite per requested path, and the sprite's reference count stands for its
 * number of holders. A first load creates the sprite at one, each later load of the same path
 * retains it, and each unload releases once. When the last holder goes, the sprite is dropped from
 * both maps. Handles are ordered by value, and the walk over sprites follows that order. Textures
 * come from the sprite frame cache by file name before falling back to the texture cache by path.
 */
#include "SuperAnimSpriteMgr.h"

#include "SuperAnimSprite.h"
#include "cocoa/CCGeometry.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

USING_NS_CC;

namespace SuperAnim {

namespace {

size_t lastSeparator(const std::string& path)
{
    return path.find_last_of("/\\");
}

}

std::string fileNameOf(const std::string& path)
{
    // "ui/hero.png" gives "hero.png" and "ui"; plain "hero.png" gives itself and "".
    const size_t separator = lastSeparator(path);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string directoryOf(const std::string& path)
{
    const size_t separator = lastSeparator(path);
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

CCTexture2D* getTexture(const std::string& path, CCRect& rect, bool& rotated)
{
    const std::string frameName = fileNameOf(path);
    // Only the file name is looked up, so frames with the same name in different folders resolve
    // to the same frame.
    if (CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName.c_str()))
    {
        rect = frame->getRect();
        rotated = frame->isRotated();
        return frame->getTexture();
    }
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(path.c_str());
    if (!texture)
    {
        return nullptr;
    }
    const CCSize size = texture->getContentSize();
    // A whole image uses its full content size as its rect.
    rect = CCRect(0, 0, size.width, size.height);
    rotated = false;
    return texture;
}

SuperAnimSpriteMgr* SuperAnimSpriteMgr::GetInstance()
{
    static SuperAnimSpriteMgr* instance = new SuperAnimSpriteMgr();
    return instance;
}

SuperAnimSpriteId SuperAnimSpriteMgr::LoadSuperAnimSprite(const std::string& path)
{
    // The map is keyed by the path exactly as passed, so "hero" and "hero.png" are two sprites
    // even though they load the same image.
    auto known = m_byPath.find(path);
    if (known != m_byPath.end())
    {
        known->second->retain();
        return known->second;
    }
    const std::string fileName = fileNameOf(path);
    // Only the file name is checked for a dot: "anim/hero" becomes "anim/hero.png", and a dot in a
    // folder name does not count.
    const std::string imagePath = fileName.find('.') == std::string::npos ? path + ".png" : path;
    CCRect rect;
    bool rotated = false;
    CCTexture2D* texture = getTexture(imagePath, rect, rotated);
    if (!texture)
    {
        CCMessageBox((fileName + " is missing.").c_str(), "Error");
        return nullptr;
    }
    SuperAnimSprite* sprite = new SuperAnimSprite();
    if (!sprite->initWithTexture(texture, rect, rotated))
    {
        // The sprite was never registered, so it is deleted directly rather than released.
        delete sprite;
        return nullptr;
    }
    sprite->sourcePath = path;
    m_sprites[sprite] = sprite;
    m_byPath[path] = sprite;
    return sprite;
}

void SuperAnimSpriteMgr::UnloadSuperSprite(SuperAnimSpriteId sprite)
{
    auto found = m_sprites.find(sprite);
    if (found == m_sprites.end())
    {
        return;
    }
    // Above one, other holders remain, so only this holder's reference is dropped.
    if (found->second->retainCount() > 1)
    {
        found->second->release();
        return;
    }
    // For the last holder, both map entries go before the final release, so no lookup can return
    // the released sprite.
    m_byPath.erase(found->second->sourcePath);
    SuperAnimSprite* last = found->second;
    m_sprites.erase(found);
    last->release();
}

void SuperAnimSpriteMgr::BeginIterateSpriteId()
{
    m_cursorAtEnd = m_sprites.empty();
    m_cursor = m_cursorAtEnd ? nullptr : m_sprites.begin()->first;
}

bool SuperAnimSpriteMgr::IterateSpriteId(SuperAnimSpriteId& sprite)
{
    // lower_bound finds the cursor's handle, or the next one above it when that sprite was
    // unloaded between steps.
    auto at = m_cursorAtEnd ? m_sprites.end() : m_sprites.lower_bound(m_cursor);
    if (at == m_sprites.end())
    {
        m_cursorAtEnd = true;
        sprite = nullptr;
        return false;
    }
    sprite = at->first;
    ++at;
    m_cursorAtEnd = at == m_sprites.end();
    m_cursor = m_cursorAtEnd ? nullptr : at->first;
    return true;
}

SuperAnimSpriteId LoadSuperAnimSprite(const std::string& path)
{
    return SuperAnimSpriteMgr::GetInstance()->LoadSuperAnimSprite(path);
}

void UnloadSuperSprite(SuperAnimSpriteId sprite)
{
    SuperAnimSpriteMgr::GetInstance()->UnloadSuperSprite(sprite);
}

}
