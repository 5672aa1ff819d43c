#ifndef LANTERN_CCCOMPONENTCONTAINER_H
#define LANTERN_CCCOMPONENTCONTAINER_H

// The named components of one node: attaches and detaches them and updates them every frame
// through the node's update. Owned by its node, not reference counted.

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCComponent;
class CCDictionary;
class CCNode;

class CC_DLL CCComponentContainer
{
public:
    explicit CCComponentContainer(CCNode* pNode);
    virtual ~CCComponentContainer();
    CCComponentContainer(const CCComponentContainer&) = delete;
    CCComponentContainer& operator=(const CCComponentContainer&) = delete;

    // Null for a null or unknown name.
    virtual CCComponent* get(const char* pName) const;
    // False, changing nothing, for a null component, one attached elsewhere or a name
    // already attached here. The first component schedules the owner's update.
    virtual bool add(CCComponent* pCom);
    // False when no component has that name.
    virtual bool remove(const char* pName);
    // Detaches every component in insertion order and unschedules the owner's update,
    // unless a script update handler still needs it.
    virtual void removeAll();
    // Updates every attached component in insertion order.
    virtual void visit(float fDelta);

    bool isEmpty() const;

private:
    void detach(CCComponent* pCom);

    // Null until the first add.
    CCDictionary* m_pComponents;
    CCNode* m_pOwner;
};

NS_CC_END

#endif
