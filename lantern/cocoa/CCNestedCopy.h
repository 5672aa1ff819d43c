#ifndef __CCNESTEDCOPY_H__
#define __CCNESTEDCOPY_H__

#include "cocoa/CCObject.h"

NS_CC_BEGIN

// One level of a container's deep copy. A container put inside itself, or a chain of them
// nested past the limit (as the property-list writer's), would recurse without end: past
// it an element is shared, as one that can not be copied is.
class CC_DLL CCNestedCopy
{
public:
    static const int kMaxDepth = 256;

    CCNestedCopy() { ++s_depth; }
    ~CCNestedCopy() { --s_depth; }
    CCNestedCopy(const CCNestedCopy&) = delete;
    CCNestedCopy& operator=(const CCNestedCopy&) = delete;

    // The element's copy (the caller releases it), or null when it is to be shared.
    static CCObject* copyOf(CCObject* element) { return s_depth <= kMaxDepth ? element->copy() : nullptr; }

private:
    static thread_local int s_depth;
};

NS_CC_END

#endif
