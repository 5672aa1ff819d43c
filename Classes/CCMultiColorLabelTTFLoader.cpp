#include "CCMultiColorLabelTTFLoader.h"

#include "CCBReader/CCBReader.h"
#include "CCMultiColorLabelTTF.h"

USING_NS_CC;
USING_NS_CC_EXT;

CCNode* CCMultiColorLabelTTFLoader::createCCNode(CCNode*, CCBReader*)
{
    return CCMultiColorLabelTTF::create();
}

bool CCMultiColorLabelTTFLoader::takeTextMadeBudget(const char* text, CCBReader* pCCBReader)
{
    // Each colour segment is a TTF label made anew at each render of the text.
    return pCCBReader->takeMadeLabelsBudget(CCMultiColorLabelTTF::segmentsIn(text));
}

CCLabelTTF::TextCount CCMultiColorLabelTTFLoader::textCountOf(const char* text)
{
    return CCMultiColorLabelTTF::textCountIn(text);
}
