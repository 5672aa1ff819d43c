/*
 * An instant action that retains a sprite frame and, when run, shows it on the target if the
 * target is a sprite.
 */
#include "CCBSetSpriteFrame.h"

#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "support/CCAutoreleaseCreate.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

CCBSetSpriteFrame::~CCBSetSpriteFrame()
{
    CC_SAFE_RELEASE(m_pSpriteFrame);
}

CCBSetSpriteFrame* CCBSetSpriteFrame::create(CCSpriteFrame* pSpriteFrame)
{
    return createAutoreleased(new CCBSetSpriteFrame(),
                              [&](CCBSetSpriteFrame* p) { return p->initWithSpriteFrame(pSpriteFrame); });
}

bool CCBSetSpriteFrame::initWithSpriteFrame(CCSpriteFrame* pSpriteFrame)
{
    // Holds the frame until the destructor releases it.
    ccReplaceRetained(m_pSpriteFrame, pSpriteFrame);
    return true;
}

CCObject* CCBSetSpriteFrame::copyWithZone(CCZone* pZone)
{
    return copyAs<CCBSetSpriteFrame>(pZone,
                                     [this](CCBSetSpriteFrame* pCopy) { pCopy->initWithSpriteFrame(m_pSpriteFrame); });
}

void CCBSetSpriteFrame::update(float)
{
    // dynamic_cast gives null for a target that is not a sprite, so other node types are left as
    // they are.
    CCSprite* sprite = dynamic_cast<CCSprite*>(m_pTarget);
    if (sprite && m_pSpriteFrame)
    {
        sprite->setDisplayFrame(m_pSpriteFrame);
    }
}

NS_CC_EXT_END
