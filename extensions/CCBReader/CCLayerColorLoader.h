/*
 * Declares a CCLayerLoader subclass whose factory makes CCLayerColor nodes and whose overridden
 * handlers claim the color, opacity and blend-function names, deferring every other name to the
 * base chain.
 */
#ifndef LANTERN_EXT_CCLAYERCOLORLOADER_H
#define LANTERN_EXT_CCLAYERCOLORLOADER_H

// Loads CCLayerColor records.

#include "CCLayerLoader.h"

NS_CC_EXT_BEGIN

class CC_DLL CCLayerColorLoader : public CCLayerLoader
{
public:
    CCB_STATIC_NEW_AUTORELEASE_OBJECT_METHOD(CCLayerColorLoader)

protected:
    // The handlers cast their node to CCLayerColor, which holds for nodes this factory made.
    lantern::CCNode* createCCNode(lantern::CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeColor3(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::ccColor3B pCCColor3B, CCBReader* pCCBReader) override;
    void onHandlePropTypeByte(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        unsigned char pByte, CCBReader* pCCBReader) override;
    void onHandlePropTypeBlendFunc(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader) override;
};

NS_CC_EXT_END

#endif
