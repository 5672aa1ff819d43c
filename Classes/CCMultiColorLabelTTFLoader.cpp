#include "CCMultiColorLabelTTFLoader.h"

#include "CCBReader/CCBReader.h"
#include "CCMultiColorLabelTTF.h"

USING_NS_CC;
USING_NS_CC_EXT;

CCNode* CCMultiColorLabelTTFLoader::createCCNode(CCNode*, CCBReader*)
{
    return CCMultiColorLabelTTF::create();
}

void CCMultiColorLabelTTFLoader::onHandlePropTypeText(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                      const char* pText, CCBReader* pCCBReader)
{
    // Each colour segment is a TTF label made anew at each setting of the text.
    if (named(pPropertyName, "string") && !pCCBReader->takeMadeLabelsBudget(CCMultiColorLabelTTF::segmentsIn(pText)))
    {
        return;
    }
    CCLabelTTFLoader::onHandlePropTypeText(pNode, pParent, pPropertyName, pText, pCCBReader);
}

CCLabelTTF::TextCount CCMultiColorLabelTTFLoader::textCountOf(const char* text)
{
    return CCMultiColorLabelTTF::textCountIn(text);
}
