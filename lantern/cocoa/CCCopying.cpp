/*
 * Default copy hook: a class that does not override copyWithZone yields null.
 */
#include "cocoa/CCCopying.h"

NS_CC_BEGIN

CCObject* CCCopying::copyWithZone(CCZone* pZone)
{
    CC_UNUSED_PARAM(pZone);
    return nullptr;
}

NS_CC_END
