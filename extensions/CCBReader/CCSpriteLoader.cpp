/*
 * Builds CCSprite nodes and applies display frame, flip, colour, opacity and blend function to
 * them. Each handler claims one property name, casts pNode to the sprite it created and returns;
 * any other name is forwarded to CCNodeLoader.
 */
#include "CCSpriteLoader.h"

#include "sprite_nodes/CCSprite.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

CCNode* CCSpriteLoader::createCCNode(CCNode*, CCBReader*)
{
    // Starts empty; the image arrives later through the displayFrame property.
    return CCSprite::create();
}

void CCSpriteLoader::onHandlePropTypeSpriteFrame(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCSpriteFrame* pCCSpriteFrame,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "displayFrame"))
    {
        // A missing frame keeps the sprite's current frame and is not passed to the base loader.
        if (pCCSpriteFrame)
        {
            static_cast<CCSprite*>(pNode)->setDisplayFrame(pCCSpriteFrame);
        }
        return;
    }
    CCNodeLoader::onHandlePropTypeSpriteFrame(pNode, pParent, pPropertyName, pCCSpriteFrame, pCCBReader);
}

void CCSpriteLoader::onHandlePropTypeFlip(CCNode* pNode, CCNode* pParent, const char* pPropertyName, bool* pFlip,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "flip"))
    {
        // pFlip must point to at least two bools: index 0 is the horizontal flip and index 1 the
        // vertical one.
        static_cast<CCSprite*>(pNode)->setFlipX(pFlip[0]);
        static_cast<CCSprite*>(pNode)->setFlipY(pFlip[1]);
        return;
    }
    CCNodeLoader::onHandlePropTypeFlip(pNode, pParent, pPropertyName, pFlip, pCCBReader);
}

void CCSpriteLoader::onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccColor3B pCCColor3B,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "color"))
    {
        static_cast<CCSprite*>(pNode)->setColor(pCCColor3B);
        return;
    }
    CCNodeLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pCCColor3B, pCCBReader);
}

void CCSpriteLoader::onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName, unsigned char pByte,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "opacity"))
    {
        // The byte is the full 0–255 opacity, passed on unchanged.
        static_cast<CCSprite*>(pNode)->setOpacity(pByte);
        return;
    }
    CCNodeLoader::onHandlePropTypeByte(pNode, pParent, pPropertyName, pByte, pCCBReader);
}

void CCSpriteLoader::onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccBlendFunc pCCBlendFunc,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "blendFunc"))
    {
        // Unlike the nine-slice loader, a plain sprite applies the blend function itself.
        static_cast<CCSprite*>(pNode)->setBlendFunc(pCCBlendFunc);
        return;
    }
    CCNodeLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pCCBlendFunc, pCCBReader);
}

NS_CC_EXT_END
