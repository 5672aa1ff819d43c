/*
 * Makes each placeholder as a CCBFile and stores its ccbFile property as the node it embeds; any
 * other sub-document property goes to the base loader's handling.
 */
#ifndef LANTERN_EXT_CCBFILELOADER_H
#define LANTERN_EXT_CCBFILELOADER_H

// Loads the placeholder of an embedded sub-document.

#include "CCNodeLoader.h"

NS_CC_EXT_BEGIN

class CC_DLL CCBFileLoader : public CCNodeLoader
{
public:
    CCB_STATIC_NEW_AUTORELEASE_OBJECT_METHOD(CCBFileLoader)

protected:
    lantern::CCNode* createCCNode(lantern::CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeCCBFile(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::CCNode* pCCBFileNode, CCBReader* pCCBReader) override;
};

NS_CC_EXT_END

#endif
