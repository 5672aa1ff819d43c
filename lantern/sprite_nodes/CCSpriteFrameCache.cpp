/*
 * Keeps one shared table of sprite frames keyed by name, plus a table that maps alias names to
 * frame names, filled from sprite-sheet property lists. The file overloads resolve a full path,
 * read the list into a dictionary, pick a texture through the shared texture cache, and pass both
 * to addSpriteFramesWithDictionary. That method builds one frame per entry with newFrameFromEntry,
 * according to the metadata's format. A set of loaded full paths lets the one-argument add skip
 * lists it has already read; removal of all frames, of unused frames, by name and by file clears
 * or trims that set so a list can be read again. Lookups try the frame table first and the alias
 * table second.
 */
#include "sprite_nodes/CCSpriteFrameCache.h"

#include <cstdlib>

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCNS.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

NS_CC_BEGIN

namespace {

// Created lazily by sharedSpriteFrameCache and released by purgeSharedSpriteFrameCache; null
// before the first call and after a purge.
CCSpriteFrameCache* s_pSharedSpriteFrameCache = nullptr;

const char* text(CCDictionary* dict, const char* key)
{
    // The result is used directly, so valueForKey must hand back an object even for a missing key.
    return dict->valueForKey(key)->getCString();
}

float floatOf(CCDictionary* dict, const char* key)
{
    return dict->valueForKey(key)->floatValue();
}

// The untrimmed sizes of format 0 may be stored negative; INT_MIN stays in range.
float absoluteIntOf(CCDictionary* dict, const char* key)
{
    // A stored originalWidth of -128 yields 128.0f.
    return static_cast<float>(std::labs(static_cast<long>(dict->valueForKey(key)->intValue())));
}

// Read with the reader every caller here takes ownership of; null when the list can not
// be read.
CCDictionary* readPropertyList(const char* pszPlist, const char* operation)
{
    // A null name is logged with the operation's name and gives null, so each caller's null check
    // covers this case too.
    if (!pszPlist)
    {
        CCLog("CCSpriteFrameCache::%s: no property-list name", operation);
        return nullptr;
    }
    // This is the same full-path resolution that addSpriteFramesWithFile uses for its loaded-list
    // key, so the key and the file read agree.
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(pszPlist);
    CCDictionary* pDict = CCDictionary::createWithContentsOfFileThreadSafe(fullPath.c_str());
    if (!pDict)
    {
        CCLog("CCSpriteFrameCache::%s: can not read %s", operation, pszPlist);
    }
    return pDict;
}

// Without "textureFileName": the list's own name with ".png" in place of its extension.
std::string texturePathFor(CCDictionary* pDict, const char* pszPlist)
{
    std::string texturePath;
    // Metadata that is missing or not a dictionary leaves the path empty, and the name is then
    // derived from the list.
    if (CCDictionary* metadata = dynamic_cast<CCDictionary*>(pDict->objectForKey("metadata")))
    {
        texturePath = text(metadata, "textureFileName");
    }
    if (!texturePath.empty())
    {
        // The texture name is resolved against the list's own path by the file utilities.
        return CCFileUtils::sharedFileUtils()->fullPathFromRelativeFile(texturePath.c_str(), pszPlist);
    }
    texturePath = pszPlist;
    // For example, "ui/icons.plist" becomes "ui/icons.png", and a name with no dot simply gets
    // ".png" appended.
    const size_t dot = texturePath.find_last_of('.');
    if (dot != std::string::npos)
    {
        texturePath.erase(dot);
    }
    return texturePath + ".png";
}

}

// Both tables stay null until init creates them.
CCSpriteFrameCache::CCSpriteFrameCache()
    : m_pSpriteFrames(nullptr)
    , m_pSpriteFramesAliases(nullptr)
{
}

// CC_SAFE_RELEASE skips null pointers, so a cache that never ran init can still be destroyed.
CCSpriteFrameCache::~CCSpriteFrameCache()
{
    CC_SAFE_RELEASE(m_pSpriteFrames);
    CC_SAFE_RELEASE(m_pSpriteFramesAliases);
}

CCSpriteFrameCache* CCSpriteFrameCache::sharedSpriteFrameCache()
{
    if (!s_pSharedSpriteFrameCache)
    {
        s_pSharedSpriteFrameCache = new CCSpriteFrameCache();
        // init must run before any other member, because every member dereferences the two tables
        // it creates.
        s_pSharedSpriteFrameCache->init();
    }
    return s_pSharedSpriteFrameCache;
}

void CCSpriteFrameCache::purgeSharedSpriteFrameCache()
{
    // Releases the shared instance and nulls the pointer, so the next sharedSpriteFrameCache call
    // builds a fresh, empty cache.
    CC_SAFE_RELEASE_NULL(s_pSharedSpriteFrameCache);
}

bool CCSpriteFrameCache::init()
{
    // Both dictionaries come from new, so the cache holds the one reference to each until the
    // destructor releases it.
    m_pSpriteFrames = new CCDictionary();
    m_pSpriteFramesAliases = new CCDictionary();
    m_loadedFileNames.clear();
    return true;
}

CCSpriteFrame* CCSpriteFrameCache::newFrameFromEntry(CCDictionary* frameDict, const char* name, int format,
                                                     CCTexture2D* texture)
{
    // The frame is returned with the single reference from new; the caller stores it in the table
    // and then releases that reference.
    CCSpriteFrame* pFrame = new CCSpriteFrame();
    switch (format)
    {
    // Format 0 stores each number under its own key and has no rotation flag.
    case 0:
    {
        const CCRect rect(floatOf(frameDict, "x"), floatOf(frameDict, "y"), floatOf(frameDict, "width"),
                          floatOf(frameDict, "height"));
        const CCPoint offset(floatOf(frameDict, "offsetX"), floatOf(frameDict, "offsetY"));
        const CCSize original(absoluteIntOf(frameDict, "originalWidth"),
                              absoluteIntOf(frameDict, "originalHeight"));
        pFrame->initWithTexture(texture, rect, false, offset, original);
        break;
    }
    case 1:
    // Formats 1 and 2 share string-encoded rectangles, points and sizes; only format 2 reads
    // "rotated", so a format 1 frame is never rotated.
    case 2:
    {
        const bool rotated = format == 2 && frameDict->valueForKey("rotated")->boolValue();
        pFrame->initWithTexture(texture, CCRectFromString(text(frameDict, "frame")), rotated,
                                CCPointFromString(text(frameDict, "offset")),
                                CCSizeFromString(text(frameDict, "sourceSize")));
        break;
    }
    // Only format 3 reaches this branch, because addSpriteFramesWithDictionary rejects formats
    // outside 0 to 3. It is also the only format whose aliases are read.
    default:
    {
        addAliases(frameDict, name);
        const CCSize spriteSize = CCSizeFromString(text(frameDict, "spriteSize"));
        const CCRect textureRect = CCRectFromString(text(frameDict, "textureRect"));
        // The origin comes from textureRect but the size from spriteSize. For example, textureRect
        // {{2,4},{30,40}} with spriteSize {28,38} gives the rectangle (2, 4, 28, 38).
        const CCRect rect(textureRect.origin.x, textureRect.origin.y, spriteSize.width, spriteSize.height);
        pFrame->initWithTexture(texture, rect, frameDict->valueForKey("textureRotated")->boolValue(),
                                CCPointFromString(text(frameDict, "spriteOffset")),
                                CCSizeFromString(text(frameDict, "spriteSourceSize")));
        break;
    }
    }
    return pFrame;
}

void CCSpriteFrameCache::addAliases(CCDictionary* frameDict, const char* name)
{
    // A missing "aliases" entry is normal and passes silently; only a value of the wrong type is
    // logged.
    CCObject* pAliases = frameDict->objectForKey("aliases");
    if (!pAliases)
    {
        return;
    }
    CCArray* pArray = dynamic_cast<CCArray*>(pAliases);
    if (!pArray)
    {
        CCLog("CCSpriteFrameCache: the aliases of frame %s are not an array; ignored", name);
        return;
    }
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(pArray, pObject)
    {
        CCString* pAlias = dynamic_cast<CCString*>(pObject);
        if (!pAlias)
        {
            CCLog("CCSpriteFrameCache: an alias of frame %s is not a string; ignored", name);
            continue;
        }
        // Each alias maps to a string holding the frame's name. setObject retains that string, so
        // the local reference is dropped right away. A later alias with the same text replaces the
        // earlier mapping.
        CCString* pFrameName = new CCString(name);
        m_pSpriteFramesAliases->setObject(pFrameName, pAlias->getCString());
        pFrameName->release();
    }
}

void CCSpriteFrameCache::addSpriteFramesWithDictionary(CCDictionary* pobDictionary, CCTexture2D* pobTexture)
{
    if (!pobDictionary)
    {
        CCLog("CCSpriteFrameCache::addSpriteFramesWithDictionary: no dictionary");
        return;
    }
    CCDictionary* metadata = dynamic_cast<CCDictionary*>(pobDictionary->objectForKey("metadata"));
    CCDictionary* frames = dynamic_cast<CCDictionary*>(pobDictionary->objectForKey("frames"));
    // A list without metadata is read as format 0.
    const int format = metadata ? metadata->valueForKey("format")->intValue() : 0;
    // A list without a "frames" dictionary adds nothing and logs nothing.
    if (!frames)
    {
        return;
    }
    if (format < 0 || format > kMaxSpriteSheetFormat)
    {
        CCLog("CCSpriteFrameCache: sprite-sheet format %d is not supported; no frames added", format);
        return;
    }

    CCDictElement* pElement = nullptr;
    CCDICT_FOREACH(frames, pElement)
    {
        const char* name = pElement->getStrKey();
        // A name already in the cache keeps its existing frame. The first definition of a name
        // therefore wins, even over a frame added by addSpriteFrame.
        if (m_pSpriteFrames->objectForKey(name))
        {
            continue;
        }
        CCDictionary* frameDict = dynamic_cast<CCDictionary*>(pElement->getObject());
        if (!frameDict)
        {
            CCLog("CCSpriteFrameCache: frame %s is not a dictionary; skipped", name);
            continue;
        }
        CCSpriteFrame* pFrame = newFrameFromEntry(frameDict, name, format, pobTexture);
        // The table retains the frame, so the reference from newFrameFromEntry is released right
        // after.
        m_pSpriteFrames->setObject(pFrame, name);
        pFrame->release();
    }
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* pszPlist, CCTexture2D* pobTexture)
{
    // Unlike the one-argument overload, this one neither checks nor records the loaded-list set.
    CCDictionary* pDict = readPropertyList(pszPlist, "addSpriteFramesWithFile");
    if (!pDict)
    {
        return;
    }
    addSpriteFramesWithDictionary(pDict, pobTexture);
    pDict->release();
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* pszPlist, const char* textureFileName)
{
    // The texture is loaded or found through the shared texture cache; after that, the list is
    // read on every call, as with the texture overload.
    CCTexture2D* pTexture = CCTextureCache::sharedTextureCache()->addImage(textureFileName);
    if (!pTexture)
    {
        CCLog("CCSpriteFrameCache: can not load texture %s for %s", textureFileName ? textureFileName : "(null)",
              pszPlist ? pszPlist : "(null)");
        return;
    }
    addSpriteFramesWithFile(pszPlist, pTexture);
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* pszPlist)
{
    // Every spelling of a list is read once.
    const std::string loadedName = pszPlist ? CCFileUtils::sharedFileUtils()->fullPathForFilename(pszPlist) : "";
    // With a null name the check is skipped, and readPropertyList then logs and returns null.
    if (pszPlist && m_loadedFileNames.count(loadedName))
    {
        return;
    }
    CCDictionary* pDict = readPropertyList(pszPlist, "addSpriteFramesWithFile");
    if (!pDict)
    {
        return;
    }
    const std::string texturePath = texturePathFor(pDict, pszPlist);
    CCTexture2D* pTexture = CCTextureCache::sharedTextureCache()->addImage(texturePath.c_str());
    if (pTexture)
    {
        addSpriteFramesWithDictionary(pDict, pTexture);
        // Because this runs only after a texture was found, a list whose texture failed is tried
        // again on the next call.
        m_loadedFileNames.insert(loadedName);
    }
    else
    {
        CCLog("CCSpriteFrameCache: can not load texture %s for %s", texturePath.c_str(), pszPlist);
    }
    pDict->release();
}

void CCSpriteFrameCache::addSpriteFrame(CCSpriteFrame* pobFrame, const char* pszFrameName)
{
    if (!pobFrame || !pszFrameName)
    {
        CCLog("CCSpriteFrameCache::addSpriteFrame: a frame and a name are needed");
        return;
    }
    // This leaves the loaded-list set untouched.
    m_pSpriteFrames->setObject(pobFrame, pszFrameName);
}

CCSpriteFrame* CCSpriteFrameCache::spriteFrameByName(const char* pszName)
{
    if (!pszName)
    {
        CCLog("CCSpriteFrameCache: no frame name");
        return nullptr;
    }
    // Aliases resolve one level only: the alias's frame name must itself be in the frame table. An
    // alias whose frame was removed gives null.
    CCSpriteFrame* pFrame = static_cast<CCSpriteFrame*>(m_pSpriteFrames->objectForKey(pszName));
    if (pFrame)
    {
        return pFrame;
    }
    // A miss is not logged: scripts ask to learn whether a sheet holds a name.
    if (CCString* pKey = dynamic_cast<CCString*>(m_pSpriteFramesAliases->objectForKey(pszName)))
    {
        pFrame = static_cast<CCSpriteFrame*>(m_pSpriteFrames->objectForKey(pKey->getCString()));
    }
    return pFrame;
}

void CCSpriteFrameCache::removeSpriteFrames()
{
    // Clearing the loaded-list set lets every list be read again after a full wipe.
    m_pSpriteFrames->removeAllObjects();
    m_pSpriteFramesAliases->removeAllObjects();
    m_loadedFileNames.clear();
}

void CCSpriteFrameCache::removeUnusedSpriteFrames()
{
    bool removed = false;
    CCDictElement* pElement = nullptr;
    CCDICT_FOREACH(m_pSpriteFrames, pElement)
    {
        // A count of 1 means only this table holds the frame. For example, a frame also retained
        // by one sprite has a count of 2 and stays.
        if (pElement->getObject()->retainCount() == 1)
        {
            m_pSpriteFrames->removeObjectForKey(pElement->getStrKey());
            removed = true;
        }
    }
    // The lists that provided them must be read again to bring them back.
    if (removed)
    {
        m_loadedFileNames.clear();
    }
}

void CCSpriteFrameCache::removeSpriteFrameByName(const char* pszName)
{
    if (!pszName)
    {
        return;
    }
    if (CCString* pKey = dynamic_cast<CCString*>(m_pSpriteFramesAliases->objectForKey(pszName)))
    {
        // The frame name is copied before the alias entry is removed, because the alias table may
        // free the string it came from. Only the alias given is removed; other aliases of the same
        // frame remain.
        const std::string frameName = pKey->getCString();
        m_pSpriteFrames->removeObjectForKey(frameName);
        m_pSpriteFramesAliases->removeObjectForKey(pszName);
    }
    else
    {
        m_pSpriteFrames->removeObjectForKey(pszName);
    }
    // The set is cleared on every call, even when nothing matched, so any list may be read again.
    m_loadedFileNames.clear();
}

void CCSpriteFrameCache::removeSpriteFramesFromFile(const char* plist)
{
    CCDictionary* pDict = readPropertyList(plist, "removeSpriteFramesFromFile");
    if (!pDict)
    {
        return;
    }
    removeSpriteFramesFromDictionary(pDict);
    // Only this list's path is forgotten, and any aliases it added stay in the alias table.
    m_loadedFileNames.erase(CCFileUtils::sharedFileUtils()->fullPathForFilename(plist));
    pDict->release();
}

void CCSpriteFrameCache::removeSpriteFramesFromDictionary(CCDictionary* dictionary)
{
    CCDictionary* frames = dictionary ? dynamic_cast<CCDictionary*>(dictionary->objectForKey("frames")) : nullptr;
    if (!frames)
    {
        return;
    }
    // Only names present in the cache are collected, into an autoreleased array, and are then
    // removed in one call.
    CCArray* pKeysToRemove = CCArray::create();
    CCDictElement* pElement = nullptr;
    CCDICT_FOREACH(frames, pElement)
    {
        if (m_pSpriteFrames->objectForKey(pElement->getStrKey()))
        {
            pKeysToRemove->addObject(CCString::create(pElement->getStrKey()));
        }
    }
    m_pSpriteFrames->removeObjectsForKeys(pKeysToRemove);
}

void CCSpriteFrameCache::removeSpriteFramesFromTexture(CCTexture2D* texture)
{
    // Frames match by texture pointer, so only frames built on this exact texture object are
    // removed. The names are collected first so that the table is not changed while it is being
    // walked.
    CCArray* pKeysToRemove = CCArray::create();
    CCDictElement* pElement = nullptr;
    CCDICT_FOREACH(m_pSpriteFrames, pElement)
    {
        CCSpriteFrame* pFrame = static_cast<CCSpriteFrame*>(pElement->getObject());
        if (pFrame->getTexture() == texture)
        {
            pKeysToRemove->addObject(CCString::create(pElement->getStrKey()));
        }
    }
    m_pSpriteFrames->removeObjectsForKeys(pKeysToRemove);
}

NS_CC_END
