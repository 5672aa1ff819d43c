/*
 * Tracks, per thread, how deep nested container copies go and how many elements the outermost one
 * has made.
 */
#include "cocoa/CCNestedCopy.h"

#include "platform/CCCommon.h"

NS_CC_BEGIN

thread_local int CCNestedCopy::s_depth = 0;
thread_local unsigned int CCNestedCopy::s_elements = 0;

CCNestedCopy::CCNestedCopy()
{
    if (s_depth++ == 0)
    {
        // Only the outermost level resets the count, so it spans every nested level.
        s_elements = 0;
    }
}

CCObject* CCNestedCopy::copyOf(CCObject* element)
{
    if (s_depth > kMaxDepth || s_elements > kMaxElements)
    {
        return nullptr;
    }
    if (++s_elements > kMaxElements)
    {
        CCLog("copy: more than %u elements nested; the rest are shared with the original", kMaxElements);
        return nullptr;
    }
    return element->copy();
}

NS_CC_END
