/*
 * Plays one loaded animation as a scene node. Init loads an optional sprite sheet with the
 * animation's base name and takes a handler from the definition manager. PlaySection picks a
 * section and arms that section's registered time events. update steps the handler, reports due
 * events and section ends to the listener, and restarts looping sections. draw walks the current
 * frame's objects, swaps in replacement sprites, and writes each transform into the sprite's quad
 * for one draw.
 */
#include "SuperAnimNode.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "CCDirector.h"
#include "SuperAnimSprite.h"
#include "SuperAnimSpriteMgr.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

USING_NS_CC;

namespace SuperAnim {

namespace {

// The path up to and including its last '.', then the extension.
std::string withExtension(const std::string& path, const char* extension)
{
    // For example, "anim/hero.sam" with "plist" gives "anim/hero.plist". A path with no dot gives
    // just the extension.
    const size_t dot = path.rfind('.');
    return (dot == std::string::npos ? std::string() : path.substr(0, dot + 1)) + extension;
}

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The first loaded sprite, of any animation, whose path ends with the name.
SuperAnimSpriteId loadedSpriteEndingWith(const std::string& name)
{
    SuperAnimSpriteMgr* sprites = SuperAnimSpriteMgr::GetInstance();
    sprites->BeginIterateSpriteId();
    SuperAnimSpriteId sprite = nullptr;
    while (sprites->IterateSpriteId(sprite))
    {
        // The match is on the string's tail, so "a.png" also matches a path ending in "ba.png".
        // The first sprite in the manager's order wins.
        if (endsWith(sprite->sourcePath, name))
        {
            return sprite;
        }
    }
    return nullptr;
}

class PopupNotifyOff
{
public:
    // Turns popup notifications off for its scope and puts back the earlier setting when the scope
    // ends.
    PopupNotifyOff() : m_was(CCFileUtils::sharedFileUtils()->isPopupNotify())
    {
        CCFileUtils::sharedFileUtils()->setPopupNotify(false);
    }
    ~PopupNotifyOff() { CCFileUtils::sharedFileUtils()->setPopupNotify(m_was); }

private:
    bool m_was;
};

}

bool hasFile(const std::string& path)
{
    // Returns true only when the path resolves to an existing file whose contents can be read. The
    // bytes are read only for this test and are freed on return.
    PopupNotifyOff quiet;
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    if (!files->isFileExist(files->fullPathForFilename(path.c_str())))
    {
        return false;
    }
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(GetFileData(path.c_str(), "rb", &size));
    return data != nullptr;
}

SuperAnimNode::SuperAnimNode() = default;

SuperAnimNode::~SuperAnimNode()
{
    // m_sheetPath is set at the start of Init, so this cleanup also runs for a node whose Init
    // failed and that create deleted.
    if (!m_sheetPath.empty() && hasFile(m_sheetPath))
    {
        CCSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(m_sheetPath.c_str());
    }
    // Each entry holds a substitute and the extra hold that replaceSprite took on the replaced
    // sprite. Both are let go here.
    for (const auto& replacement : m_replacements)
    {
        UnloadSuperSprite(replacement.second);
        UnloadSuperSprite(replacement.first);
    }
    if (m_sheetTexture)
    {
        m_sheetTexture->release();
    }
    setListener(nullptr);
}

SuperAnimNode* SuperAnimNode::create(std::string path, int id, SuperAnimNodeListener* listener)
{
    SuperAnimNode* node = new SuperAnimNode();
    if (!node->Init(std::move(path), id, listener))
    {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool SuperAnimNode::Init(std::string path, int id, SuperAnimNodeListener* listener)
{
    m_sheetPath = withExtension(path, "plist");
    if (hasFile(m_sheetPath))
    {
        CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(m_sheetPath.c_str());
        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(withExtension(path, "png").c_str());
        if (texture)
        {
            texture->retain();
        }
        // The new texture is retained before any earlier one is released.
        if (m_sheetTexture)
        {
            m_sheetTexture->release();
        }
        m_sheetTexture = texture;
        m_sheetLoaded = true;
    }
    m_handler = GetSuperAnimHandler(path);
    if (!m_handler.valid)
    {
        // The node stays in its constructed state, and create then deletes it.
        CCMessageBox(("Can't load the SuperAnim " + path + ".").c_str(), "Error");
        return false;
    }
    // The bounds are divided by the content scale factor here and multiplied back in draw. Bounds
    // of 200 × 100 at scale 2 give a 100 × 50 node.
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    setContentSize(CCSize(m_handler.width / scale, m_handler.height / scale));
    m_id = id;
    setListener(listener);
    m_playState = kLoaded;
    m_flipX = false;
    m_flipY = false;
    m_speedFactor = 1;
    m_loopSection = false;
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    scheduleUpdate();
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    return true;
}

bool SuperAnimNode::PlaySection(const std::string& name, bool loop)
{
    if (m_playState == kConstructed || name.empty())
    {
        return false;
    }
    // A failed PlayBySection marks the handler invalid. The node then neither steps nor draws
    // until a section plays.
    if (!PlayBySection(m_handler, name))
    {
        return false;
    }
    m_playState = kPlaying;
    m_loopSection = loop;
    // Every play, including a loop's restart, starts from a fresh copy of the section's registered
    // events, so each event fires once per run. Events registered mid-run take effect on the next
    // play.
    auto registered = m_registeredEvents.find(name);
    if (registered == m_registeredEvents.end())
    {
        m_activeEvents.clear();
    }
    else
    {
        m_activeEvents = registered->second;
    }
    return true;
}

bool SuperAnimNode::HasSection(const std::string& name)
{
    return SuperAnim::HasSection(m_handler, name);
}

int SuperAnimNode::GetCurFrame() const
{
    const float cursor = m_handler.frameCursor;
    // 2147483520 is the largest float below 2^31, so the cast fits an int. A negative, too large
    // or NaN cursor reads as frame 0.
    return cursor >= 0 && cursor < 2147483520.0f ? static_cast<int>(cursor) : 0;
}

float SuperAnimNode::GetLastTime() const
{
    // Returns the section's length in seconds at the current speed. For example, frames 10 to 40
    // at 30 fps and speed 2 give 30 / 60 = 0.5.
    return static_cast<float>(m_handler.sectionLast - m_handler.sectionFirst) / (m_handler.frameRate * m_speedFactor);
}

void SuperAnimNode::registerTimeEvent(const std::string& section, float fraction, int eventId)
{
    if (!HasSection(section))
    {
        return;
    }
    TimeEventInfo event;
    event.sectionName = section;
    // The clamp turns NaN into 0, since std::max keeps its first argument when the comparison
    // fails. Registering the same id twice adds two entries.
    event.fraction = std::min(1.0f, std::max(0.0f, fraction));
    event.eventId = eventId;
    m_registeredEvents[section].push_back(std::move(event));
}

void SuperAnimNode::removeTimeEvent(const std::string& section, int eventId)
{
    if (!HasSection(section))
    {
        return;
    }
    auto registered = m_registeredEvents.find(section);
    if (registered != m_registeredEvents.end())
    {
        auto& events = registered->second;
        auto found = std::find_if(events.begin(), events.end(),
                                  [eventId](const TimeEventInfo& e) { return e.eventId == eventId; });
        if (found != events.end())
        {
            // Only the first entry with the id is removed here, and likewise from the active list
            // below.
            events.erase(found);
        }
    }
    auto active = std::find_if(m_activeEvents.begin(), m_activeEvents.end(), [&](const TimeEventInfo& e) {
        return e.sectionName == section && e.eventId == eventId;
    });
    if (active != m_activeEvents.end())
    {
        m_activeEvents.erase(active);
    }
}

void SuperAnimNode::replaceSprite(const std::string& oldName, const std::string& newPath)
{
    SuperAnimSpriteId found = loadedSpriteEndingWith(oldName);
    if (!found)
    {
        return;
    }
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(newPath.c_str());
    // A substitute that fails to load is null, and draw then skips that image.
    SuperAnimSpriteId substitute = LoadSuperAnimSprite(fullPath);
    auto existing = m_replacements.find(found);
    // Replacing again swaps only the substitute. The replaced sprite keeps the single extra hold
    // taken the first time.
    if (existing != m_replacements.end())
    {
        UnloadSuperSprite(existing->second);
        existing->second = substitute;
        return;
    }
    // The node holds the replaced sprite too, so its handle stays the same sprite's.
    found->retain();
    m_replacements[found] = substitute;
}

void SuperAnimNode::resumeSprite(const std::string& name)
{
    SuperAnimSpriteId found = loadedSpriteEndingWith(name);
    auto existing = m_replacements.find(found);
    if (!found || existing == m_replacements.end())
    {
        return;
    }
    // Lets go of the substitute, then of the hold that replaceSprite took on the replaced sprite.
    UnloadSuperSprite(existing->second);
    m_replacements.erase(existing);
    UnloadSuperSprite(found);
}

void SuperAnimNode::setListener(SuperAnimNodeListener* listener)
{
    // A listener that is not a CCObject is kept only as a raw pointer, and no object is held for
    // it.
    CCObject* object = dynamic_cast<CCObject*>(listener);
    m_listener = listener;
    ccReplaceRetained(m_listenerObject, object);
}

void SuperAnimNode::cleanup()
{
    CCNode::cleanup();
    setListener(nullptr);
}

void SuperAnimNode::update(float dt)
{
    if (m_playState != kPlaying)
    {
        return;
    }
    // A listener may take the node out of the scene while it is told, and let go of itself
    // or be replaced: the step's notices all go to the listener it began with, held until
    // the step is over.
    retain();
    SuperAnimNodeListener* listener = m_listener;
    CCObject* listenerObject = m_listenerObject;
    CC_SAFE_RETAIN(listenerObject);
    bool hitEnd = false;
    // IncAnimFrameNum reads the handler's rate, so the speed factor is folded in for this step and
    // the base rate is put back after it.
    const float frameRate = m_handler.frameRate;
    m_handler.frameRate = frameRate * m_speedFactor;
    // Where the step would have taken the cursor had the section not ended there.
    const float reached = m_handler.frameCursor + dt * m_handler.frameRate;
    IncAnimFrameNum(m_handler, dt, hitEnd);
    m_handler.frameRate = frameRate;

    // Progress runs from 0 at the first frame to 1 at the last. For example, section 10..20 at
    // cursor 15 gives 0.5. A step that hits the end leaves the cursor on the last frame, so every
    // remaining event fires.
    const int length = m_handler.sectionLast - m_handler.sectionFirst;
    // A section of one frame is over as soon as it starts.
    const float progress = length == 0 ? 1.0f
                                       : (m_handler.frameCursor - static_cast<float>(m_handler.sectionFirst)) /
                                             static_cast<float>(length);
    // Events are reported before any loop restart. PlaySection replaces the active list, so
    // reporting afterwards would drop the ending run's events.
    reportDueEvents(listener, progress);
    if (hitEnd)
    {
        if (m_loopSection)
        {
            const int lastFrame = m_handler.sectionLast;
            // For example, section 0..10, cursor 9.8 and step 0.5: reached is 10.3, the cursor was
            // clamped to 10, and the new loop starts at 0.3. The end notice below goes out for
            // looping sections too.
            PlaySection(m_handler.sectionName, true);
            carryIntoLoop(reached - static_cast<float>(lastFrame));
        }
        if (listener)
        {
            listener->OnAnimSectionEnd(m_id, m_handler.sectionName);
        }
    }
    CC_SAFE_RELEASE(listenerObject);
    release();
}

void SuperAnimNode::carryIntoLoop(float overshoot)
{
    // The next loop starts as far in as the step ran past the end, so a loop lasts its
    // frames whatever the frame step; more than a whole loop is not made up.
    const int length = m_handler.sectionLast - m_handler.sectionFirst;
    // Nothing is carried for a one-frame section or for an overshoot that is zero, negative or not
    // finite.
    if (length <= 0 || !(overshoot > 0.0f) || !std::isfinite(overshoot))
    {
        return;
    }
    // fmod drops whole loops, so an overshoot of 25 on a 10-frame section carries 5.
    m_handler.frameCursor += std::fmod(overshoot, static_cast<float>(length));
}

void SuperAnimNode::reportDueEvents(SuperAnimNodeListener* listener, float progress)
{
    m_dueEvents.clear();
    for (const TimeEventInfo& event : m_activeEvents)
    {
        if (event.fraction <= progress)
        {
            m_dueEvents.push_back(event);
        }
    }
    if (m_dueEvents.empty())
    {
        return;
    }
    m_activeEvents.erase(std::remove_if(m_activeEvents.begin(), m_activeEvents.end(),
                                        [progress](const TimeEventInfo& e) { return e.fraction <= progress; }),
                         m_activeEvents.end());
    // Taken out first: a listener may step this node again while it is told.
    std::vector<TimeEventInfo> due;
    due.swap(m_dueEvents);
    for (const TimeEventInfo& event : due)
    {
        CCLog("Trigger anim time event: %d, %s, %d", m_id, event.sectionName.c_str(), event.eventId);
        if (listener)
        {
            listener->OnTimeEvent(m_id, event.sectionName, event.eventId);
        }
    }
    due.clear();
    // Keeps whichever buffer has more room, in case a nested call left a larger one in
    // m_dueEvents.
    if (m_dueEvents.capacity() < due.capacity())
    {
        m_dueEvents.swap(due);
    }
}

void SuperAnimNode::draw()
{
    // A paused node still draws its current frame. A node that has never played, or has an invalid
    // handler, draws nothing.
    if ((m_playState != kPlaying && m_playState != kPaused) || !m_handler.valid)
    {
        return;
    }
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    const float height = getContentSize().height * scale;
    const float width = getContentSize().width * scale;
    BeginIterateAnimObjDrawInfo();
    SuperAnimObjDrawInfo info;
    while (IterateAnimObjDrawInfo(m_handler, info))
    {
        SuperAnimSpriteId sprite = info.sprite;
        auto replaced = m_replacements.find(sprite);
        if (replaced != m_replacements.end())
        {
            sprite = replaced->second;
        }
        if (!sprite)
        {
            continue;
        }
        // With a sheet loaded, a sprite is drawn only if its texture has the sheet texture's pixel
        // size.
        if (m_sheetLoaded)
        {
            CCTexture2D* texture = sprite->getTexture();
            if (!m_sheetTexture || !texture || texture->getPixelsWide() != m_sheetTexture->getPixelsWide() ||
                texture->getPixelsHigh() != m_sheetTexture->getPixelsHigh())
            {
                continue;
            }
        }
        drawSprite(sprite, info, width, height);
    }
}

void SuperAnimNode::drawSprite(SuperAnimSpriteId sprite, const SuperAnimObjDrawInfo& info, float width, float height)
{
    const auto& m = info.transform.matrix.m;
    // Only the y translation is measured down from the node's top, while the linear part is
    // applied unchanged. For example, height 100 and m[1][2] = 30 give ty = 70.
    const float ty = height - m[1][2];
    const CCRect& rect = sprite->getTextureRect();
    ccV3F_C4B_T2F_Quad& quad = sprite->quad();
    // The quad is put back after the draw, so the rewrite lasts for this draw only.
    const ccV3F_C4B_T2F_Quad saved = quad;
    // Each channel keeps its low byte, so 256 becomes 0 and -1 becomes 255.
    const ccColor4B color = {static_cast<GLubyte>(info.color.r & 0xFF), static_cast<GLubyte>(info.color.g & 0xFF),
                             static_cast<GLubyte>(info.color.b & 0xFF), static_cast<GLubyte>(info.color.a & 0xFF)};
    for (ccV3F_C4B_T2F* vertex : {&quad.tl, &quad.bl, &quad.tr, &quad.br})
    {
        const float x = vertex->vertices.x - rect.size.width * 0.5f;
        const float y = vertex->vertices.y - rect.size.height * 0.5f;
        float px = m[0][0] * x + m[0][1] * y + m[0][2];
        float py = m[1][0] * x + m[1][1] * y + ty;
        // Flips mirror across the node: with width 100, x = 30 becomes 70.
        if (m_flipX)
        {
            px = width - px;
        }
        if (m_flipY)
        {
            py = height - py;
        }
        vertex->vertices.x = px;
        vertex->vertices.y = py;
        vertex->colors = color;
    }
    sprite->draw();
    quad = saved;
}

}
