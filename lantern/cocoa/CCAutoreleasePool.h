#ifndef LANTERN_CCAUTORELEASEPOOL_H
#define LANTERN_CCAUTORELEASEPOOL_H

// One pool of pending autoreleases: an entry per autorelease call, in call order.

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCArray;

class CC_DLL CCAutoreleasePool : public CCObject
{
public:
    CCAutoreleasePool();
    ~CCAutoreleasePool() override;

    // Retains obj once more for the pool; the caller gives up one reference.
    void addObject(CCObject* pObject);
    // Takes every entry of obj out without releasing it (obj is being destroyed).
    void removeObject(CCObject* pObject);
    // Releases every entry, last-listed first in bookkeeping, then empties the pool.
    void clear();

    unsigned int count() const;

private:
    CCArray* m_pManagedObjectArray;
};

NS_CC_END

#endif
