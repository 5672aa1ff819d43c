#ifndef LANTERN_CCCOMPONENT_H
#define LANTERN_CCCOMPONENT_H

// A named piece of behaviour attached to a node through its component container, told when
// it is attached and detached and updated every frame with its node.

#include <string>

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCNode;

class CC_DLL CCComponent : public CCObject
{
public:
    CCComponent();
    ~CCComponent() override;

    static CCComponent* create();
    virtual bool init();

    // Attach and detach hooks, called by the container.
    virtual void onEnter();
    virtual void onExit();
    void update(float delta) override;

    // The key under which the container keeps the component.
    const char* getName() const { return m_strName.c_str(); }
    // A null name is stored as "".
    void setName(const char* pName);

    CCNode* getOwner() const { return m_pOwner; }
    // Not retained: the node owns the container that holds the component.
    void setOwner(CCNode* pOwner) { m_pOwner = pOwner; }

protected:
    CCNode* m_pOwner;
    std::string m_strName;
};

NS_CC_END

#endif
