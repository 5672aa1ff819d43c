/*
 * Builds sprite items from image file names or sprite frames. Each file or frame is turned into a
 * sprite node, and every path ends in CCMenuItemSprite's setters, so that class's rules on missing
 * images apply here unchanged. The create overloads pass null for each part left out and return
 * the item autoreleased.
 */
#include "menu_nodes/CCMenuItemImage.h"

#include "sprite_nodes/CCSprite.h"

NS_CC_BEGIN

namespace {

// A null name gives a null node without calling CCSprite::create, so an image left out stays out.
CCNode* spriteOrNull(const char* file)
{
    return file ? CCSprite::create(file) : nullptr;
}

CCNode* spriteOfFrame(CCSpriteFrame* frame)
{
    return frame ? CCSprite::createWithSpriteFrame(frame) : nullptr;
}

}

CCMenuItemImage::CCMenuItemImage() = default;

CCMenuItemImage::~CCMenuItemImage() = default;

// init passes five nulls, so this item starts with no images, no target and no selector.
CCMenuItemImage* CCMenuItemImage::create()
{
    CCMenuItemImage* item = new CCMenuItemImage();
    item->init();
    item->autorelease();
    return item;
}

CCMenuItemImage* CCMenuItemImage::create(const char* normalImage, const char* selectedImage)
{
    return create(normalImage, selectedImage, nullptr, nullptr, nullptr);
}

CCMenuItemImage* CCMenuItemImage::create(const char* normalImage, const char* selectedImage,
                                         const char* disabledImage)
{
    return create(normalImage, selectedImage, disabledImage, nullptr, nullptr);
}

CCMenuItemImage* CCMenuItemImage::create(const char* normalImage, const char* selectedImage, CCObject* target,
                                         SEL_MenuHandler selector)
{
    return create(normalImage, selectedImage, nullptr, target, selector);
}

CCMenuItemImage* CCMenuItemImage::create(const char* normalImage, const char* selectedImage,
                                         const char* disabledImage, CCObject* target, SEL_MenuHandler selector)
{
    CCMenuItemImage* item = new CCMenuItemImage();
    // The init result is not checked; the item is returned either way.
    item->initWithNormalImage(normalImage, selectedImage, disabledImage, target, selector);
    item->autorelease();
    return item;
}

bool CCMenuItemImage::init()
{
    return initWithNormalImage(nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool CCMenuItemImage::initWithNormalImage(const char* normalImage, const char* selectedImage,
                                          const char* disabledImage, CCObject* target, SEL_MenuHandler selector)
{
    // A null normal image leaves the item's content size as it was, because the base sets the size
    // only from a normal image.
    return initWithNormalSprite(spriteOrNull(normalImage), spriteOrNull(selectedImage), spriteOrNull(disabledImage),
                                target, selector);
}

void CCMenuItemImage::setNormalSpriteFrame(CCSpriteFrame* frame)
{
    // A null frame gives a null node, which setNormalImage ignores while a normal image is already
    // set.
    setNormalImage(spriteOfFrame(frame));
}

void CCMenuItemImage::setSelectedSpriteFrame(CCSpriteFrame* frame)
{
    // A null frame removes the selected image once a normal image exists; with no normal image it
    // is a no-op.
    setSelectedImage(spriteOfFrame(frame));
}

void CCMenuItemImage::setDisabledSpriteFrame(CCSpriteFrame* frame)
{
    setDisabledImage(spriteOfFrame(frame));
}

NS_CC_END
