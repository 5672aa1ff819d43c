#ifndef LANTERN_CCMENUITEMIMAGE_H
#define LANTERN_CCMENUITEMIMAGE_H

// A sprite item whose images come from image files or sprite frames.

#include "menu_nodes/CCMenuItemSprite.h"

NS_CC_BEGIN

class CCSpriteFrame;

class CC_DLL CCMenuItemImage : public CCMenuItemSprite
{
public:
    CCMenuItemImage();
    ~CCMenuItemImage() override;

    static CCMenuItemImage* create();
    static CCMenuItemImage* create(const char* normalImage, const char* selectedImage);
    static CCMenuItemImage* create(const char* normalImage, const char* selectedImage, const char* disabledImage);
    static CCMenuItemImage* create(const char* normalImage, const char* selectedImage, CCObject* target,
                                   SEL_MenuHandler selector);
    static CCMenuItemImage* create(const char* normalImage, const char* selectedImage, const char* disabledImage,
                                   CCObject* target, SEL_MenuHandler selector);

    bool init() override;
    // A null name, or one that gives no sprite, is a missing image.
    bool initWithNormalImage(const char* normalImage, const char* selectedImage, const char* disabledImage,
                             CCObject* target, SEL_MenuHandler selector);

    void setNormalSpriteFrame(CCSpriteFrame* frame);
    void setSelectedSpriteFrame(CCSpriteFrame* frame);
    void setDisabledSpriteFrame(CCSpriteFrame* frame);
};

NS_CC_END

#endif
