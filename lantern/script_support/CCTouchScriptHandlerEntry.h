/*
 * Only create can build a touch entry, because the constructor is private. The entry fixes its
 * multi-touch flag, priority and swallowing flag once and never changes them. The base class gives
 * the handler id back to the engine when the entry is destroyed.
 */
#ifndef LANTERN_CCTOUCHSCRIPTHANDLERENTRY_H
#define LANTERN_CCTOUCHSCRIPTHANDLERENTRY_H

// A layer's Lua touch handler with how the layer registers for touches.

#include "script_support/CCScriptHandlerEntry.h"

NS_CC_BEGIN

class CC_DLL CCTouchScriptHandlerEntry : public CCScriptHandlerEntry
{
public:
    static CCTouchScriptHandlerEntry* create(int nHandler, bool bIsMultiTouches, int nPriority,
                                             bool bSwallowsTouches);

    bool isMultiTouches() const { return m_bIsMultiTouches; }
    int getPriority() const { return m_nPriority; }
    bool getSwallowsTouches() const { return m_bSwallowsTouches; }

private:
    CCTouchScriptHandlerEntry(int nHandler, bool bIsMultiTouches, int nPriority, bool bSwallowsTouches);

    bool m_bIsMultiTouches;
    int m_nPriority;
    bool m_bSwallowsTouches;
};

NS_CC_END

#endif
