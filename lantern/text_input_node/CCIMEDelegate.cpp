/*
 * Ties each delegate's lifetime to the shared dispatcher: construction registers it and
 * destruction unregisters it. Attach and detach are handed to the dispatcher, which consults the
 * delegate's can-hooks.
 */
#include "text_input_node/CCIMEDelegate.h"

#include "text_input_node/CCIMEDispatcher.h"

NS_CC_BEGIN

CCIMEDelegate::CCIMEDelegate()
{
    CCIMEDispatcher::sharedDispatcher()->addDelegate(this);
}

CCIMEDelegate::~CCIMEDelegate()
{
    CCIMEDispatcher::sharedDispatcher()->removeDelegate(this);
}

bool CCIMEDelegate::attachWithIME()
{
    return CCIMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this);
}

bool CCIMEDelegate::detachWithIME()
{
    return CCIMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this);
}

NS_CC_END
