/*
 * Declares the sprite loader: a factory for CCSprite plus overrides for sprite-frame, flip,
 * colour, byte and blend-function properties. Each override takes only the names it knows and
 * forwards the rest to CCNodeLoader.
 */
#ifndef LANTERN_EXT_CCSPRITELOADER_H
#define LANTERN_EXT_CCSPRITELOADER_H

// Loads CCSprite records.

#include "CCNodeLoader.h"

NS_CC_EXT_BEGIN

class CC_DLL CCSpriteLoader : public CCNodeLoader
{
public:
    CCB_STATIC_NEW_AUTORELEASE_OBJECT_METHOD(CCSpriteLoader)

protected:
    // The implementation ignores the parent and reader arguments.
    lantern::CCNode* createCCNode(lantern::CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeSpriteFrame(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::CCSpriteFrame* pCCSpriteFrame, CCBReader* pCCBReader) override;
    // pFlip is read as a two-element array, horizontal then vertical.
    void onHandlePropTypeFlip(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        bool* pFlip, CCBReader* pCCBReader) override;
    void onHandlePropTypeColor3(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::ccColor3B pCCColor3B, CCBReader* pCCBReader) override;
    void onHandlePropTypeByte(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        unsigned char pByte, CCBReader* pCCBReader) override;
    void onHandlePropTypeBlendFunc(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader) override;
};

NS_CC_EXT_END

#endif
