#ifndef LANTERN_CCTARGETEDTOUCHHANDLER_H
#define LANTERN_CCTARGETEDTOUCHHANDLER_H

// A registration that receives one touch at a time: the touches its delegate claimed when
// they began, until they end or are cancelled. A swallowing one hides its touches from every
// receiver behind it.

#include "touch_dispatcher/CCTouchHandler.h"

NS_CC_BEGIN

class CCSet;

class CC_DLL CCTargetedTouchHandler : public CCTouchHandler
{
public:
    CCTargetedTouchHandler();
    ~CCTargetedTouchHandler() override;

    // Autoreleased; null when the delegate is refused.
    static CCTargetedTouchHandler* handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority,
                                                       bool bSwallow);

    bool initWithDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallow);

    bool isSwallowsTouches() const { return m_bSwallowsTouches; }
    // The claimed touches, retained.
    CCSet* getClaimedTouches() const { return m_pClaimedTouches; }

private:
    bool m_bSwallowsTouches;
    CCSet* m_pClaimedTouches;
};

NS_CC_END

#endif
