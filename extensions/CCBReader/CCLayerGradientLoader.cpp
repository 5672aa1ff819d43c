/*
 * Creates a CCLayerGradient for each record and applies its gradient properties: the start and end
 * colors, the start and end opacities, the blend function and the direction vector. Each handler
 * checks its names in turn, sets the one that matches and returns. Any other name goes to
 * CCLayerLoader and from there to CCNodeLoader.
 */
#include "CCLayerGradientLoader.h"

#include "layers_scenes_transitions_nodes/CCLayerGradient.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

CCNode* CCLayerGradientLoader::createCCNode(CCNode*, CCBReader*)
{
    return CCLayerGradient::create();
}

void CCLayerGradientLoader::onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccColor3B pCCColor3B,
    CCBReader* pCCBReader)
{
    // The two color names set opposite ends of the gradient, so a record named startColor leaves
    // the end color untouched.
    if (named(pPropertyName, "startColor"))
    {
        static_cast<CCLayerGradient*>(pNode)->setStartColor(pCCColor3B);
        return;
    }
    if (named(pPropertyName, "endColor"))
    {
        static_cast<CCLayerGradient*>(pNode)->setEndColor(pCCColor3B);
        return;
    }
    CCLayerLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pCCColor3B, pCCBReader);
}

void CCLayerGradientLoader::onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName, unsigned char pByte,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "startOpacity"))
    {
        static_cast<CCLayerGradient*>(pNode)->setStartOpacity(pByte);
        return;
    }
    if (named(pPropertyName, "endOpacity"))
    {
        static_cast<CCLayerGradient*>(pNode)->setEndOpacity(pByte);
        return;
    }
    CCLayerLoader::onHandlePropTypeByte(pNode, pParent, pPropertyName, pByte, pCCBReader);
}

void CCLayerGradientLoader::onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccBlendFunc pCCBlendFunc,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "blendFunc"))
    {
        static_cast<CCLayerGradient*>(pNode)->setBlendFunc(pCCBlendFunc);
        return;
    }
    CCLayerLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pCCBlendFunc, pCCBReader);
}

void CCLayerGradientLoader::onHandlePropTypePoint(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCPoint pPoint,
    CCBReader* pCCBReader)
{
    // Only vector is claimed here; anchorPoint, also a point record, falls through to
    // CCNodeLoader, which sets it on the node.
    if (named(pPropertyName, "vector"))
    {
        static_cast<CCLayerGradient*>(pNode)->setVector(pPoint);
        return;
    }
    CCLayerLoader::onHandlePropTypePoint(pNode, pParent, pPropertyName, pPoint, pCCBReader);
}

NS_CC_EXT_END
