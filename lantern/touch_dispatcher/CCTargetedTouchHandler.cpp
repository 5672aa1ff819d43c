/*
 * Creates and initialises targeted registrations: the base class takes the delegate and priority,
 * then each handler gets its own claim set and swallow flag, which the dispatcher reads and
 * changes per touch.
 */
#include "touch_dispatcher/CCTargetedTouchHandler.h"

#include "cocoa/CCSet.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTargetedTouchHandler::CCTargetedTouchHandler() : m_bSwallowsTouches(false), m_pClaimedTouches(nullptr)
{
}

CCTargetedTouchHandler::~CCTargetedTouchHandler()
{
    CC_SAFE_RELEASE(m_pClaimedTouches);
}

CCTargetedTouchHandler* CCTargetedTouchHandler::handlerWithDelegate(CCTouchDelegate* pDelegate,
                                                                    int nPriority, bool bSwallow)
{
    // createAutoreleased runs the lambda on the new handler, so a refused delegate makes the init
    // return false and this call yield null.
    return createAutoreleased(new CCTargetedTouchHandler(), [&](CCTargetedTouchHandler* handler) {
        return handler->initWithDelegate(pDelegate, nPriority, bSwallow);
    });
}

bool CCTargetedTouchHandler::initWithDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallow)
{
    if (!CCTouchHandler::initWithDelegate(pDelegate, nPriority))
    {
        // On refusal no claim set is made, and the handler never reaches a list.
        return false;
    }
    // Releasing the old set first means a second init starts with no claims instead of leaking the
    // earlier set.
    CC_SAFE_RELEASE(m_pClaimedTouches);
    m_pClaimedTouches = new CCSet();
    m_bSwallowsTouches = bSwallow;
    return true;
}

NS_CC_END
