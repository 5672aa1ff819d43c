#ifndef LANTERN_EXT_CCCOLOR3BOBJECT_H
#define LANTERN_EXT_CCCOLOR3BOBJECT_H

// One colour boxed as an object, so that a dictionary can hold a button's per-state colours.

#include "ccTypes.h"
#include "cocoa/CCObject.h"

NS_CC_EXT_BEGIN

class CC_DLL CCColor3bObject : public lantern::CCObject
{
public:
    explicit CCColor3bObject(lantern::ccColor3B value) : value(value) {}

    lantern::ccColor3B value;
};

NS_CC_EXT_END

#endif
