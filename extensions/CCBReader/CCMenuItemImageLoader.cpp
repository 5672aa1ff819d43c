/*
 * Creates CCMenuItemImage nodes and sets their normal, selected and disabled sprite frames from
 * sprite-frame records; other names go to CCMenuItemLoader.
 */
#include "CCMenuItemImageLoader.h"

#include "menu_nodes/CCMenuItemImage.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

CCNode* CCMenuItemImageLoader::createCCNode(CCNode*, CCBReader*)
{
    return CCMenuItemImage::create();
}

void CCMenuItemImageLoader::onHandlePropTypeSpriteFrame(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCSpriteFrame* pCCSpriteFrame,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "normalSpriteFrame"))
    {
        // A null frame is consumed without changing the item or being logged. The parser returns
        // null for an empty file name or for a frame the reader did not find.
        if (pCCSpriteFrame)
        {
            static_cast<CCMenuItemImage*>(pNode)->setNormalSpriteFrame(pCCSpriteFrame);
        }
        return;
    }
    if (named(pPropertyName, "selectedSpriteFrame"))
    {
        if (pCCSpriteFrame)
        {
            static_cast<CCMenuItemImage*>(pNode)->setSelectedSpriteFrame(pCCSpriteFrame);
        }
        return;
    }
    if (named(pPropertyName, "disabledSpriteFrame"))
    {
        if (pCCSpriteFrame)
        {
            static_cast<CCMenuItemImage*>(pNode)->setDisabledSpriteFrame(pCCSpriteFrame);
        }
        return;
    }
    CCMenuItemLoader::onHandlePropTypeSpriteFrame(pNode, pParent, pPropertyName, pCCSpriteFrame, pCCBReader);
}

NS_CC_EXT_END
