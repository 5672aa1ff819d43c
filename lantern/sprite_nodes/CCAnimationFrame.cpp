/*
 * Holds one frame of an animation: a retained sprite frame, its length in delay units and an
 * optional user-info dictionary, all set through initWithSpriteFrame and released on destruction.
 * Copying gives the new frame its own copies of the sprite frame and the dictionary rather than
 * sharing them.
 */
#include "sprite_nodes/CCAnimationFrame.h"

#include "cocoa/CCDictionary.h"
#include "sprite_nodes/CCSpriteFrame.h"

NS_CC_BEGIN

CCAnimationFrame::CCAnimationFrame()
    : m_pSpriteFrame(nullptr)
    , m_fDelayUnits(0.0f)
    , m_pUserInfo(nullptr)
{
}

CCAnimationFrame::~CCAnimationFrame()
{
    CC_SAFE_RELEASE(m_pSpriteFrame);
    CC_SAFE_RELEASE(m_pUserInfo);
}

bool CCAnimationFrame::initWithSpriteFrame(CCSpriteFrame* spriteFrame, float delayUnits, CCDictionary* userInfo)
{
    setSpriteFrame(spriteFrame);
    setDelayUnits(delayUnits);
    setUserInfo(userInfo);
    return true;
}

void CCAnimationFrame::setSpriteFrame(CCSpriteFrame* pSpriteFrame)
{
    ccReplaceRetained(m_pSpriteFrame, pSpriteFrame);
}

void CCAnimationFrame::setUserInfo(CCDictionary* pUserInfo)
{
    ccReplaceRetained(m_pUserInfo, pUserInfo);
}

CCObject* CCAnimationFrame::copyWithZone(CCZone* pZone)
{
    CCAnimationFrame* pCopy = nullptr;
    if (pZone && pZone->m_pCopyObject)
    {
        // A copy object supplied by the zone is filled in place; otherwise a new frame holds the
        // caller's one reference.
        pCopy = static_cast<CCAnimationFrame*>(pZone->m_pCopyObject);
    }
    else
    {
        pCopy = new CCAnimationFrame();
    }
    // copy returns retained objects; initWithSpriteFrame retains them again, and the releases
    // below leave the new frame as sole owner. Null members stay null.
    CCSpriteFrame* frameCopy = m_pSpriteFrame ? static_cast<CCSpriteFrame*>(m_pSpriteFrame->copy()) : nullptr;
    CCDictionary* infoCopy = m_pUserInfo ? static_cast<CCDictionary*>(m_pUserInfo->copy()) : nullptr;
    pCopy->initWithSpriteFrame(frameCopy, m_fDelayUnits, infoCopy);
    CC_SAFE_RELEASE(frameCopy);
    CC_SAFE_RELEASE(infoCopy);
    return pCopy;
}

NS_CC_END
