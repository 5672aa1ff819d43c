/*
 * Sets the target's opacity from progress alone, with no start value, and reverses to a fade-out
 * of the same duration.
 */
#include "actions/CCFadeIn.h"

#include "actions/CCFadeOut.h"
#include "actions/ccActionSupport.h"
#include "base_nodes/CCRGBAProtocol.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCFadeIn* CCFadeIn::create(float d)
{
    return createAutoreleased(new CCFadeIn(), [&](CCFadeIn* p) { return p->initWithDuration(d); });
}

CCObject* CCFadeIn::copyWithZone(CCZone* pZone)
{
    // The class declares no fields of its own, so the copy needs no extra setup.
    return copyAs<CCFadeIn>(pZone, [](CCFadeIn*) {});
}

void CCFadeIn::update(float time)
{
    if (CCRGBAProtocol* pRGBA = dynamic_cast<CCRGBAProtocol*>(m_pTarget))
    {
        // t = 0.5 gives 127.5 before ccLowByte; t = 1 gives 255.
        pRGBA->setOpacity(ccLowByte(time * 255.0f));
    }
}

CCActionInterval* CCFadeIn::reverse()
{
    return CCFadeOut::create(m_fDuration);
}

NS_CC_END
