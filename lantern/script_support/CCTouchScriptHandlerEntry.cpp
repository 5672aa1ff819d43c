/*
 * create stores a layer's touch handler id together with its multi-touch flag, priority and
 * swallowing flag, and returns the entry autoreleased. The values are fixed at construction; the
 * class offers only getters.
 */
#include "script_support/CCTouchScriptHandlerEntry.h"

NS_CC_BEGIN

CCTouchScriptHandlerEntry* CCTouchScriptHandlerEntry::create(int nHandler, bool bIsMultiTouches, int nPriority,
                                                             bool bSwallowsTouches)
{
    CCTouchScriptHandlerEntry* pEntry =
        new CCTouchScriptHandlerEntry(nHandler, bIsMultiTouches, nPriority, bSwallowsTouches);
    pEntry->autorelease();
    return pEntry;
}

CCTouchScriptHandlerEntry::CCTouchScriptHandlerEntry(int nHandler, bool bIsMultiTouches, int nPriority,
                                                     bool bSwallowsTouches)
    : CCScriptHandlerEntry(nHandler)
    , m_bIsMultiTouches(bIsMultiTouches)
    , m_nPriority(nPriority)
    , m_bSwallowsTouches(bSwallowsTouches)
{
}

NS_CC_END
