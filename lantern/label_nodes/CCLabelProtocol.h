#ifndef LANTERN_CCLABELPROTOCOL_H
#define LANTERN_CCLABELPROTOCOL_H

// The text of a label, as menu items and other code set and read it.

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CC_DLL CCLabelProtocol
{
public:
    virtual void setString(const char* label) = 0;
    virtual const char* getString() = 0;

protected:
    ~CCLabelProtocol() = default;
};

NS_CC_END

#endif
