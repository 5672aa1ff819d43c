#ifndef LANTERN_CCSCRIPTHANDLERENTRY_H
#define LANTERN_CCSCRIPTHANDLERENTRY_H

// A script handler id held for a layer or the scheduler; it gives the id back to the
// script engine when destroyed.

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CC_DLL CCScriptHandlerEntry : public CCObject
{
public:
    static CCScriptHandlerEntry* create(int nHandler);
    ~CCScriptHandlerEntry() override;

    int getHandler() const { return m_nHandler; }
    int getEntryId() const { return m_nEntryId; }

protected:
    explicit CCScriptHandlerEntry(int nHandler);

    int m_nHandler;
    int m_nEntryId;
};

NS_CC_END

#endif
