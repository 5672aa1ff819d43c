/*
 * Reads the target's opacity when started and moves it linearly to the stored target value on each
 * update.
 */
#include "actions/CCFadeTo.h"

#include "actions/ccActionSupport.h"
#include "base_nodes/CCRGBAProtocol.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCFadeTo* CCFadeTo::create(float duration, GLubyte opacity)
{
    return createAutoreleased(new CCFadeTo(), [&](CCFadeTo* p) { return p->initWithDuration(duration, opacity); });
}

bool CCFadeTo::initWithDuration(float duration, GLubyte opacity)
{
    CCActionInterval::initWithDuration(duration);
    m_toOpacity = opacity;
    return true;
}

CCObject* CCFadeTo::copyWithZone(CCZone* pZone)
{
    return copyAs<CCFadeTo>(pZone, [this](CCFadeTo* pCopy) { pCopy->initWithDuration(m_fDuration, m_toOpacity); });
}

void CCFadeTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (CCRGBAProtocol* pRGBA = dynamic_cast<CCRGBAProtocol*>(pTarget))
    {
        // A target without the colour protocol leaves m_fromOpacity unchanged.
        m_fromOpacity = pRGBA->getOpacity();
    }
}

void CCFadeTo::update(float time)
{
    if (CCRGBAProtocol* pRGBA = dynamic_cast<CCRGBAProtocol*>(m_pTarget))
    {
        // The GLubyte difference is computed as int, so fading down works: from 200 to 50 at t =
        // 0.5 gives 200 − 75 = 125.
        pRGBA->setOpacity(ccLowByte(m_fromOpacity + (m_toOpacity - m_fromOpacity) * time));
    }
}

NS_CC_END
