#ifndef LANTERN_CCSPRITEFRAMECACHE_H
#define LANTERN_CCSPRITEFRAMECACHE_H

// The process-wide store of sprite frames by name: reads sprite-sheet property lists
// (formats 0 to 3), resolves alias names, remembers which lists it has loaded and removes
// frames again. Main thread only.

#include <set>
#include <string>

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCDictionary;
class CCSpriteFrame;
class CCTexture2D;

class CC_DLL CCSpriteFrameCache : public CCObject
{
public:
    // Highest sprite-sheet format understood.
    static const int kMaxSpriteSheetFormat = 3;

    CCSpriteFrameCache();
    CCSpriteFrameCache(const CCSpriteFrameCache&) = delete;
    CCSpriteFrameCache& operator=(const CCSpriteFrameCache&) = delete;
    ~CCSpriteFrameCache() override;

    static CCSpriteFrameCache* sharedSpriteFrameCache();
    static void purgeSharedSpriteFrameCache();

    bool init();

    // Reads the list once: the texture is the metadata's "textureFileName" beside the
    // list, else the list's name with ".png". Nothing is added or remembered when the
    // texture can not be loaded.
    void addSpriteFramesWithFile(const char* pszPlist);
    void addSpriteFramesWithFile(const char* pszPlist, const char* textureFileName);
    // Reads the list on every call; names already cached are skipped.
    void addSpriteFramesWithFile(const char* pszPlist, CCTexture2D* pobTexture);
    void addSpriteFramesWithDictionary(CCDictionary* pobDictionary, CCTexture2D* pobTexture);
    // Replaces a frame of the same name.
    void addSpriteFrame(CCSpriteFrame* pobFrame, const char* pszFrameName);

    // The frame of that name or alias; null (and a log line) when there is none.
    CCSpriteFrame* spriteFrameByName(const char* pszName);

    void removeSpriteFrames();
    // The frames only the cache holds.
    void removeUnusedSpriteFrames();
    // A name or an alias; an alias goes with its frame.
    void removeSpriteFrameByName(const char* pszName);
    void removeSpriteFramesFromFile(const char* plist);
    void removeSpriteFramesFromDictionary(CCDictionary* dictionary);
    void removeSpriteFramesFromTexture(CCTexture2D* texture);

private:
    // Reads the frames of one entry; null when the entry is not a frame of the format.
    CCSpriteFrame* newFrameFromEntry(CCDictionary* frameDict, const char* name, int format,
                                     CCTexture2D* texture);
    void addAliases(CCDictionary* frameDict, const char* name);

    CCDictionary* m_pSpriteFrames;
    CCDictionary* m_pSpriteFramesAliases;
    // The full paths of the lists read whole, so that no spelling of one reads it again.
    std::set<std::string> m_loadedFileNames;
};

NS_CC_END

#endif
