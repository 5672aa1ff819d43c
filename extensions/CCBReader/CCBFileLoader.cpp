#include "CCBFileLoader.h"

#include "CCBFile.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

CCNode* CCBFileLoader::createCCNode(CCNode*, CCBReader*)
{
    return CCBFile::create();
}

void CCBFileLoader::onHandlePropTypeCCBFile(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCNode* pCCBFileNode,
    CCBReader* pCCBReader)
{
    // Extra properties of a placeholder reach the node it embeds, of any class.
    CCBFile* placeholder = dynamic_cast<CCBFile*>(pNode);
    if (placeholder && named(pPropertyName, "ccbFile"))
    {
        placeholder->setCCBFileNode(pCCBFileNode);
        return;
    }
    CCNodeLoader::onHandlePropTypeCCBFile(pNode, pParent, pPropertyName, pCCBFileNode, pCCBReader);
}

NS_CC_EXT_END
