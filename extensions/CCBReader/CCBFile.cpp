/*
 * Makes the placeholder node autoreleased, or null when its init fails; its embedded node goes
 * through ccReplaceRetained and is released with it.
 */
#include "CCBFile.h"

NS_CC_EXT_BEGIN

CCBFile* CCBFile::create()
{
    CCBFile* placeholder = new CCBFile();
    if (!placeholder->init())
    {
        delete placeholder;
        return nullptr;
    }
    placeholder->autorelease();
    return placeholder;
}

void CCBFile::setCCBFileNode(lantern::CCNode* pNode)
{
    ccReplaceRetained(m_pCCBFileNode, pNode);
}

NS_CC_EXT_END
