#ifndef LANTERN_EXT_CCCONTROLBUTTONLOADER_H
#define LANTERN_EXT_CCCONTROLBUTTONLOADER_H

// Loads CCControlButton records: per-state titles, fonts, colours and backgrounds, named
// "<property>|1" for the normal state, "|2" highlighted and "|3" disabled.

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
    // ends (each state's label made of no text), then each label renders its title once.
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
    // The titles read for the button whose properties are being read, in order, while they
    // are held, and the states whose labels were made meanwhile.
    struct HeldTitles
    {
        bool holding = true;
        std::vector<std::pair<CCControlState, std::string>> titles;
        std::vector<CCControlState> labelsMade;
    };
    HeldTitles* m_pHeldTitles = nullptr;
    // Sets the held titles, then gives each label made meanwhile the title its state shows,
    // as it would have had if made with the titles set; nothing is held after.
    void setHeldTitles(HeldTitles& held, lantern::CCNode* pNode, CCBReader* pCCBReader);
};

NS_CC_EXT_END

#endif
