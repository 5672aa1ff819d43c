/*
 * Creates a CCLayerColor for each record and applies three of its properties: the color, the
 * opacity byte and the blend function. Each handler claims one exact name and passes any other
 * name of its type to CCLayerLoader, and from there to CCNodeLoader.
 */
#include "CCLayerColorLoader.h"

#include "layers_scenes_transitions_nodes/CCLayerColor.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

CCNode* CCLayerColorLoader::createCCNode(CCNode*, CCBReader*)
{
    // Parent and reader go unused; every call returns a fresh layer.
    return CCLayerColor::create();
}

void CCLayerColorLoader::onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccColor3B pCCColor3B,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "color"))
    {
        static_cast<CCLayerColor*>(pNode)->setColor(pCCColor3B);
        return;
    }
    // Color names not claimed here fall through to CCNodeLoader, which only logs them.
    CCLayerLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pCCColor3B, pCCBReader);
}

void CCLayerColorLoader::onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName, unsigned char pByte,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "opacity"))
    {
        static_cast<CCLayerColor*>(pNode)->setOpacity(pByte);
        return;
    }
    CCLayerLoader::onHandlePropTypeByte(pNode, pParent, pPropertyName, pByte, pCCBReader);
}

void CCLayerColorLoader::onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccBlendFunc pCCBlendFunc,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "blendFunc"))
    {
        static_cast<CCLayerColor*>(pNode)->setBlendFunc(pCCBlendFunc);
        return;
    }
    CCLayerLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pCCBlendFunc, pCCBReader);
}

NS_CC_EXT_END
