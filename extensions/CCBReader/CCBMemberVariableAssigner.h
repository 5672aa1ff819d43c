#ifndef LANTERN_EXT_CCBMEMBERVARIABLEASSIGNER_H
#define LANTERN_EXT_CCBMEMBERVARIABLEASSIGNER_H

// Takes the named members and the custom properties of a layout document as it is read.

#include "cocoa/CCObject.h"

namespace lantern {
class CCNode;
}

NS_CC_EXT_BEGIN

class CCBValue;

class CC_DLL CCBMemberVariableAssigner
{
public:
    virtual ~CCBMemberVariableAssigner() {}
    // True when the member was taken.
    virtual bool onAssignCCBMemberVariable(lantern::CCObject* pTarget, const char* pMemberVariableName,
                                           lantern::CCNode* pNode) = 0;
    virtual bool onAssignCCBCustomProperty(lantern::CCObject* pTarget, const char* pMemberVariableName,
                                           CCBValue* pCCBValue)
    {
        (void)pTarget;
        (void)pMemberVariableName;
        (void)pCCBValue;
        return false;
    }
};

NS_CC_EXT_END

#endif
