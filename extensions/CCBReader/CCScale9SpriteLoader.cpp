/*
 * Builds CCScale9Sprite nodes from layout records and applies their properties. Each handler
 * matches the property names it owns, applies the value to the sprite and returns; every other
 * name goes on to CCNodeLoader. A sprite frame is applied only when the reader grants the slicing
 * budget, while the blend function and the editor's content size are dropped.
 */
#include "CCScale9SpriteLoader.h"

#include "GUI/CCControlExtension/CCScale9Sprite.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

namespace {

// Unchecked downcast: every handler assumes pNode was made by createCCNode below.
CCScale9Sprite* panelOf(CCNode* pNode)
{
    return static_cast<CCScale9Sprite*>(pNode);
}

}

CCNode* CCScale9SpriteLoader::createCCNode(CCNode*, CCBReader*)
{
    return CCScale9Sprite::create();
}

void CCScale9SpriteLoader::onHandlePropTypeSpriteFrame(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
    CCSpriteFrame* pCCSpriteFrame, CCBReader* pCCBReader)
{
    if (named(pPropertyName, "spriteFrame"))
    {
        // A null frame is skipped. Otherwise the reader is asked for kNodesPerFrame, ten nodes,
        // and if it refuses, the frame is dropped without falling back to the base loader.
        if (pCCSpriteFrame && pCCBReader->takeSlicingBudget(kNodesPerFrame))
        {
            panelOf(pNode)->setSpriteFrame(pCCSpriteFrame);
        }
        return;
    }
    CCNodeLoader::onHandlePropTypeSpriteFrame(pNode, pParent, pPropertyName, pCCSpriteFrame, pCCBReader);
}

void CCScale9SpriteLoader::onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
    ccColor3B pCCColor3B, CCBReader* pCCBReader)
{
    if (named(pPropertyName, "color"))
    {
        panelOf(pNode)->setColor(pCCColor3B);
        return;
    }
    CCNodeLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pCCColor3B, pCCBReader);
}

void CCScale9SpriteLoader::onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
    unsigned char pByte, CCBReader* pCCBReader)
{
    if (named(pPropertyName, "opacity"))
    {
        panelOf(pNode)->setOpacity(pByte);
        return;
    }
    CCNodeLoader::onHandlePropTypeByte(pNode, pParent, pPropertyName, pByte, pCCBReader);
}

void CCScale9SpriteLoader::onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
    ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader)
{
    // Its parts share one batch node's blending.
    if (named(pPropertyName, "blendFunc"))
    {
        // Consumed without being applied, so the base loader never receives it either.
        return;
    }
    CCNodeLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pCCBlendFunc, pCCBReader);
}

void CCScale9SpriteLoader::onHandlePropTypeSize(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
    CCSize pSize, CCBReader* pCCBReader)
{
    // The panel's size is its preferred size; the editor's content size is not used.
    if (named(pPropertyName, "contentSize"))
    {
        // Swallowed here rather than forwarded, so the base loader never receives it.
        return;
    }
    if (named(pPropertyName, "preferedSize"))
    {
        panelOf(pNode)->setPreferredSize(pSize);
        return;
    }
    CCNodeLoader::onHandlePropTypeSize(pNode, pParent, pPropertyName, pSize, pCCBReader);
}

void CCScale9SpriteLoader::onHandlePropTypeFloat(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
    float pFloat, CCBReader* pCCBReader)
{
    // Maps each inset property name to its setter. The first matching name applies the float
    // through the member pointer; any name outside these four falls through to the base loader.
    static const struct
    {
        const char* name;
        void (CCScale9Sprite::*set)(float);
    } kInsets[] = {{"insetLeft", &CCScale9Sprite::setInsetLeft},
                   {"insetTop", &CCScale9Sprite::setInsetTop},
                   {"insetRight", &CCScale9Sprite::setInsetRight},
                   {"insetBottom", &CCScale9Sprite::setInsetBottom}};
    for (const auto& inset : kInsets)
    {
        if (named(pPropertyName, inset.name))
        {
            (panelOf(pNode)->*inset.set)(pFloat);
            return;
        }
    }
    CCNodeLoader::onHandlePropTypeFloat(pNode, pParent, pPropertyName, pFloat, pCCBReader);
}

NS_CC_EXT_END
