/*
 * Applies the properties that all control loaders share: the enabled and selected check flags set
 * the control's state, and the ccControl block registers the record's target and handler for its
 * control events. Any other property name goes on to CCNodeLoader's handling.
 */
#include "CCControlLoader.h"

#include "GUI/CCControlExtension/CCControl.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

void CCControlLoader::onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName, bool pCheck,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "enabled"))
    {
        static_cast<CCControl*>(pNode)->setEnabled(pCheck);
        return;
    }
    if (named(pPropertyName, "selected"))
    {
        static_cast<CCControl*>(pNode)->setSelected(pCheck);
        return;
    }
    // Every name other than the two above, a misspelled one included, reaches the node loader
    // unchanged.
    CCNodeLoader::onHandlePropTypeCheck(pNode, pParent, pPropertyName, pCheck, pCCBReader);
}

void CCControlLoader::onHandlePropTypeBlockCCControl(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
    BlockCCControlData* pBlockCCControlData, CCBReader* pCCBReader)
{
    if (named(pPropertyName, "ccControl"))
    {
        static_cast<CCControl*>(pNode)->addTargetWithActionForControlEvents(
            pBlockCCControlData->mTarget, pBlockCCControlData->mSELCCControlHandler,
            static_cast<CCControlEvent>(pBlockCCControlData->mControlEvents));
        return;
    }
    CCNodeLoader::onHandlePropTypeBlockCCControl(pNode, pParent, pPropertyName, pBlockCCControlData, pCCBReader);
}

NS_CC_EXT_END
