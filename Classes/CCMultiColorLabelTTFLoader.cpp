#include "CCMultiColorLabelTTFLoader.h"

#include "CCMultiColorLabelTTF.h"

USING_NS_CC;
USING_NS_CC_EXT;

CCNode* CCMultiColorLabelTTFLoader::createCCNode(CCNode*, CCBReader*)
{
    return CCMultiColorLabelTTF::create();
}
