/*
 * Declares the image menu item's loader, which extends the menu-item base with a concrete factory
 * and a sprite-frame handler for the item's three state frames.
 */
#ifndef LANTERN_EXT_CCMENUITEMIMAGELOADER_H
#define LANTERN_EXT_CCMENUITEMIMAGELOADER_H

// Loads CCMenuItemImage records.

#include "CCMenuItemLoader.h"

NS_CC_EXT_BEGIN

class CC_DLL CCMenuItemImageLoader : public CCMenuItemLoader
{
public:
    CCB_STATIC_NEW_AUTORELEASE_OBJECT_METHOD(CCMenuItemImageLoader)

protected:
    lantern::CCNode* createCCNode(lantern::CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeSpriteFrame(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::CCSpriteFrame* pCCSpriteFrame, CCBReader* pCCBReader) override;
};

NS_CC_EXT_END

#endif
