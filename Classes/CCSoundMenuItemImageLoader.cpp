/*
 * Layout loader that builds sound menu items for their records and sends the integer property
 * mSoundId to the item's sound id. Every other integer property goes to the image item loader
 * unchanged.
 */
#include "CCSoundMenuItemImageLoader.h"

#include "CCSoundMenuItemImage.h"

USING_NS_CC;
USING_NS_CC_EXT;

CCNode* CCSoundMenuItemImageLoader::createCCNode(CCNode*, CCBReader*)
{
    return CCSoundMenuItemImage::create();
}

void CCSoundMenuItemImageLoader::onHandlePropTypeInteger(CCNode* node, CCNode* parent, const char* propertyName,
                                                         int value, CCBReader* reader)
{
    if (!named(propertyName, "mSoundId"))
    {
        CCMenuItemImageLoader::onHandlePropTypeInteger(node, parent, propertyName, value, reader);
        return;
    }
    if (CCSoundMenuItemImage* item = dynamic_cast<CCSoundMenuItemImage*>(node))
    {
        item->setSoundId(value);
    }
}
