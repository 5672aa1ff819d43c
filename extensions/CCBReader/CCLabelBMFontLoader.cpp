/*
 * Sets a CCLabelBMFont's colour, opacity, blending, font file and text from a record, and passes
 * other names on to CCNodeLoader. The font file and the text both rebuild the label's glyphs, so
 * each first asks hasNodesForText whether the read can give the new glyph nodes. When it cannot,
 * the setter is skipped and the label keeps what it had.
 */
#include "CCLabelBMFontLoader.h"

#include "label_nodes/CCLabelBMFont.h"
#include "support/ccUTF8.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

namespace {

// A text makes at most a glyph a character, less those the label already has: one longer
// than the read's nodes left fails it before the glyphs are made.
bool hasNodesForText(CCLabelBMFont* label, const char* text, CCBReader* reader)
{
    // Counts UTF-8 characters, not bytes. A null text counts as empty and so needs no new nodes.
    const long characters = cc_utf8_strlen(text ? text : "", -1);
    const long reused = static_cast<long>(label->getChildrenCount());
    // A label with 5 glyph children given an 8-character text asks the reader for 3 more nodes. A
    // 4-character text asks for none, since 4 <= 5.
    return characters <= reused || reader->hasNodesLeftFor(static_cast<unsigned long long>(characters - reused));
}

}

CCNode* CCLabelBMFontLoader::createCCNode(CCNode*, CCBReader*)
{
    return CCLabelBMFont::create();
}

void CCLabelBMFontLoader::onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccColor3B pCCColor3B,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "color"))
    {
        static_cast<CCLabelBMFont*>(pNode)->setColor(pCCColor3B);
        return;
    }
    CCNodeLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pCCColor3B, pCCBReader);
}

void CCLabelBMFontLoader::onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName, unsigned char pByte,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "opacity"))
    {
        static_cast<CCLabelBMFont*>(pNode)->setOpacity(pByte);
        return;
    }
    CCNodeLoader::onHandlePropTypeByte(pNode, pParent, pPropertyName, pByte, pCCBReader);
}

void CCLabelBMFontLoader::onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccBlendFunc pCCBlendFunc,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "blendFunc"))
    {
        static_cast<CCLabelBMFont*>(pNode)->setBlendFunc(pCCBlendFunc);
        return;
    }
    CCNodeLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pCCBlendFunc, pCCBReader);
}

void CCLabelBMFontLoader::onHandlePropTypeFntFile(CCNode* pNode, CCNode* pParent, const char* pPropertyName, const char* pFntFile,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "fntFile"))
    {
        CCLabelBMFont* label = static_cast<CCLabelBMFont*>(pNode);
        // A new font file lays out the label's current text again, so the check is made on that
        // text, which adds no characters.
        if (hasNodesForText(label, label->getString(), pCCBReader))
        {
            label->setFntFile(pFntFile);
        }
        return;
    }
    CCNodeLoader::onHandlePropTypeFntFile(pNode, pParent, pPropertyName, pFntFile, pCCBReader);
}

void CCLabelBMFontLoader::onHandlePropTypeText(CCNode* pNode, CCNode* pParent, const char* pPropertyName, const char* pText,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "string"))
    {
        CCLabelBMFont* label = static_cast<CCLabelBMFont*>(pNode);
        if (hasNodesForText(label, pText, pCCBReader))
        {
            label->setString(pText);
        }
        return;
    }
    CCNodeLoader::onHandlePropTypeText(pNode, pParent, pPropertyName, pText, pCCBReader);
}

NS_CC_EXT_END
