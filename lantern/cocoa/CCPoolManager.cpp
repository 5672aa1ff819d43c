/*
 * Keeps a lazily created, process-wide stack of autorelease pools in an array, and caches the top
 * pool as the current one. addObject sends objects to the current pool, and pushes a first pool
 * when there is none. pop clears the current pool; when more than one pool is stacked, it also
 * drops that pool and makes the one below current. finalize clears every pool from the bottom up,
 * and the destructor runs it before releasing the stack.
 */
#include "cocoa/CCPoolManager.h"

#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"

NS_CC_BEGIN

namespace {

// Built by the first sharedPoolManager call. purgePoolManager deletes it, and the next call then
// builds a fresh one.
CCPoolManager* s_pPoolManager = nullptr;

}

CCPoolManager* CCPoolManager::sharedPoolManager()
{
    if (!s_pPoolManager)
    {
        s_pPoolManager = new CCPoolManager();
    }
    return s_pPoolManager;
}

void CCPoolManager::purgePoolManager()
{
    CC_SAFE_DELETE(s_pPoolManager);
}

CCPoolManager::CCPoolManager()
    : m_pReleasePoolStack(new CCArray())
    , m_pCurReleasePool(nullptr)
{
    m_pReleasePoolStack->init();
}

CCPoolManager::~CCPoolManager()
{
    finalize();
    m_pCurReleasePool = nullptr;
    // Only the bottom pool is removed explicitly before the array itself is released.
    if (m_pReleasePoolStack->count() > 0)
    {
        m_pReleasePoolStack->removeObjectAtIndex(0);
    }
    CC_SAFE_RELEASE_NULL(m_pReleasePoolStack);
}

void CCPoolManager::finalize()
{
    ccArray* arr = m_pReleasePoolStack->data;
    for (unsigned int i = 0; i < arr->num; ++i)
    {
        static_cast<CCAutoreleasePool*>(arr->arr[i])->clear();
    }
}

void CCPoolManager::push()
{
    CCAutoreleasePool* pPool = new CCAutoreleasePool();
    m_pCurReleasePool = pPool;
    m_pReleasePoolStack->addObject(pPool);
    // The stack's reference keeps the pool alive, so the reference from new is given up here. The
    // cached current pointer owns nothing.
    pPool->release();
}

void CCPoolManager::pop()
{
    if (!m_pCurReleasePool)
    {
        return;
    }
    unsigned int nCount = m_pReleasePoolStack->count();
    m_pCurReleasePool->clear();
    // The bottom pool is never dropped: it stays current for the next frame.
    if (nCount < 2)
    {
        return;
    }
    m_pReleasePoolStack->removeObjectAtIndex(nCount - 1);
    // Example: with three pools nCount is 3, so index 2 is removed and index 1 becomes current.
    m_pCurReleasePool = static_cast<CCAutoreleasePool*>(m_pReleasePoolStack->objectAtIndex(nCount - 2));
}

void CCPoolManager::removeObject(CCObject* pObject)
{
    if (m_pCurReleasePool)
    {
        m_pCurReleasePool->removeObject(pObject);
    }
}

void CCPoolManager::addObject(CCObject* pObject)
{
    if (!m_pCurReleasePool)
    {
        push();
    }
    m_pCurReleasePool->addObject(pObject);
}

unsigned int CCPoolManager::poolCount() const
{
    return m_pReleasePoolStack->count();
}

NS_CC_END
