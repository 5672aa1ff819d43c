/*
 * Tints a colour-protocol target by signed per-channel deltas. startWithTarget records the
 * starting colour. update sets each channel to its start plus delta times progress, passed through
 * ccLowByte. reverse builds a new action with negated deltas and the same duration.
 */
#include "actions/CCTintBy.h"

#include "actions/ccActionSupport.h"
#include "base_nodes/CCRGBAProtocol.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTintBy* CCTintBy::create(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue)
{
    return createAutoreleased(new CCTintBy(), [&](CCTintBy* p) {
        return p->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue);
    });
}

bool CCTintBy::initWithDuration(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue)
{
    CCActionInterval::initWithDuration(duration);
    m_deltaR = deltaRed;
    m_deltaG = deltaGreen;
    m_deltaB = deltaBlue;
    return true;
}

CCObject* CCTintBy::copyWithZone(CCZone* pZone)
{
    return copyAs<CCTintBy>(pZone, [this](CCTintBy* pCopy) {
        pCopy->initWithDuration(m_fDuration, m_deltaR, m_deltaG, m_deltaB);
    });
}

void CCTintBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // Without colour protocol, the start values keep what they held before: zero for a fresh
    // action, the earlier colour for one run again.
    if (CCRGBAProtocol* pRGBA = dynamic_cast<CCRGBAProtocol*>(pTarget))
    {
        const ccColor3B& color = pRGBA->getColor();
        m_fromR = color.r;
        m_fromG = color.g;
        m_fromB = color.b;
    }
}

void CCTintBy::update(float time)
{
    // The target is cast again on each update, so a target without colour protocol is never
    // written.
    if (CCRGBAProtocol* pRGBA = dynamic_cast<CCRGBAProtocol*>(m_pTarget))
    {
        // Example: start red 200 with delta 100 gives 250 at time 0.5; at time 1 the sum is 300
        // before ccLowByte.
        pRGBA->setColor(ccc3(ccLowByte(m_fromR + m_deltaR * time), ccLowByte(m_fromG + m_deltaG * time),
                             ccLowByte(m_fromB + m_deltaB * time)));
    }
}

CCActionInterval* CCTintBy::reverse()
{
    // Kept to 16 bits: -(-32768) wraps to itself, as the field does.
    return CCTintBy::create(m_fDuration, static_cast<GLshort>(-m_deltaR), static_cast<GLshort>(-m_deltaG),
                            static_cast<GLshort>(-m_deltaB));
}

NS_CC_END
