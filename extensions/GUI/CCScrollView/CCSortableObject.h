#ifndef LANTERN_EXT_CCSORTABLEOBJECT_H
#define LANTERN_EXT_CCSORTABLEOBJECT_H

// An element of a CCArrayForObjectSorting: it carries the id the array sorts by.

#include "CCPlatformMacros.h"

NS_CC_EXT_BEGIN

class CC_DLL CCSortableObject
{
public:
    virtual ~CCSortableObject() {}
    virtual void setObjectID(unsigned int objectID) = 0;
    virtual unsigned int getObjectID() = 0;
};

NS_CC_EXT_END

#endif
