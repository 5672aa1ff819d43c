#ifndef LANTERN_CCPOOLMANAGER_H
#define LANTERN_CCPOOLMANAGER_H

// The process-wide stack of autorelease pools; the director drains the top one every frame.

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCArray;
class CCAutoreleasePool;

class CC_DLL CCPoolManager
{
public:
    CCPoolManager();
    ~CCPoolManager();

    static CCPoolManager* sharedPoolManager();
    static void purgePoolManager();

    void finalize();
    void push();
    void pop();

    void removeObject(CCObject* pObject);
    void addObject(CCObject* pObject);

    CCAutoreleasePool* getCurrentPool() const { return m_pCurReleasePool; }
    unsigned int poolCount() const;

private:
    CCArray* m_pReleasePoolStack;
    CCAutoreleasePool* m_pCurReleasePool;
};

NS_CC_END

#endif
