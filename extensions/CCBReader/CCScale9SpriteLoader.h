#ifndef LANTERN_EXT_CCSCALE9SPRITELOADER_H
#define LANTERN_EXT_CCSCALE9SPRITELOADER_H

// Loads CCScale9Sprite records: the image, its insets and the size the panel is drawn at.

#include "CCNodeLoader.h"

NS_CC_EXT_BEGIN

class CC_DLL CCScale9SpriteLoader : public CCNodeLoader
{
public:
    CCB_STATIC_NEW_AUTORELEASE_OBJECT_METHOD(CCScale9SpriteLoader)

    // Nodes a nine-slice sprite makes anew for each frame it is given, counted against the
    // read's node budget: its batch node and nine parts. A frame set again and again
    // thousands of times would otherwise slice it as often. Its work is charged apart
    // (CCBReader::kSlicingCostBytes): the 819 slicings the node budget holds some 9 ms.
    static constexpr unsigned long long kNodesPerFrame = 10;

protected:
    lantern::CCNode* createCCNode(lantern::CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeSpriteFrame(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::CCSpriteFrame* pCCSpriteFrame, CCBReader* pCCBReader) override;
    void onHandlePropTypeColor3(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::ccColor3B pCCColor3B, CCBReader* pCCBReader) override;
    void onHandlePropTypeByte(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        unsigned char pByte, CCBReader* pCCBReader) override;
    void onHandlePropTypeBlendFunc(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader) override;
    void onHandlePropTypeSize(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::CCSize pSize, CCBReader* pCCBReader) override;
    void onHandlePropTypeFloat(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        float pFloat, CCBReader* pCCBReader) override;
};

NS_CC_EXT_END

#endif
