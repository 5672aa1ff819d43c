#include "SuperAnimDefMgr.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>

#include "SuperAnimReader.h"
#include "SuperAnimSpriteMgr.h"
#include "platform/CCCommon.h"
#include "platform/CCDecodeBudget.h"
#include "platform/CCFileUtils.h"
#include "platform/CCPathNormalizer.h"
#include "support/ccTimeCount.h"

USING_NS_CC;

namespace SuperAnim {

namespace {

// One draw walk at a time, for the whole process.
SuperAnimDrawWalk s_drawWalk;

// The sprites of the definition's images. A path asked for twice in one load is one
// holder more, and a missing one is reported once per load, not once per image.
void loadImageSprites(const std::string& path, SuperAnimMainDef& def)
{
    const std::string directory = directoryOf(path);
    std::unordered_map<std::string, SuperAnimSpriteId> seen;
    for (SuperAnimImage& image : def.images)
    {
        const std::string imagePath = directory.empty() ? image.name : directory + "/" + image.name;
        auto known = seen.find(imagePath);
        if (known != seen.end() && !known->second)
        {
            continue;
        }
        image.sprite = LoadSuperAnimSprite(imagePath);
        seen.emplace(imagePath, image.sprite);
    }
}

void unloadImageSprites(SuperAnimMainDef& def)
{
    for (SuperAnimImage& image : def.images)
    {
        UnloadSuperSprite(image.sprite);
        image.sprite = nullptr;
    }
}

}

unsigned char* GetFileData(const char* path, const char* mode, unsigned long* size)
{
    return CCFileUtils::sharedFileUtils()->getFileData(path, mode, size, true);
}

SuperAnimDefMgr* SuperAnimDefMgr::GetInstance()
{
    static SuperAnimDefMgr* instance = new SuperAnimDefMgr();
    return instance;
}

bool SuperAnimDefMgr::LoadSuperAnimMainDef(const std::string& name)
{
    // Kept under the name's one spelling: every spelling of a file is one definition.
    const std::string path = CCPathNormalizer::normalized(name);
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(GetFileData(path.c_str(), "rb", &size));
    if (!data)
    {
        return false;
    }
    SuperAnimMainDef def;
    if (const char* reason = SuperAnimReader::Read(data.get(), size, def))
    {
        CCLog("can not load %s: %s", path.c_str(), reason);
        return false;
    }
    data.reset();
    {
        // The animation's pictures share one budget.
        CCDecodeBudget::Scope imageBudget(path);
        loadImageSprites(path, def);
    }
    SuperAnimMainDef& entry = m_defs[path];
    unloadImageSprites(entry);
    entry = std::move(def);
    return true;
}

SuperAnimMainDef* SuperAnimDefMgr::Load_GetSuperAnimMainDef(const std::string& name)
{
    // A handle's key is already in its one spelling: frames find it without normalising.
    auto found = m_defs.find(name);
    if (found != m_defs.end())
    {
        return &found->second;
    }
    const std::string path = CCPathNormalizer::normalized(name);
    found = m_defs.find(path);
    if (found != m_defs.end())
    {
        return &found->second;
    }
    if (!LoadSuperAnimMainDef(path))
    {
        return nullptr;
    }
    return &m_defs.find(path)->second;
}

void SuperAnimDefMgr::UnloadSuperAnimMainDef(const std::string& name)
{
    auto found = m_defs.find(CCPathNormalizer::normalized(name));
    if (found == m_defs.end())
    {
        return;
    }
    unloadImageSprites(found->second);
    m_defs.erase(found);
}

void SuperAnimDefMgr::UnloadAllSuperAnim()
{
    while (!m_defs.empty())
    {
        // Copied: the entry holding the key goes away.
        const std::string first = m_defs.begin()->first;
        UnloadSuperAnimMainDef(first);
    }
}

namespace {

SuperAnimMainDef* definitionOf(const std::string& path)
{
    return SuperAnimDefMgr::GetInstance()->Load_GetSuperAnimMainDef(path);
}

const SuperAnimLabel* labelNamed(const SuperAnimMainDef& def, const std::string& name)
{
    for (const SuperAnimLabel& label : def.labels)
    {
        if (label.name == name)
        {
            return &label;
        }
    }
    return nullptr;
}

}

SuperAnimHandler GetSuperAnimHandler(const std::string& path)
{
    SuperAnimHandler handler;
    const SuperAnimMainDef* def = definitionOf(path);
    if (!def)
    {
        return handler;
    }
    handler.animKey = CCPathNormalizer::normalized(path);
    handler.frameRate = static_cast<float>(def->frameRate);
    handler.width = static_cast<float>(def->boundsWidth);
    handler.height = static_cast<float>(def->boundsHeight);
    handler.frameCursor = static_cast<float>(def->firstFrame);
    handler.valid = true;
    return handler;
}

bool HasSection(const SuperAnimHandler& handler, const std::string& name)
{
    const SuperAnimMainDef* def = definitionOf(handler.animKey);
    return def && labelNamed(*def, name);
}

bool PlayBySection(SuperAnimHandler& handler, const std::string& name)
{
    const SuperAnimMainDef* def = definitionOf(handler.animKey);
    const SuperAnimLabel* label = def ? labelNamed(*def, name) : nullptr;
    if (!label)
    {
        handler.valid = false;
        return false;
    }
    handler.frameCursor = static_cast<float>(label->firstFrame);
    handler.sectionName = name;
    handler.sectionFirst = label->firstFrame;
    handler.sectionLast = label->lastFrame;
    handler.valid = true;
    return true;
}

namespace {

double wholeFrameOf(float cursor)
{
    // The cursor is a float sum of steps: a rounding short of a whole frame has reached it.
    if (cursor < 0.0f)
    {
        return std::trunc(cursor);
    }
    return lantern::ccWholePeriods(cursor, 1.0, std::numeric_limits<unsigned int>::max());
}

}

void IncAnimFrameNum(SuperAnimHandler& handler, float dt, bool& hitEnd)
{
    if (!handler.valid)
    {
        return;
    }
    const float old = handler.frameCursor;
    float cursor = old + dt * handler.frameRate;
    if (!std::isfinite(cursor))
    {
        return;
    }
    // Scripts can step backwards (a negative speed or time); the section's first frame
    // is as far back as the cursor goes.
    cursor = std::max(cursor, static_cast<float>(handler.sectionFirst));
    handler.frameCursor = cursor;
    if (wholeFrameOf(old) == wholeFrameOf(cursor))
    {
        return;
    }
    hitEnd = wholeFrameOf(cursor) >= static_cast<double>(handler.sectionLast);
    if (hitEnd)
    {
        handler.frameCursor = static_cast<float>(handler.sectionLast);
    }
}

void BeginIterateAnimObjDrawInfo()
{
    s_drawWalk.active = true;
    s_drawWalk.index = 0;
}

bool IterateAnimObjDrawInfo(const SuperAnimHandler& handler, SuperAnimObjDrawInfo& info)
{
    if (!s_drawWalk.active || !handler.valid)
    {
        return false;
    }
    const SuperAnimMainDef* def = definitionOf(handler.animKey);
    if (!def)
    {
        return false;
    }
    return NextDrawInfo(*def, handler.frameCursor, s_drawWalk, info);
}

}
