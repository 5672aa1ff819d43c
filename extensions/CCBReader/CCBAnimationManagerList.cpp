/*
 * Keeps document roots paired with their managers, in the order added, and finds a node's manager
 * by a linear search on the node pointer. Both sides of each pair stay retained until the list is
 * destroyed.
 */
#include "CCBAnimationManagerList.h"

#include "CCBAnimationManager.h"

NS_CC_EXT_BEGIN

CCBAnimationManagerList::~CCBAnimationManagerList()
{
    for (Entry& entry : m_entries)
    {
        entry.first->release();
        entry.second->release();
    }
}

CCBAnimationManagerList* CCBAnimationManagerList::create()
{
    CCBAnimationManagerList* list = new CCBAnimationManagerList();
    list->autorelease();
    return list;
}

void CCBAnimationManagerList::setObject(CCBAnimationManager* pManager, lantern::CCNode* pNode)
{
    // Retaining before the search keeps a manager alive when it replaces itself for the same node.
    pManager->retain();
    for (Entry& entry : m_entries)
    {
        if (entry.first == pNode)
        {
            entry.second->release();
            entry.second = pManager;
            return;
        }
    }
    pNode->retain();
    m_entries.emplace_back(pNode, pManager);
}

CCBAnimationManager* CCBAnimationManagerList::objectForKey(lantern::CCNode* pNode) const
{
    for (const Entry& entry : m_entries)
    {
        if (entry.first == pNode)
        {
            return entry.second;
        }
    }
    return nullptr;
}

NS_CC_EXT_END
