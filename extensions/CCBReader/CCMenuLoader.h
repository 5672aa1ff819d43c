/*
 * Declares the menu loader, a CCLayerLoader that only replaces node creation, so menus take the
 * layer's property handling.
 */
#ifndef LANTERN_EXT_CCMENULOADER_H
#define LANTERN_EXT_CCMENULOADER_H

// Loads CCMenu records.

#include "CCLayerLoader.h"

NS_CC_EXT_BEGIN

class CC_DLL CCMenuLoader : public CCLayerLoader
{
public:
    CCB_STATIC_NEW_AUTORELEASE_OBJECT_METHOD(CCMenuLoader)

protected:
    lantern::CCNode* createCCNode(lantern::CCNode* pParent, CCBReader* pCCBReader) override;
};

NS_CC_EXT_END

#endif
