#ifndef LANTERN_CCANIMATIONCACHE_H
#define LANTERN_CCANIMATIONCACHE_H

// The process-wide store of animations by name; reads animation property lists (formats
// 1 and 2), loading the sprite sheets they name first. Main thread only.

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCAnimation;
class CCDictionary;

class CC_DLL CCAnimationCache : public CCObject
{
public:
    CCAnimationCache();
    CCAnimationCache(const CCAnimationCache&) = delete;
    CCAnimationCache& operator=(const CCAnimationCache&) = delete;
    ~CCAnimationCache() override;

    static CCAnimationCache* sharedAnimationCache();
    static void purgeSharedAnimationCache();

    bool init();

    // Replaces an animation of the same name.
    void addAnimation(CCAnimation* animation, const char* name);
    void removeAnimationByName(const char* name);
    // Null when none is stored under the name.
    CCAnimation* animationByName(const char* name);

    void addAnimationsWithDictionary(CCDictionary* dictionary);
    void addAnimationsWithFile(const char* plist);

private:
    void parseVersion1(CCDictionary* animations);
    void parseVersion2(CCDictionary* animations);

    CCDictionary* m_pAnimations;
};

NS_CC_END

#endif
