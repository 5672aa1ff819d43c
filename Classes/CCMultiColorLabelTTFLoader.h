#ifndef TALVOK_CCMULTICOLORLABELTTFLOADER_H
#define TALVOK_CCMULTICOLORLABELTTFLOADER_H

// Loads "CCMultiColorLabelTTF" records of layouts: a system-font label record whose text may
// carry colour markup.

#include "CCBReader/CCLabelTTFLoader.h"

class CCMultiColorLabelTTFLoader : public lantern::extension::CCLabelTTFLoader
{
public:
    CCB_STATIC_NEW_AUTORELEASE_OBJECT_METHOD(CCMultiColorLabelTTFLoader)

protected:
    lantern::CCNode* createCCNode(lantern::CCNode* parent, lantern::extension::CCBReader* reader) override;
};

#endif
