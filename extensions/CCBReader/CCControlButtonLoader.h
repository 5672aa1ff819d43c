#ifndef LANTERN_EXT_CCCONTROLBUTTONLOADER_H
#define LANTERN_EXT_CCCONTROLBUTTONLOADER_H

// Loads CCControlButton records: per-state titles, fonts, colours and backgrounds, named
// "<property>|1" for the normal state, "|2" highlighted and "|3" disabled.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CCControlLoader.h"
#include "GUI/CCControlExtension/CCControl.h"

NS_CC_EXT_BEGIN

class CC_DLL CCControlButtonLoader : public CCControlLoader
{
public:
    CCB_STATIC_NEW_AUTORELEASE_OBJECT_METHOD(CCControlButtonLoader)

protected:
    // The editor writes each state's title before its font and size, and each font makes a
    // label of the title that each size renders again: the titles are held until the record
    // ends (each state's label made of no text), then each label renders its title once. The
    // button ends as its setters make it in the record's order (see Held).
    void parseProperties(lantern::CCNode* pNode, lantern::CCNode* pParent, CCBReader* pCCBReader) override;
    lantern::CCNode* createCCNode(lantern::CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeCheck(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        bool pCheck, CCBReader* pCCBReader) override;
    void onHandlePropTypeString(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        const char* pString, CCBReader* pCCBReader) override;
    void onHandlePropTypeFontTTF(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        const char* pFontTTF, CCBReader* pCCBReader) override;
    void onHandlePropTypeFloatScale(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        float pFloatScale, CCBReader* pCCBReader) override;
    void onHandlePropTypePoint(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::CCPoint pPoint, CCBReader* pCCBReader) override;
    void onHandlePropTypeSize(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::CCSize pSize, CCBReader* pCCBReader) override;
    void onHandlePropTypeSpriteFrame(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::CCSpriteFrame* pCCSpriteFrame, CCBReader* pCCBReader) override;
    void onHandlePropTypeColor3(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::ccColor3B pCCColor3B, CCBReader* pCCBReader) override;

private:
    // What a record does to the button's layout, which measures the title label shown.
    enum class Effect
    {
        kNone,
        // Lays the button out again.
        kLaysOut,
        // Changes what the layout measures, or which label or background it shows, without
        // laying the button out again.
        kMeasured
    };
    // What is held for the button whose properties are being read. Its layouts meanwhile find
    // no titles: when the hold ends, the titles a layout would have found are set and the
    // button is laid out again, as the last record that laid it out did, and only then the
    // records that came after that one and changed what it measured (they wait for it, or
    // for a record that lays the button out again, whichever comes first). A change of state,
    // a title after a font, and the state shown leaving a label or background of the normal
    // state's it showed, which the button keeps as last laid out, end the hold first; the
    // rest of the record then reads as written.
    // What a waiting record sets: a later record setting the same, with nothing waiting
    // between that reads it, replaces it before it renders.
    enum class Sets
    {
        kOther,
        // A state's title size, on its own label or else the normal state's.
        kTitleSize,
        // The normal state's font, which makes it a new label.
        kNormalFont
    };
    struct Waiting
    {
        std::function<void()> set;
        Sets sets;
        // The label a size sets (null: the normal state's, as the records before leave it).
        const void* target;
    };
    struct Held
    {
        ~Held();
        // Each render made when the hold ends is charged to its read as it happens.
        CCBReader* reader = nullptr;
        bool holding = true;
        bool fontRead = false;
        // Whether a record laid the button out, a held title of the state shown included.
        bool laidOut = false;
        std::vector<std::pair<CCControlState, std::string>> titles;
        // The first titles, which the last layout would have found.
        size_t titlesLaidOut = 0;
        std::vector<CCControlState> labelsMade;
        std::vector<Waiting> waiting;
        // Objects the waiting records hold.
        std::vector<lantern::CCObject*> kept;
        // Whether a waiting record replaces the normal state's label, or its background.
        bool normalLabelWaits = false;
        bool normalBackgroundWaits = false;
    };
    Held* m_pHeld = nullptr;

    Held* holding() { return m_pHeld && m_pHeld->holding ? m_pHeld : nullptr; }
    // Applies the record now or, while titles are held, when its effect allows; true when it
    // waits.
    bool apply(Effect effect, std::function<void()> set, lantern::CCObject* keep = nullptr, Sets sets = Sets::kOther,
               const void* target = nullptr);
    // Drops the waiting record the one about to wait replaces: the last that sets the same,
    // past only records of its kind (which read nothing it sets).
    static void dropReplaced(Held& held, Sets sets, const void* target);
    // Before the state shown gets a label or background of its own in place of the normal
    // state's, which the button keeps as it was last laid out: the hold ends first, unless
    // nothing is held or a waiting record replaces the normal state's one first.
    void endHoldBeforeLeaving(lantern::CCNode* pNode, CCBReader* pCCBReader, CCControlState state,
                              bool showsNormals, bool normalsReplaced);
    // Applies the waiting records, in read order, each charged as it renders; false once the
    // read has failed.
    static bool applyWaiting(Held& held);
    // A record about to lay the button out: what waited for it comes first.
    static void beforeLayout(Held& held);
    // Sets the held titles and lays the button out again where the record's order did, gives
    // each label made meanwhile the title its state shows, as it would have had if made with
    // the titles set, then applies the records that waited; nothing is held after.
    void endHold(Held& held, lantern::CCNode* pNode, CCBReader* pCCBReader);
};

NS_CC_EXT_END

#endif
