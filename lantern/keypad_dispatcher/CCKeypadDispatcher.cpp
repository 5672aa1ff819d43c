/*
 * Keeps keypad registrations as CCKeypadHandler objects in a CCArray the dispatcher owns. Adding
 * wraps the delegate in a new handler. Removing finds the first handler whose delegate matches and
 * drops it from the array.
 */
#include "keypad_dispatcher/CCKeypadDispatcher.h"

#include "cocoa/CCArray.h"
#include "keypad_dispatcher/CCKeypadHandler.h"

NS_CC_BEGIN

namespace {

CCKeypadHandler* handlerAt(CCArray* pArray, unsigned int index)
{
    // Reads the array's storage directly with no bounds check, so index must be below count().
    return static_cast<CCKeypadHandler*>(pArray->data->arr[index]);
}

}

CCKeypadDispatcher::CCKeypadDispatcher() : m_pDelegates(new CCArray())
{
    m_pDelegates->init();
}

CCKeypadDispatcher::~CCKeypadDispatcher()
{
    CC_SAFE_RELEASE(m_pDelegates);
}

void CCKeypadDispatcher::addDelegate(CCKeypadDelegate* pDelegate)
{
    if (pDelegate)
    {
        forceAddDelegate(pDelegate);
    }
}

void CCKeypadDispatcher::removeDelegate(CCKeypadDelegate* pDelegate)
{
    if (pDelegate)
    {
        forceRemoveDelegate(pDelegate);
    }
}

void CCKeypadDispatcher::forceAddDelegate(CCKeypadDelegate* pDelegate)
{
    // A refused delegate yields a null handler, and then nothing is added.
    if (CCKeypadHandler* handler = CCKeypadHandler::handlerWithDelegate(pDelegate))
    {
        m_pDelegates->addObject(handler);
    }
}

void CCKeypadDispatcher::forceRemoveDelegate(CCKeypadDelegate* pDelegate)
{
    const unsigned int count = m_pDelegates->count();
    for (unsigned int i = 0; i < count; ++i)
    {
        if (handlerAt(m_pDelegates, i)->getDelegate() == pDelegate)
        {
            m_pDelegates->removeObjectAtIndex(i);
            // Returning straight after the removal keeps the loop from running on a shifted array
            // with a stale count.
            return;
        }
    }
}

NS_CC_END
