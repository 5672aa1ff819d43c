#ifndef TALVOK_CCSCROLLMENULOADER_H
#define TALVOK_CCSCROLLMENULOADER_H

// Loads "CCScrollMenu" records of layouts: a menu record whose menu lives in a scroll view.

#include "CCBReader/CCMenuLoader.h"

class CCScrollMenuLoader : public lantern::extension::CCMenuLoader
{
public:
    CCB_STATIC_NEW_AUTORELEASE_OBJECT_METHOD(CCScrollMenuLoader)

protected:
    lantern::CCNode* createCCNode(lantern::CCNode* parent, lantern::extension::CCBReader* reader) override;
};

#endif
