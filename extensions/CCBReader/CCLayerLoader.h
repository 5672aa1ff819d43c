/*
 * Declares the base loader for layers: it overrides node creation and the check handler, and the
 * color, gradient and menu loaders build on it.
 */
#ifndef LANTERN_EXT_CCLAYERLOADER_H
#define LANTERN_EXT_CCLAYERLOADER_H

// Loads CCLayer records.

#include "CCNodeLoader.h"

NS_CC_EXT_BEGIN

class CC_DLL CCLayerLoader : public CCNodeLoader
{
public:
    CCB_STATIC_NEW_AUTORELEASE_OBJECT_METHOD(CCLayerLoader)

protected:
    lantern::CCNode* createCCNode(lantern::CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeCheck(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        bool pCheck, CCBReader* pCCBReader) override;
};

NS_CC_EXT_END

#endif
