/*
 * Binds each dispatcher to a handler, or to the shared one when none is given, and unbinds it on
 * destruction unless that handler is already destroyed.
 */
#include "MessageDispatch.h"

#include "NetEventHandler.h"

MessageDispatch::MessageDispatch(NetEventHandler* handler)
    : m_handler(handler ? handler : NetEventHandler::Instance())
{
    m_handler->SetMessageDispatch(this);
}

MessageDispatch::~MessageDispatch()
{
    if (!NetEventHandler::IsDestroyedInstance(m_handler))
    {
        m_handler->RemoveMessageDispatch(this);
    }
}
