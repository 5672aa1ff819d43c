/*
 * Creates standard touch handlers. handlerWithDelegate passes a new handler to createAutoreleased
 * together with a callback that runs initWithDelegate. initWithDelegate leaves all of the setup to
 * the base CCTouchHandler.
 */
#include "touch_dispatcher/CCStandardTouchHandler.h"

#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCStandardTouchHandler* CCStandardTouchHandler::handlerWithDelegate(CCTouchDelegate* pDelegate,
                                                                    int nPriority)
{
    return createAutoreleased(new CCStandardTouchHandler(), [&](CCStandardTouchHandler* handler) {
        return handler->initWithDelegate(pDelegate, nPriority);
    });
}

bool CCStandardTouchHandler::initWithDelegate(CCTouchDelegate* pDelegate, int nPriority)
{
    return CCTouchHandler::initWithDelegate(pDelegate, nPriority);
}

NS_CC_END
