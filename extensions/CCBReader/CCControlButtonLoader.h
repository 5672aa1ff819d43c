#ifndef LANTERN_EXT_CCCONTROLBUTTONLOADER_H
#define LANTERN_EXT_CCCONTROLBUTTONLOADER_H

// Loads CCControlButton records: per-state titles, fonts, colours and backgrounds, named
// "<property>|1" for the normal state, "|2" highlighted and "|3" disabled.

#include "CCControlLoader.h"

NS_CC_EXT_BEGIN

class CC_DLL CCControlButtonLoader : public CCControlLoader
{
public:
    CCB_STATIC_NEW_AUTORELEASE_OBJECT_METHOD(CCControlButtonLoader)

protected:
    lantern::CCNode* createCCNode(lantern::CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeCheck(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        bool pCheck, CCBReader* pCCBReader) override;
    void onHandlePropTypeString(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        const char* pString, CCBReader* pCCBReader) override;
    void onHandlePropTypeFontTTF(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        const char* pFontTTF, CCBReader* pCCBReader) override;
    void onHandlePropTypeFloatScale(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        float pFloatScale, CCBReader* pCCBReader) override;
    void onHandlePropTypePoint(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::CCPoint pPoint, CCBReader* pCCBReader) override;
    void onHandlePropTypeSize(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::CCSize pSize, CCBReader* pCCBReader) override;
    void onHandlePropTypeSpriteFrame(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::CCSpriteFrame* pCCSpriteFrame, CCBReader* pCCBReader) override;
    void onHandlePropTypeColor3(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::ccColor3B pCCColor3B, CCBReader* pCCBReader) override;
};

NS_CC_EXT_END

#endif
