#include "cocoa/CCAutoreleasePool.h"

#include "cocoa/CCArray.h"

NS_CC_BEGIN

CCAutoreleasePool::CCAutoreleasePool()
    : m_pManagedObjectArray(new CCArray())
{
    m_pManagedObjectArray->init();
}

CCAutoreleasePool::~CCAutoreleasePool()
{
    CC_SAFE_RELEASE(m_pManagedObjectArray);
}

void CCAutoreleasePool::addObject(CCObject* pObject)
{
    m_pManagedObjectArray->addObject(pObject);
    ++pObject->m_uAutoReleaseCount;
    pObject->release();
}

void CCAutoreleasePool::removeObject(CCObject* pObject)
{
    for (unsigned int i = 0; i < pObject->m_uAutoReleaseCount; ++i)
    {
        m_pManagedObjectArray->removeObject(pObject, false);
    }
}

void CCAutoreleasePool::clear()
{
    if (m_pManagedObjectArray->count() == 0)
    {
        return;
    }
    // Counts drop before the releases, so an object destroyed by the drain does not
    // try to take itself out of the pool again.
    ccArray* arr = m_pManagedObjectArray->data;
    for (unsigned int i = arr->num; i > 0; --i)
    {
        CCObject* pObject = arr->arr[i - 1];
        if (!pObject)
        {
            break;
        }
        --pObject->m_uAutoReleaseCount;
    }
    m_pManagedObjectArray->removeAllObjects();
}

unsigned int CCAutoreleasePool::count() const
{
    return m_pManagedObjectArray->count();
}

NS_CC_END
