#ifndef LANTERN_CCDELEGATERETAINER_H
#define LANTERN_CCDELEGATERETAINER_H

// Dispatcher handlers keep their delegate alive through the CCObject that every delegate
// also is; a delegate that is not one is refused.

#include "cocoa/CCObject.h"
#include "platform/CCCommon.h"

NS_CC_BEGIN

// Retains the new delegate, then lets go of the one in field. False, with a log line naming
// what refused it, for null or a delegate that is not a CCObject.
template <typename Delegate>
bool retainDelegate(Delegate*& field, Delegate* delegate, const char* refuser)
{
    CCObject* object = dynamic_cast<CCObject*>(delegate);
    if (!object)
    {
        CCLog("%s: %s delegate refused", refuser, delegate ? "a non-CCObject" : "a null");
        return false;
    }
    object->retain();
    if (field)
    {
        dynamic_cast<CCObject*>(field)->release();
    }
    field = delegate;
    return true;
}

template <typename Delegate>
void releaseDelegate(Delegate*& field)
{
    if (field)
    {
        dynamic_cast<CCObject*>(field)->release();
        field = nullptr;
    }
}

NS_CC_END

#endif
