/*
 * Creates plain CCLayer nodes and handles the layer's boolean records. The touch and accelerometer
 * flags are set on the layer, the mouse and keyboard flags are consumed without effect, and every
 * other check name goes to CCNodeLoader.
 */
#include "CCLayerLoader.h"

#include "layers_scenes_transitions_nodes/CCLayer.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

CCNode* CCLayerLoader::createCCNode(CCNode*, CCBReader*)
{
    return CCLayer::create();
}

void CCLayerLoader::onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName, bool pCheck,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "isTouchEnabled"))
    {
        static_cast<CCLayer*>(pNode)->setTouchEnabled(pCheck);
        return;
    }
    if (named(pPropertyName, "isAccelerometerEnabled"))
    {
        static_cast<CCLayer*>(pNode)->setAccelerometerEnabled(pCheck);
        return;
    }
    if (named(pPropertyName, "isMouseEnabled"))
    {
        // Accepted and ignored: there is no mouse layer.
        return;
    }
    if (named(pPropertyName, "isKeyboardEnabled"))
    {
        // Accepted and ignored: there is no keyboard layer.
        return;
    }
    // There, visible and ignoreAnchorPointForPosition are set, and any other name is stored as a
    // custom value.
    CCNodeLoader::onHandlePropTypeCheck(pNode, pParent, pPropertyName, pCheck, pCCBReader);
}

NS_CC_EXT_END
