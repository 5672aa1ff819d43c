#ifndef TALVOK_CCSOUNDMENUITEMIMAGELOADER_H
#define TALVOK_CCSOUNDMENUITEMIMAGELOADER_H

// Loads "CCSoundMenuItemImage" records of layouts: an image menu item record with the
// integer property "mSoundId", the button sound it plays.

#include "CCBReader/CCMenuItemImageLoader.h"

class CCSoundMenuItemImageLoader : public lantern::extension::CCMenuItemImageLoader
{
public:
    CCB_STATIC_NEW_AUTORELEASE_OBJECT_METHOD(CCSoundMenuItemImageLoader)

protected:
    lantern::CCNode* createCCNode(lantern::CCNode* parent, lantern::extension::CCBReader* reader) override;
    // "mSoundId" sets the sound of a sound item and is ignored on a node of another class;
    // other names are the node loader's.
    void onHandlePropTypeInteger(lantern::CCNode* node, lantern::CCNode* parent, const char* propertyName,
                                 int value, lantern::extension::CCBReader* reader) override;
};

#endif
