/*
 * Tints a colour-protocol target from its colour at start to a fixed colour. startWithTarget
 * stores the start colour, and update interpolates each channel linearly by progress.
 */
#include "actions/CCTintTo.h"

#include "actions/ccActionSupport.h"
#include "base_nodes/CCRGBAProtocol.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTintTo* CCTintTo::create(float duration, GLubyte red, GLubyte green, GLubyte blue)
{
    return createAutoreleased(new CCTintTo(),
                              [&](CCTintTo* p) { return p->initWithDuration(duration, red, green, blue); });
}

bool CCTintTo::initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue)
{
    CCActionInterval::initWithDuration(duration);
    m_to = ccc3(red, green, blue);
    return true;
}

CCObject* CCTintTo::copyWithZone(CCZone* pZone)
{
    return copyAs<CCTintTo>(pZone, [this](CCTintTo* pCopy) { pCopy->initWithDuration(m_fDuration, m_to.r, m_to.g, m_to.b); });
}

void CCTintTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (CCRGBAProtocol* pRGBA = dynamic_cast<CCRGBAProtocol*>(pTarget))
    {
        // Without colour protocol, m_from keeps its previous value; update skips such a target
        // anyway.
        m_from = pRGBA->getColor();
    }
}

void CCTintTo::update(float time)
{
    if (CCRGBAProtocol* pRGBA = dynamic_cast<CCRGBAProtocol*>(m_pTarget))
    {
        // The bytes promote to int before subtracting, so a channel can fall. From 200 to 100 at
        // time 0.25 gives 200 - 25 = 175.
        pRGBA->setColor(ccc3(ccLowByte(m_from.r + (m_to.r - m_from.r) * time),
                             ccLowByte(m_from.g + (m_to.g - m_from.g) * time),
                             ccLowByte(m_from.b + (m_to.b - m_from.b) * time)));
    }
}

NS_CC_END
