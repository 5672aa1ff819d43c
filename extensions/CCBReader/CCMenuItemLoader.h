/*
 * Declares the abstract base for menu-item loaders, which overrides the block and check handlers.
 */
#ifndef LANTERN_EXT_CCMENUITEMLOADER_H
#define LANTERN_EXT_CCMENUITEMLOADER_H

// The base of menu-item loaders: the callback block and the enabled flag.

#include "CCNodeLoader.h"

NS_CC_EXT_BEGIN

class CC_DLL CCMenuItemLoader : public CCNodeLoader
{
public:

protected:
    // Declared pure, so this class cannot be instantiated; each concrete item loader must supply
    // its own node.
    lantern::CCNode* createCCNode(lantern::CCNode* pParent, CCBReader* pCCBReader) override = 0;
    void onHandlePropTypeBlock(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        BlockData* pBlockData, CCBReader* pCCBReader) override;
    void onHandlePropTypeCheck(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        bool pCheck, CCBReader* pCCBReader) override;
};

NS_CC_EXT_END

#endif
