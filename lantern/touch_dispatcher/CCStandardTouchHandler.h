#ifndef LANTERN_CCSTANDARDTOUCHHANDLER_H
#define LANTERN_CCSTANDARDTOUCHHANDLER_H

// A registration that receives the whole set of touches of each event, minus the touches
// that targeted receivers swallowed.

#include "touch_dispatcher/CCTouchHandler.h"

NS_CC_BEGIN

class CC_DLL CCStandardTouchHandler : public CCTouchHandler
{
public:
    // Autoreleased; null when the delegate is refused.
    static CCStandardTouchHandler* handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority);

    bool initWithDelegate(CCTouchDelegate* pDelegate, int nPriority) override;
};

NS_CC_END

#endif
