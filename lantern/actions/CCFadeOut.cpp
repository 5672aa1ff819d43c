/*
 * Sets the target's opacity from progress alone, counting down, and reverses to a fade-in of the
 * same duration.
 */
#include "actions/CCFadeOut.h"

#include "actions/CCFadeIn.h"
#include "actions/ccActionSupport.h"
#include "base_nodes/CCRGBAProtocol.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCFadeOut* CCFadeOut::create(float d)
{
    return createAutoreleased(new CCFadeOut(), [&](CCFadeOut* p) { return p->initWithDuration(d); });
}

CCObject* CCFadeOut::copyWithZone(CCZone* pZone)
{
    // The class declares no fields of its own, so the copy needs no extra setup.
    return copyAs<CCFadeOut>(pZone, [](CCFadeOut*) {});
}

void CCFadeOut::update(float time)
{
    if (CCRGBAProtocol* pRGBA = dynamic_cast<CCRGBAProtocol*>(m_pTarget))
    {
        // t = 0 gives 255 and t = 0.75 gives 63.75 before ccLowByte.
        pRGBA->setOpacity(ccLowByte((1.0f - time) * 255.0f));
    }
}

CCActionInterval* CCFadeOut::reverse()
{
    return CCFadeIn::create(m_fDuration);
}

NS_CC_END
