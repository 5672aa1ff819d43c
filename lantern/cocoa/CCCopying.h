#ifndef LANTERN_CCCOPYING_H
#define LANTERN_CCCOPYING_H

// The copy protocol of engine objects: classes that can be copied override copyWithZone.

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CCObject;

// The already allocated object a subclass's copyWithZone fills; null means "allocate".
class CC_DLL CCZone
{
public:
    explicit CCZone(CCObject* pObject = nullptr) : m_pCopyObject(pObject) {}

    CCObject* m_pCopyObject;
};

class CC_DLL CCCopying
{
public:
    virtual CCObject* copyWithZone(CCZone* pZone);
};

NS_CC_END

#endif
