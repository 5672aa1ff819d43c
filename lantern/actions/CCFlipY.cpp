/*
 * An instant action that sets the sprite's vertical flip to a stored value rather than toggling
 * it; reverse builds a fresh action with the opposite value.
 */
#include "actions/CCFlipY.h"

#include "sprite_nodes/CCSprite.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCFlipY* CCFlipY::create(bool y)
{
    return createAutoreleased(new CCFlipY(), [&](CCFlipY* p) { return p->initWithFlipY(y); });
}

bool CCFlipY::initWithFlipY(bool y)
{
    m_bFlipY = y;
    return true;
}

CCObject* CCFlipY::copyWithZone(CCZone* pZone)
{
    return copyAs<CCFlipY>(pZone, [this](CCFlipY* pCopy) { pCopy->initWithFlipY(m_bFlipY); });
}

void CCFlipY::update(float time)
{
    // The flip is the same whatever the time.
    CC_UNUSED_PARAM(time);
    if (CCSprite* pSprite = dynamic_cast<CCSprite*>(m_pTarget))
    {
        pSprite->setFlipY(m_bFlipY);
    }
}

CCFiniteTimeAction* CCFlipY::reverse()
{
    return CCFlipY::create(!m_bFlipY);
}

NS_CC_END
