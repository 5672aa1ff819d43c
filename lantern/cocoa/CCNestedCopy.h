#ifndef __CCNESTEDCOPY_H__
#define __CCNESTEDCOPY_H__

#include "cocoa/CCObject.h"

NS_CC_BEGIN

// One level of a container's deep copy. A container put inside itself, or a chain of them
// nested past the limit (as the property-list writer's), would recurse without end; one
// that holds another many times over (each holding the next twice, forty deep) would copy
// it 2^40 times. Past either limit an element is shared, as one that can not be copied is.
class CC_DLL CCNestedCopy
{
public:
    static const int kMaxDepth = 256;
    // Elements one outermost copy makes, counting every level.
    static const unsigned int kMaxElements = 1u << 20;

    CCNestedCopy();
    ~CCNestedCopy() { --s_depth; }
    CCNestedCopy(const CCNestedCopy&) = delete;
    CCNestedCopy& operator=(const CCNestedCopy&) = delete;

    // The element's copy (the caller releases it), or null when it is to be shared.
    static CCObject* copyOf(CCObject* element);

private:
    static thread_local int s_depth;
    static thread_local unsigned int s_elements;
};

NS_CC_END

#endif
