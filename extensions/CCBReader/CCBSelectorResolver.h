#ifndef LANTERN_EXT_CCBSELECTORRESOLVER_H
#define LANTERN_EXT_CCBSELECTORRESOLVER_H

// Turns the callback names of a layout document into handlers on a target.

#include "cocoa/CCObject.h"

NS_CC_EXT_BEGIN

// The handler of a control: the sender and the control event.
typedef void (lantern::CCObject::*SEL_CCControlHandler)(lantern::CCObject*, unsigned int);

class CC_DLL CCBSelectorResolver
{
public:
    virtual ~CCBSelectorResolver() {}
    virtual lantern::SEL_MenuHandler onResolveCCBCCMenuItemSelector(lantern::CCObject* pTarget,
                                                                     const char* pSelectorName) = 0;
    virtual lantern::SEL_CallFuncN onResolveCCBCCCallFuncSelector(lantern::CCObject* pTarget,
                                                                   const char* pSelectorName)
    {
        (void)pTarget;
        (void)pSelectorName;
        return nullptr;
    }
    virtual SEL_CCControlHandler onResolveCCBCCControlSelector(lantern::CCObject* pTarget,
                                                               const char* pSelectorName) = 0;
};

NS_CC_EXT_END

#endif
