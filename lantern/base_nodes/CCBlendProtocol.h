#ifndef LANTERN_CCBLENDPROTOCOL_H
#define LANTERN_CCBLENDPROTOCOL_H

// The blend function a drawing node hands to GL.

#include "ccTypes.h"

NS_CC_BEGIN

class CC_DLL CCBlendProtocol
{
public:
    virtual void setBlendFunc(ccBlendFunc blendFunc) = 0;
    virtual ccBlendFunc getBlendFunc() = 0;

protected:
    ~CCBlendProtocol() = default;
};

NS_CC_END

#endif
