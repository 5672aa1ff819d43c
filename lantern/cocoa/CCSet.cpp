#include "cocoa/CCSet.h"

#include "cocoa/CCDataVisitor.h"

NS_CC_BEGIN

CCSet::CCSet()
{
}

// CCObject() is named so that the copy gets its own id and reference count.
CCSet::CCSet(const CCSet& rSetObject)
    : CCObject()
    , m_set(rSetObject.m_set)
{
    for (CCObject* pObject : m_set)
    {
        pObject->retain();
    }
}

CCSet::~CCSet()
{
    removeAllObjects();
}

CCSet* CCSet::copy()
{
    return new CCSet(*this);
}

CCSet* CCSet::mutableCopy()
{
    return copy();
}

int CCSet::count() const
{
    return static_cast<int>(m_set.size());
}

void CCSet::addObject(CCObject* pObject)
{
    if (!pObject)
    {
        return;
    }
    if (m_set.insert(pObject).second)
    {
        pObject->retain();
    }
}

void CCSet::removeObject(CCObject* pObject)
{
    // Erased before the release, which may destroy the object.
    if (m_set.erase(pObject) > 0)
    {
        pObject->release();
    }
}

void CCSet::removeAllObjects()
{
    // Emptied before the releases, so a member's destructor that touches this set
    // sees a consistent one; members it adds meanwhile are released by the next round.
    while (!m_set.empty())
    {
        std::set<CCObject*> members;
        members.swap(m_set);
        for (CCObject* pObject : members)
        {
            pObject->release();
        }
    }
}

bool CCSet::containsObject(CCObject* pObject) const
{
    return m_set.find(pObject) != m_set.end();
}

CCObject* CCSet::anyObject() const
{
    return m_set.empty() ? nullptr : *m_set.begin();
}

CCSetIterator CCSet::begin()
{
    return m_set.begin();
}

CCSetIterator CCSet::end()
{
    return m_set.end();
}

CCSetConstIterator CCSet::begin() const
{
    return m_set.begin();
}

CCSetConstIterator CCSet::end() const
{
    return m_set.end();
}

void CCSet::acceptVisitor(CCDataVisitor& visitor)
{
    visitor.visit(this);
}

NS_CC_END
