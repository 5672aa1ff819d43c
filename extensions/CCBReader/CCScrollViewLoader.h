/*
 * Declares the scroll-view loader: a factory for the view plus overrides for size, sub-document,
 * boolean, float and labeled-integer properties. Each override takes only its own property names
 * and forwards the others to CCNodeLoader.
 */
#ifndef LANTERN_EXT_CCSCROLLVIEWLOADER_H
#define LANTERN_EXT_CCSCROLLVIEWLOADER_H

// Loads CCScrollView records: the view's size, its container (a sub-document), clipping,
// bouncing and the direction it scrolls in.

#include "CCNodeLoader.h"

NS_CC_EXT_BEGIN

class CC_DLL CCScrollViewLoader : public CCNodeLoader
{
public:
    CCB_STATIC_NEW_AUTORELEASE_OBJECT_METHOD(CCScrollViewLoader)

protected:
    lantern::CCNode* createCCNode(lantern::CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeSize(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::CCSize pSize, CCBReader* pCCBReader) override;
    // pCCBFileNode may be null when the sub-document could not be read; the handler then leaves
    // the view untouched.
    void onHandlePropTypeCCBFile(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::CCNode* pCCBFileNode, CCBReader* pCCBReader) override;
    void onHandlePropTypeCheck(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        bool pCheck, CCBReader* pCCBReader) override;
    void onHandlePropTypeFloat(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        float pFloat, CCBReader* pCCBReader) override;
    // pIntegerLabeled is range-checked before it is cast to a direction.
    void onHandlePropTypeIntegerLabeled(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        int pIntegerLabeled, CCBReader* pCCBReader) override;
};

NS_CC_EXT_END

#endif
