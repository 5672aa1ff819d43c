#ifndef LANTERN_CCANIMATION_H
#define LANTERN_CCANIMATION_H

// A sprite-frame animation: frames shown for a number of delay units each, the length of
// a delay unit in seconds, how many times it plays and whether the sprite gets its original
// frame back at the end. Played by CCAnimate; kept by name in CCAnimationCache.

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"
#include "sprite_nodes/CCAnimationFrame.h"

NS_CC_BEGIN

class CCArray;
class CCSpriteFrame;
class CCTexture2D;

class CC_DLL CCAnimation : public CCObject
{
public:
    CCAnimation();
    CCAnimation(const CCAnimation&) = delete;
    CCAnimation& operator=(const CCAnimation&) = delete;
    ~CCAnimation() override;

    // No frames, no delay, one loop.
    static CCAnimation* create();
    // An array of CCSpriteFrame, each shown for one delay unit.
    static CCAnimation* createWithSpriteFrames(CCArray* arrayOfSpriteFrameNames, float delay = 0.0f);
    // An array of CCAnimationFrame, copied.
    static CCAnimation* create(CCArray* arrayOfAnimationFrameNames, float delayPerUnit, unsigned int loops);

    bool init();
    bool initWithSpriteFrames(CCArray* pFrames, float delay = 0.0f);
    bool initWithAnimationFrames(CCArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops);

    // One delay unit each.
    void addSpriteFrame(CCSpriteFrame* pFrame);
    // The whole image, through the texture cache.
    void addSpriteFrameWithFileName(const char* pszFileName);
    // Rect in points.
    void addSpriteFrameWithTexture(CCTexture2D* pobTexture, const CCRect& rect);

    // Returned retained, with copies of the frames.
    CCObject* copyWithZone(CCZone* pZone) override;

    virtual float getTotalDelayUnits() { return m_fTotalDelayUnits; }
    virtual float getDelayPerUnit() { return m_fDelayPerUnit; }
    virtual void setDelayPerUnit(float fDelayPerUnit) { m_fDelayPerUnit = fDelayPerUnit; }
    // One loop: total delay units times the delay per unit.
    virtual float getDuration();
    virtual CCArray* getFrames() { return m_pFrames; }
    virtual void setFrames(CCArray* pFrames);
    virtual bool getRestoreOriginalFrame() { return m_bRestoreOriginalFrame; }
    virtual void setRestoreOriginalFrame(bool bRestoreOriginalFrame) { m_bRestoreOriginalFrame = bRestoreOriginalFrame; }
    virtual unsigned int getLoops() { return m_uLoops; }
    virtual void setLoops(unsigned int uLoops) { m_uLoops = uLoops; }

private:
    void appendFrame(CCSpriteFrame* pFrame);

    float m_fTotalDelayUnits;
    float m_fDelayPerUnit;
    CCArray* m_pFrames;
    bool m_bRestoreOriginalFrame;
    unsigned int m_uLoops;
};

NS_CC_END

#endif
