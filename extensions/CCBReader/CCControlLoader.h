/*
 * Declares the base of control loaders: createCCNode stays pure, so each control's loader makes
 * its own node, while the check and block handlers cast the node to CCControl, so only nodes that
 * derive from CCControl may reach them.
 */
#ifndef LANTERN_EXT_CCCONTROLLOADER_H
#define LANTERN_EXT_CCCONTROLLOADER_H

// The base of control loaders: enabled and selected flags, and the control's callback.

#include "CCNodeLoader.h"

NS_CC_EXT_BEGIN

class CC_DLL CCControlLoader : public CCNodeLoader
{
protected:
    lantern::CCNode* createCCNode(lantern::CCNode* pParent, CCBReader* pCCBReader) override = 0;
    void onHandlePropTypeCheck(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        bool pCheck, CCBReader* pCCBReader) override;
    void onHandlePropTypeBlockCCControl(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        BlockCCControlData* pBlockCCControlData, CCBReader* pCCBReader) override;
};

NS_CC_EXT_END

#endif
