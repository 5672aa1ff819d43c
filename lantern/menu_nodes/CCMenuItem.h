#ifndef LANTERN_CCMENUITEM_H
#define LANTERN_CCMENUITEM_H

// A node that a menu selects while a touch is over it and activates when the touch ends on
// it: activation calls a native target and selector, then the item's script tap handler.
// Main thread only.

#include "base_nodes/CCNodeRGBA.h"

NS_CC_BEGIN

// Tags the family keeps for itself.
static const int kCCZoomActionTag = static_cast<int>(0xc0c05002);
static const int kCCCurrentItem = static_cast<int>(0xc0c05001);

class CC_DLL CCMenuItem : public CCNodeRGBA
{
public:
    CCMenuItem();
    ~CCMenuItem() override;

    static CCMenuItem* create();
    static CCMenuItem* create(CCObject* rec, SEL_MenuHandler selector);
    bool initWithTarget(CCObject* rec, SEL_MenuHandler selector);

    // The item's rectangle in its parent's space.
    CCRect rect();
    // Enabled only: the target's selector, then the script tap handler.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    // Releases the handler held before.
    virtual void registerScriptTapHandler(int nHandler);
    virtual void unregisterScriptTapHandler();
    int getScriptTapHandler() { return m_nScriptTapHandler; }
    virtual bool isEnabled();
    virtual void setEnabled(bool value);
    virtual bool isSelected();

    // The target is not retained: whoever sets it clears it before the target goes.
    void setTarget(CCObject* rec, SEL_MenuHandler selector);
    CCObject* getTarget() const { return m_pListener; }

protected:
    bool m_bSelected;
    bool m_bEnabled;
    CCObject* m_pListener;
    SEL_MenuHandler m_pfnSelector;
    int m_nScriptTapHandler;
};

NS_CC_END

#endif
