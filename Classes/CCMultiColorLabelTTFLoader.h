#ifndef TALVOK_CCMULTICOLORLABELTTFLOADER_H
#define TALVOK_CCMULTICOLORLABELTTFLOADER_H

// Loads "CCMultiColorLabelTTF" records of layouts: a system-font label record whose text may
// carry colour markup. The text waits for the record's end, whatever the order of the records
// and however often one comes, so that its segments take the last font and size; a box read
// after the text is set once it has rendered, as a script sets it, the segments standing where
// the text alone puts them. Each colour segment a render makes is a TTF label made: a node
// against the read's node budget and a TTF label's made-price against its cost, taken before
// the segments are made.

#include "CCBReader/CCLabelTTFLoader.h"

class CCMultiColorLabelTTFLoader : public lantern::extension::CCLabelTTFLoader
{
public:
    CCB_STATIC_NEW_AUTORELEASE_OBJECT_METHOD(CCMultiColorLabelTTFLoader)

protected:
    // Each segment takes the label's font and size when it is made and stands after the width
    // of the one before, which a box would replace.
    bool holdsTextToRecordEnd() const override { return true; }
    bool takeTextMadeBudget(const char* text, lantern::extension::CCBReader* pCCBReader) override;
    lantern::CCNode* createCCNode(lantern::CCNode* parent, lantern::extension::CCBReader* reader) override;
    // The segments' text, without the markup.
    lantern::CCLabelTTF::TextCount textCountOf(const char* text) override;
};

#endif
