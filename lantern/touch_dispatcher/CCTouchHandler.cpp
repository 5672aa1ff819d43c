/*
 * Stores one registration's delegate and priority; retainDelegate keeps the delegate alive until
 * the destructor hands it back through releaseDelegate.
 */
#include "touch_dispatcher/CCTouchHandler.h"

#include "support/CCDelegateRetainer.h"
#include "touch_dispatcher/CCTouchDelegate.h"

NS_CC_BEGIN

CCTouchHandler::CCTouchHandler() : m_pDelegate(nullptr), m_nPriority(0)
{
}

CCTouchHandler::~CCTouchHandler()
{
    releaseDelegate(m_pDelegate);
}

bool CCTouchHandler::initWithDelegate(CCTouchDelegate* pDelegate, int nPriority)
{
    if (!retainDelegate(m_pDelegate, pDelegate, "CCTouchHandler"))
    {
        return false;
    }
    // Priority is stored only once the delegate is accepted.
    m_nPriority = nPriority;
    return true;
}

NS_CC_END
