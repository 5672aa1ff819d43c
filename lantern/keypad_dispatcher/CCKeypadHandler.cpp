/*
 * Wraps one keypad delegate: it takes hold of the delegate on init and lets go of it on
 * destruction.
 */
#include "keypad_dispatcher/CCKeypadHandler.h"

#include "keypad_dispatcher/CCKeypadDelegate.h"
#include "support/CCAutoreleaseCreate.h"
#include "support/CCDelegateRetainer.h"

NS_CC_BEGIN

CCKeypadHandler::CCKeypadHandler() : m_pDelegate(nullptr)
{
}

CCKeypadHandler::~CCKeypadHandler()
{
    releaseDelegate(m_pDelegate);
}

CCKeypadHandler* CCKeypadHandler::handlerWithDelegate(CCKeypadDelegate* pDelegate)
{
    return createAutoreleased(new CCKeypadHandler(),
                              [&](CCKeypadHandler* handler) { return handler->initWithDelegate(pDelegate); });
}

bool CCKeypadHandler::initWithDelegate(CCKeypadDelegate* pDelegate)
{
    // The result decides whether handlerWithDelegate returns the handler or null.
    return retainDelegate(m_pDelegate, pDelegate, "CCKeypadHandler");
}

NS_CC_END
