#ifndef LANTERN_CCAUTORELEASECREATE_H
#define LANTERN_CCAUTORELEASECREATE_H

// The second half of two-phase construction: the initialiser runs on a new object; on
// failure the object is deleted and null comes back, otherwise it comes back autoreleased.

#include "CCPlatformMacros.h"

NS_CC_BEGIN

template <typename T, typename Init>
T* createAutoreleased(T* object, Init init)
{
    if (!init(object))
    {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

NS_CC_END

#endif
