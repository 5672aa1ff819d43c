#ifndef LANTERN_CCMENUITEMSPRITE_H
#define LANTERN_CCMENUITEMSPRITE_H

// A menu item of three image nodes: normal, selected and disabled (the last two optional).
// Only the image of the current state shows.

#include "menu_nodes/CCMenuItem.h"

NS_CC_BEGIN

class CC_DLL CCMenuItemSprite : public CCMenuItem
{
public:
    CCMenuItemSprite();
    ~CCMenuItemSprite() override;

    static CCMenuItemSprite* create(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite = nullptr);
    static CCMenuItemSprite* create(CCNode* normalSprite, CCNode* selectedSprite, CCObject* target,
                                    SEL_MenuHandler selector);
    static CCMenuItemSprite* create(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite,
                                    CCObject* target, SEL_MenuHandler selector);
    bool initWithNormalSprite(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite,
                              CCObject* target, SEL_MenuHandler selector);

    void selected() override;
    void unselected() override;
    void setEnabled(bool bEnabled) override;

    virtual CCNode* getNormalImage() { return m_pNormalImage; }
    // A null image in place of one is ignored.
    virtual void setNormalImage(CCNode* pImage);
    virtual CCNode* getSelectedImage() { return m_pSelectedImage; }
    virtual void setSelectedImage(CCNode* pImage);
    virtual CCNode* getDisabledImage() { return m_pDisabledImage; }
    virtual void setDisabledImage(CCNode* pImage);

protected:
    virtual void updateImagesVisibility();
    // Replaces the image of one kind: the new node joins with the kind's tag, the old leaves.
    void replaceImage(CCNode** slot, CCNode* pImage, int tag);

    CCNode* m_pNormalImage;
    CCNode* m_pSelectedImage;
    CCNode* m_pDisabledImage;
};

NS_CC_END

#endif
