#ifndef LANTERN_CCTOUCHHANDLER_H
#define LANTERN_CCTOUCHHANDLER_H

// One registration with the touch dispatcher: the delegate, kept alive through its CCObject,
// and its priority (lower numbers are served first).

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCTouchDelegate;

class CC_DLL CCTouchHandler : public CCObject
{
public:
    CCTouchHandler();
    ~CCTouchHandler() override;

    // False, with a log line, for a null delegate or one that is not a CCObject.
    virtual bool initWithDelegate(CCTouchDelegate* pDelegate, int nPriority);

    CCTouchDelegate* getDelegate() const { return m_pDelegate; }
    int getPriority() const { return m_nPriority; }
    void setPriority(int nPriority) { m_nPriority = nPriority; }

protected:
    CCTouchDelegate* m_pDelegate;
    int m_nPriority;
};

NS_CC_END

#endif
