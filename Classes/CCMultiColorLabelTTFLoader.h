#ifndef TALVOK_CCMULTICOLORLABELTTFLOADER_H
#define TALVOK_CCMULTICOLORLABELTTFLOADER_H

// Loads "CCMultiColorLabelTTF" records of layouts: a system-font label record whose text may
// carry colour markup. Each colour segment a text makes is a TTF label made: a node against the
// read's node budget and a TTF label's made-price against its cost, taken before the segments
// are made, at every setting of the text.

#include "CCBReader/CCLabelTTFLoader.h"

class CCMultiColorLabelTTFLoader : public lantern::extension::CCLabelTTFLoader
{
public:
    CCB_STATIC_NEW_AUTORELEASE_OBJECT_METHOD(CCMultiColorLabelTTFLoader)

protected:
    // Its segments take the font and size the label has when the text is set.
    bool holdsTextUntilRead() const override { return false; }
    lantern::CCNode* createCCNode(lantern::CCNode* parent, lantern::extension::CCBReader* reader) override;
    void onHandlePropTypeText(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
                              const char* pText, lantern::extension::CCBReader* pCCBReader) override;
    // The segments' text, without the markup.
    lantern::CCLabelTTF::TextCount textCountOf(const char* text) override;
};

#endif
