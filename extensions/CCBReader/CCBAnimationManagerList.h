#ifndef LANTERN_EXT_CCBANIMATIONMANAGERLIST_H
#define LANTERN_EXT_CCBANIMATIONMANAGERLIST_H

// The root node of each document read so far with that document's timeline player, shared
// by a reader and its sub-document readers during one read. Both are retained, so a root
// dropped by a failed read is never reached through the list.

#include <utility>
#include <vector>

#include "base_nodes/CCNode.h"

NS_CC_EXT_BEGIN

class CCBAnimationManager;

class CC_DLL CCBAnimationManagerList : public lantern::CCObject
{
public:
    typedef std::pair<lantern::CCNode*, CCBAnimationManager*> Entry;

    ~CCBAnimationManagerList() override;
    static CCBAnimationManagerList* create();

    // A node already present gets the new manager.
    void setObject(CCBAnimationManager* pManager, lantern::CCNode* pNode);
    CCBAnimationManager* objectForKey(lantern::CCNode* pNode) const;
    const std::vector<Entry>& entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

NS_CC_EXT_END

#endif
