#ifndef LANTERN_CCEVENT_H
#define LANTERN_CCEVENT_H

// The event that travels with touches to their delegates. It carries nothing: the GL view
// always passes null.

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CC_DLL CCEvent : public CCObject
{
};

NS_CC_END

#endif
