#ifndef LANTERN_CCKEYPADHANDLER_H
#define LANTERN_CCKEYPADHANDLER_H

// One registration with the keypad dispatcher; it keeps the delegate's CCObject alive.

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCKeypadDelegate;

class CC_DLL CCKeypadHandler : public CCObject
{
public:
    CCKeypadHandler();
    ~CCKeypadHandler() override;

    // Autoreleased; null when the delegate is refused.
    static CCKeypadHandler* handlerWithDelegate(CCKeypadDelegate* pDelegate);

    // False, with a log line, for a null delegate or one that is not a CCObject.
    virtual bool initWithDelegate(CCKeypadDelegate* pDelegate);

    CCKeypadDelegate* getDelegate() const { return m_pDelegate; }

private:
    CCKeypadDelegate* m_pDelegate;
};

NS_CC_END

#endif
