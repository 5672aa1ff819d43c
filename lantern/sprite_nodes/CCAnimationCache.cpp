/*
 * Holds named animations in one dictionary owned by a lazily built shared instance, and turns
 * animation property lists into CCAnimation objects. A file is read into a dictionary; its
 * "properties" entry chooses the format and lists sprite sheets, which are loaded into the sprite
 * frame cache before the "animations" entry goes to that format's parser. Both parsers look frames
 * up by name in the sprite frame cache, drop names it does not know, and store each result through
 * addAnimation, replacing an animation of the same name.
 */
#include "sprite_nodes/CCAnimationCache.h"

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"

NS_CC_BEGIN

namespace {

CCAnimationCache* s_pSharedAnimationCache = nullptr;

// The entry as an array; a value of another type is logged and read as missing.
CCArray* arrayFor(CCDictionary* dict, const char* key, const char* animationName)
{
    CCObject* pObject = dict->objectForKey(key);
    CCArray* pArray = dynamic_cast<CCArray*>(pObject);
    if (pObject && !pArray)
    {
        CCLog("CCAnimationCache: \"%s\" of animation %s is not an array; ignored", key, animationName);
    }
    return pArray;
}

// A new animation frame of the cached sprite frame, or null when the name is unknown.
CCAnimationFrame* newAnimationFrame(const char* spriteFrameName, float delayUnits, CCDictionary* userInfo)
{
    // The lookup happens at parse time, so the sheets must already be loaded;
    // addAnimationsWithDictionary loads them before parsing for this reason.
    CCSpriteFrame* spriteFrame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(spriteFrameName);
    if (!spriteFrame)
    {
        return nullptr;
    }
    // Returned with one reference, which collect hands over to the frame array.
    CCAnimationFrame* animFrame = new CCAnimationFrame();
    animFrame->initWithSpriteFrame(spriteFrame, delayUnits, userInfo);
    return animFrame;
}

// A null frame, from an unknown sprite frame name, is dropped, so the animation simply has fewer
// frames.
void collect(CCArray* frames, CCAnimationFrame* animFrame)
{
    if (animFrame)
    {
        frames->addObject(animFrame);
        // The array has retained the frame; this drops the reference newAnimationFrame created.
        animFrame->release();
    }
}

}

CCAnimationCache::CCAnimationCache()
    : m_pAnimations(nullptr)
{
}

CCAnimationCache::~CCAnimationCache()
{
    CC_SAFE_RELEASE(m_pAnimations);
}

CCAnimationCache* CCAnimationCache::sharedAnimationCache()
{
    if (!s_pSharedAnimationCache)
    {
        // Built on the first call; init gives it its dictionary.
        s_pSharedAnimationCache = new CCAnimationCache();
        s_pSharedAnimationCache->init();
    }
    return s_pSharedAnimationCache;
}

void CCAnimationCache::purgeSharedAnimationCache()
{
    // The pointer is nulled, so the next sharedAnimationCache builds a new, empty cache.
    CC_SAFE_RELEASE_NULL(s_pSharedAnimationCache);
}

bool CCAnimationCache::init()
{
    // Calling init again releases the earlier dictionary and every animation stored in it.
    CC_SAFE_RELEASE(m_pAnimations);
    m_pAnimations = new CCDictionary();
    return true;
}

void CCAnimationCache::addAnimation(CCAnimation* animation, const char* name)
{
    if (!animation || !name)
    {
        CCLog("CCAnimationCache::addAnimation: an animation and a name are needed");
        return;
    }
    m_pAnimations->setObject(animation, name);
}

void CCAnimationCache::removeAnimationByName(const char* name)
{
    if (!name)
    {
        return;
    }
    m_pAnimations->removeObjectForKey(name);
}

CCAnimation* CCAnimationCache::animationByName(const char* name)
{
    if (!name)
    {
        return nullptr;
    }
    // The cast holds because addAnimation is the only writer and takes only CCAnimation.
    return static_cast<CCAnimation*>(m_pAnimations->objectForKey(name));
}

void CCAnimationCache::parseVersion1(CCDictionary* animations)
{
    CCDictElement* pElement = nullptr;
    // Format 1: each entry maps a name to a dictionary with a "frames" array of sprite frame names
    // and a "delay"; every frame gets one delay unit and the animation plays once.
    CCDICT_FOREACH(animations, pElement)
    {
        const char* name = pElement->getStrKey();
        CCDictionary* animationDict = dynamic_cast<CCDictionary*>(pElement->getObject());
        CCArray* frameNames = animationDict ? arrayFor(animationDict, "frames", name) : nullptr;
        if (!frameNames)
        {
            continue;
        }
        // With one unit per frame the delay is seconds per frame; e.g. three known frames with
        // delay 0.1 last 0.3 s.
        const float delay = animationDict->valueForKey("delay")->floatValue();

        CCArray* frames = CCArray::createWithCapacity(frameNames->count());
        CCObject* pObject = nullptr;
        CCARRAY_FOREACH(frameNames, pObject)
        {
            // Non-string entries in "frames" are passed over.
            if (CCString* frameName = dynamic_cast<CCString*>(pObject))
            {
                collect(frames, newAnimationFrame(frameName->getCString(), 1.0f, nullptr));
            }
        }
        // An animation with no known frames is not added, so an existing animation of that name
        // stays.
        if (frames->count() == 0)
        {
            continue;
        }
        // create copies the frames, so the temporary array and its autoreleased contents are not
        // kept.
        addAnimation(CCAnimation::create(frames, delay, 1), name);
    }
}

void CCAnimationCache::parseVersion2(CCDictionary* animations)
{
    CCDictElement* pElement = nullptr;
    CCDICT_FOREACH(animations, pElement)
    {
        const char* name = pElement->getStrKey();
        CCDictionary* animationDict = dynamic_cast<CCDictionary*>(pElement->getObject());
        if (!animationDict)
        {
            continue;
        }
        // Read as text so an empty value can be told apart: empty gives one loop, "3" gives three.
        const CCString* loops = animationDict->valueForKey("loops");
        const bool restoreOriginalFrame = animationDict->valueForKey("restoreOriginalFrame")->boolValue();
        CCArray* frameArray = arrayFor(animationDict, "frames", name);
        if (!frameArray)
        {
            continue;
        }

        CCArray* frames = CCArray::createWithCapacity(frameArray->count());
        CCObject* pObject = nullptr;
        CCARRAY_FOREACH(frameArray, pObject)
        {
            CCDictionary* entry = dynamic_cast<CCDictionary*>(pObject);
            if (!entry)
            {
                continue;
            }
            // The "notification" entry becomes the frame's user info only when it is a dictionary;
            // otherwise the frame has none.
            CCDictionary* userInfo = dynamic_cast<CCDictionary*>(entry->objectForKey("notification"));
            collect(frames, newAnimationFrame(entry->valueForKey("spriteframe")->getCString(),
                                              entry->valueForKey("delayUnits")->floatValue(), userInfo));
        }

        // Unlike format 1, an animation whose frames are all unknown is still added, with no
        // frames.
        CCAnimation* animation = new CCAnimation();
        animation->initWithAnimationFrames(frames, animationDict->valueForKey("delayPerUnit")->floatValue(),
                                           loops->length() != 0 ? loops->intValue() : 1);
        animation->setRestoreOriginalFrame(restoreOriginalFrame);
        addAnimation(animation, name);
        // new gave one reference and addAnimation's dictionary retained another; this release
        // leaves the cache as owner.
        animation->release();
    }
}

void CCAnimationCache::addAnimationsWithDictionary(CCDictionary* dictionary)
{
    if (!dictionary)
    {
        CCLog("CCAnimationCache::addAnimationsWithDictionary: no dictionary");
        return;
    }
    CCDictionary* animations = dynamic_cast<CCDictionary*>(dictionary->objectForKey("animations"));
    if (!animations)
    {
        CCLog("CCAnimationCache: no \"animations\" dictionary; nothing added");
        return;
    }
    // A dictionary without a "properties" dictionary is read as format 1.
    int version = 1;
    if (CCDictionary* properties = dynamic_cast<CCDictionary*>(dictionary->objectForKey("properties")))
    {
        version = properties->valueForKey("format")->intValue();
        CCArray* sheets = dynamic_cast<CCArray*>(properties->objectForKey("spritesheets"));
        CCObject* pObject = nullptr;
        CCARRAY_FOREACH(sheets, pObject)
        {
            // Non-string sheet entries are passed over.
            if (CCString* sheet = dynamic_cast<CCString*>(pObject))
            {
                CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(sheet->getCString());
            }
        }
    }
    // Format 2 adds per-frame delay units, user info, loops and the restore flag to what format 1
    // reads.
    switch (version)
    {
    case 1:
        parseVersion1(animations);
        break;
    case 2:
        parseVersion2(animations);
        break;
    default:
        CCLog("CCAnimationCache: animation format %d is not supported; nothing added", version);
        break;
    }
}

void CCAnimationCache::addAnimationsWithFile(const char* plist)
{
    if (!plist)
    {
        CCLog("CCAnimationCache::addAnimationsWithFile: no property-list name");
        return;
    }
    // The name is resolved to a full path through the file utilities before reading.
    const std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    CCDictionary* dict = CCDictionary::createWithContentsOfFile(path.c_str());
    if (!dict)
    {
        CCLog("CCAnimationCache: can not read %s", plist);
        return;
    }
    addAnimationsWithDictionary(dict);
}

NS_CC_END
