#ifndef LANTERN_CCMENUITEMLABEL_H
#define LANTERN_CCMENUITEMLABEL_H

// A menu item showing a label: it zooms the label to 1.2 times its resting scale while
// selected and greys it while disabled. Any node serves as the label; the steps that need
// the label or colour protocol are skipped for a node without it.

#include "menu_nodes/CCMenuItem.h"

NS_CC_BEGIN

class CC_DLL CCMenuItemLabel : public CCMenuItem
{
public:
    CCMenuItemLabel();
    ~CCMenuItemLabel() override;

    static CCMenuItemLabel* create(CCNode* label, CCObject* target, SEL_MenuHandler selector);
    static CCMenuItemLabel* create(CCNode* label);
    bool initWithLabel(CCNode* label, CCObject* target, SEL_MenuHandler selector);

    // The label's text, then the item takes the label's size.
    void setString(const char* label);

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    virtual const ccColor3B& getDisabledColor();
    virtual void setDisabledColor(const ccColor3B& color);
    virtual CCNode* getLabel();
    // A null label is ignored for the new one; the old one is removed with cleanup.
    virtual void setLabel(CCNode* label);

protected:
    ccColor3B m_tDisabledColor;
    CCNode* m_pLabel;
    ccColor3B m_tColorBackup;
    float m_fOriginalScale;
};

NS_CC_END

#endif
