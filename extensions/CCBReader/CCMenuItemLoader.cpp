/*
 * Applies the callback block and the enabled flag that menu items share; other names go to
 * CCNodeLoader.
 */
#include "CCMenuItemLoader.h"

#include "menu_nodes/CCMenuItem.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

void CCMenuItemLoader::onHandlePropTypeBlock(CCNode* pNode, CCNode* pParent, const char* pPropertyName, BlockData* pBlockData,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "block"))
    {
        // The block arrives null when its selector did not resolve, and the record is then
        // consumed without binding. The loader frees the block after this call, so only its target
        // and handler are copied out.
        if (pBlockData)
        {
            static_cast<CCMenuItem*>(pNode)->setTarget(pBlockData->mTarget, pBlockData->mSELMenuHandler);
        }
        return;
    }
    CCNodeLoader::onHandlePropTypeBlock(pNode, pParent, pPropertyName, pBlockData, pCCBReader);
}

void CCMenuItemLoader::onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName, bool pCheck,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "isEnabled"))
    {
        static_cast<CCMenuItem*>(pNode)->setEnabled(pCheck);
        return;
    }
    CCNodeLoader::onHandlePropTypeCheck(pNode, pParent, pPropertyName, pCheck, pCCBReader);
}

NS_CC_EXT_END
