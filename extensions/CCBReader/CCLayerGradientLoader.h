/*
 * Declares the gradient layer's loader: a CCLayerLoader subclass with its own factory and with
 * overrides for color, byte, blend-function and point records, each claiming the gradient's names
 * and passing the rest down.
 */
#ifndef LANTERN_EXT_CCLAYERGRADIENTLOADER_H
#define LANTERN_EXT_CCLAYERGRADIENTLOADER_H

// Loads CCLayerGradient records.

#include "CCLayerLoader.h"

NS_CC_EXT_BEGIN

class CC_DLL CCLayerGradientLoader : public CCLayerLoader
{
public:
    CCB_STATIC_NEW_AUTORELEASE_OBJECT_METHOD(CCLayerGradientLoader)

protected:
    lantern::CCNode* createCCNode(lantern::CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeColor3(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::ccColor3B pCCColor3B, CCBReader* pCCBReader) override;
    void onHandlePropTypeByte(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        unsigned char pByte, CCBReader* pCCBReader) override;
    void onHandlePropTypeBlendFunc(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader) override;
    // Overriding the point handler lets the gradient claim vector while other point names keep
    // their base handling.
    void onHandlePropTypePoint(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::CCPoint pPoint, CCBReader* pCCBReader) override;
};

NS_CC_EXT_END

#endif
