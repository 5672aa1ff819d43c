#ifndef LANTERN_EXT_CCLABELTTFLOADER_H
#define LANTERN_EXT_CCLABELTTFLOADER_H

// Loads CCLabelTTF records. An alignment outside the alignments the label knows is
// refused with a log line rather than stored in the alignment type.

#include <string>

#include "CCNodeLoader.h"
#include "label_nodes/CCLabelTTF.h"

NS_CC_EXT_BEGIN

class CC_DLL CCLabelTTFLoader : public CCNodeLoader
{
public:
    CCB_STATIC_NEW_AUTORELEASE_OBJECT_METHOD(CCLabelTTFLoader)

protected:
    // The editor writes the text before the font, size, box and alignments, and each of those
    // renders the whole text again: the text is held until all are read, then rendered once.
    // The label ends as its setters make it in the record's order (see HeldText).
    void parseProperties(lantern::CCNode* pNode, lantern::CCNode* pParent, CCBReader* pCCBReader) override;
    // Whether the text waits for the record's end however the records come: a label that lays
    // out parts of its text when it is set, each in the font and size of that moment and after
    // the width of the part before, ends as its last font, size and then text make it. A text
    // written again replaces the one held, and a box read after the text waits for its render,
    // keeping it out of those widths. Otherwise a record written again renders the text there.
    virtual bool holdsTextToRecordEnd() const { return false; }
    // Takes from the read's budget what showing the text makes besides its render; false,
    // the read failed.
    virtual bool takeTextMadeBudget(const char* text, CCBReader* pCCBReader) { return true; }
    lantern::CCNode* createCCNode(lantern::CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeColor3(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::ccColor3B pCCColor3B, CCBReader* pCCBReader) override;
    void onHandlePropTypeByte(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        unsigned char pByte, CCBReader* pCCBReader) override;
    void onHandlePropTypeBlendFunc(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader) override;
    void onHandlePropTypeFontTTF(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        const char* pFontTTF, CCBReader* pCCBReader) override;
    void onHandlePropTypeText(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        const char* pText, CCBReader* pCCBReader) override;
    void onHandlePropTypeFloatScale(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        float pFloatScale, CCBReader* pCCBReader) override;
    void onHandlePropTypeIntegerLabeled(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        int pIntegerLabeled, CCBReader* pCCBReader) override;
    void onHandlePropTypeSize(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::CCSize pSize, CCBReader* pCCBReader) override;
    // The characters a label of the loader's class lays out when it shows the text: all of them.
    virtual lantern::CCLabelTTF::TextCount textCountOf(const char* text);

private:
    // The text read for the label whose properties are being read, while it is held. Each
    // render gives the label its size and the blending of its new texture: a content size or
    // a blending read after the text, which no record rendering the text in the record's order
    // replaced, waits to be set again once the held text renders.
    struct HeldText
    {
        bool holding = true;
        bool read = false;
        std::string text;
        unsigned propertiesSeen = 0;
        bool sizeWaits = false;
        lantern::CCSize size;
        bool blendWaits = false;
        lantern::ccBlendFunc blend = {0, 0};
        bool boxWaits = false;
        lantern::CCSize box;
    };
    HeldText* m_pHeldText = nullptr;
    // Notes the property (one bit of HeldText::propertiesSeen) and tells whether the text is
    // still held. A property written again is no editor's order: unless the text is held to the
    // record's end, the held text renders then, and every later property renders as it is set,
    // as each did before.
    bool textHeldAt(lantern::CCNode* pNode, CCBReader* pCCBReader, unsigned property);
    // A text read while one is held: what waits for the held one's render is set as the
    // record's order sets it, the box before the new text, then the new text is held.
    void replaceHeldText(lantern::CCNode* pNode, CCBReader* pCCBReader, const char* text);
    // The hold, when the text it holds would show now had it been set as read (one was read,
    // and it is not empty): a record that renders the text now replaces what waits.
    HeldText* heldTextShown();
    // Whether the box waits for the held text (see holdsTextToRecordEnd).
    bool boxWaitsForHeldText(lantern::CCNode* pNode, const lantern::CCSize& box);
    // Renders the held text, then sets again what waits; nothing is held after.
    void endHold(HeldText& held, lantern::CCNode* pNode, CCBReader* pCCBReader);
    // A change of the font, size, box or alignment, which renders the text when it changes the
    // label (change tells whether it did).
    template <typename Change>
    void restyle(lantern::CCNode* pNode, CCBReader* pCCBReader, unsigned property, Change change);
    void renderText(lantern::CCNode* pNode, CCBReader* pCCBReader, const char* text);
};

NS_CC_EXT_END

#endif
