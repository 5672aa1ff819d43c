/*
 * An instant action that sets the sprite's horizontal flip to a stored value rather than toggling
 * it; reverse builds a fresh action with the opposite value.
 */
#include "actions/CCFlipX.h"

#include "sprite_nodes/CCSprite.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCFlipX* CCFlipX::create(bool x)
{
    return createAutoreleased(new CCFlipX(), [&](CCFlipX* p) { return p->initWithFlipX(x); });
}

bool CCFlipX::initWithFlipX(bool x)
{
    m_bFlipX = x;
    return true;
}

CCObject* CCFlipX::copyWithZone(CCZone* pZone)
{
    return copyAs<CCFlipX>(pZone, [this](CCFlipX* pCopy) { pCopy->initWithFlipX(m_bFlipX); });
}

void CCFlipX::update(float time)
{
    // The flip is the same whatever the time.
    CC_UNUSED_PARAM(time);
    if (CCSprite* pSprite = dynamic_cast<CCSprite*>(m_pTarget))
    {
        pSprite->setFlipX(m_bFlipX);
    }
}

CCFiniteTimeAction* CCFlipX::reverse()
{
    return CCFlipX::create(!m_bFlipX);
}

NS_CC_END
