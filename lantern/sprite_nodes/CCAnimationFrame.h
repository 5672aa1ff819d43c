#ifndef LANTERN_CCANIMATIONFRAME_H
#define LANTERN_CCANIMATIONFRAME_H

// One entry of a sprite-frame animation: the frame shown, for how many delay units, and
// the user info (a "notification" dictionary) handed to whoever plays the animation.

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCDictionary;
class CCSpriteFrame;

class CC_DLL CCAnimationFrame : public CCObject
{
public:
    CCAnimationFrame();
    CCAnimationFrame(const CCAnimationFrame&) = delete;
    CCAnimationFrame& operator=(const CCAnimationFrame&) = delete;
    ~CCAnimationFrame() override;

    bool initWithSpriteFrame(CCSpriteFrame* spriteFrame, float delayUnits, CCDictionary* userInfo);

    // Copies the sprite frame and the user info; returned retained.
    CCObject* copyWithZone(CCZone* pZone) override;

    virtual CCSpriteFrame* getSpriteFrame() { return m_pSpriteFrame; }
    virtual void setSpriteFrame(CCSpriteFrame* pSpriteFrame);
    virtual float getDelayUnits() { return m_fDelayUnits; }
    virtual void setDelayUnits(float fDelayUnits) { m_fDelayUnits = fDelayUnits; }
    virtual CCDictionary* getUserInfo() { return m_pUserInfo; }
    virtual void setUserInfo(CCDictionary* pUserInfo);

private:
    CCSpriteFrame* m_pSpriteFrame;
    float m_fDelayUnits;
    CCDictionary* m_pUserInfo;
};

NS_CC_END

#endif
