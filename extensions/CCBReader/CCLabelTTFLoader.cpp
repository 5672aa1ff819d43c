#include "CCLabelTTFLoader.h"

#include "CCBHeldWhileRead.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCCommon.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

namespace {

// The properties that render the text, each a bit of what a record has written so far.
enum : unsigned
{
    kTextProperty,
    kFontNameProperty,
    kFontSizeProperty,
    kHorizontalAlignmentProperty,
    kVerticalAlignmentProperty,
    kDimensionsProperty,
};

// The text the label shows now, which a change of its font, size, box or alignment renders again.
const char* shownText(CCNode* pNode)
{
    return static_cast<CCLabelTTF*>(pNode)->getString();
}

// A change of the label's text, font, size, box or alignment renders the text: one past what
// the read has left fails it before the render.
template <typename Change>
void render(CCNode* pNode, CCBReader* pCCBReader, const CCLabelTTF::TextCount& text, Change change)
{
    if (pCCBReader->hasCostLeftForText(text.characters, text.wide))
    {
        change(static_cast<CCLabelTTF*>(pNode));
    }
}

void setHorizontalAlignment(CCLabelTTF* label, int alignment)
{
    if (alignment < kCCTextAlignmentLeft || alignment > kCCTextAlignmentRight)
    {
        CCLog("CCLabelTTFLoader: refused horizontal alignment %d", alignment);
        return;
    }
    label->setHorizontalAlignment(static_cast<CCTextAlignment>(alignment));
}

void setVerticalAlignment(CCLabelTTF* label, int alignment)
{
    if (alignment < kCCVerticalTextAlignmentTop || alignment > kCCVerticalTextAlignmentBottom)
    {
        CCLog("CCLabelTTFLoader: refused vertical alignment %d", alignment);
        return;
    }
    label->setVerticalAlignment(static_cast<CCVerticalTextAlignment>(alignment));
}

}

CCNode* CCLabelTTFLoader::createCCNode(CCNode*, CCBReader*)
{
    return CCLabelTTF::create();
}

void CCLabelTTFLoader::parseProperties(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader)
{
    if (!holdsTextUntilRead())
    {
        CCNodeLoader::parseProperties(pNode, pParent, pCCBReader);
        return;
    }
    HeldText held;
    {
        CCBHeldWhileRead<HeldText> holding(m_pHeldText, &held);
        CCNodeLoader::parseProperties(pNode, pParent, pCCBReader);
    }
    if (!held.holding || !held.read || pCCBReader->hasFailed())
    {
        return;
    }
    renderText(pNode, pCCBReader, held.text.c_str());
    pCCBReader->takeRenderBudget(pNode);
}

void CCLabelTTFLoader::renderText(CCNode* pNode, CCBReader* pCCBReader, const char* text)
{
    render(pNode, pCCBReader, textCountOf(text), [&](CCLabelTTF* label) { label->setString(text); });
}

bool CCLabelTTFLoader::textHeldAt(CCNode* pNode, CCBReader* pCCBReader, unsigned property)
{
    if (!m_pHeldText || !m_pHeldText->holding)
    {
        return false;
    }
    const unsigned bit = 1u << property;
    if (!(m_pHeldText->propertiesSeen & bit))
    {
        m_pHeldText->propertiesSeen |= bit;
        return true;
    }
    m_pHeldText->holding = false;
    if (m_pHeldText->read)
    {
        renderText(pNode, pCCBReader, m_pHeldText->text.c_str());
    }
    return false;
}

CCLabelTTF::TextCount CCLabelTTFLoader::textCountOf(const char* text)
{
    return CCLabelTTF::countOf(text);
}

void CCLabelTTFLoader::onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccColor3B pCCColor3B,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "color"))
    {
        static_cast<CCLabelTTF*>(pNode)->setColor(pCCColor3B);
        return;
    }
    CCNodeLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pCCColor3B, pCCBReader);
}

void CCLabelTTFLoader::onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName, unsigned char pByte,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "opacity"))
    {
        static_cast<CCLabelTTF*>(pNode)->setOpacity(pByte);
        return;
    }
    CCNodeLoader::onHandlePropTypeByte(pNode, pParent, pPropertyName, pByte, pCCBReader);
}

void CCLabelTTFLoader::onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccBlendFunc pCCBlendFunc,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "blendFunc"))
    {
        static_cast<CCLabelTTF*>(pNode)->setBlendFunc(pCCBlendFunc);
        return;
    }
    CCNodeLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pCCBlendFunc, pCCBReader);
}

void CCLabelTTFLoader::onHandlePropTypeFontTTF(CCNode* pNode, CCNode* pParent, const char* pPropertyName, const char* pFontTTF,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "fontName"))
    {
        textHeldAt(pNode, pCCBReader, kFontNameProperty);
        render(pNode, pCCBReader, textCountOf(shownText(pNode)),
               [&](CCLabelTTF* label) { label->setFontName(pFontTTF); });
        return;
    }
    CCNodeLoader::onHandlePropTypeFontTTF(pNode, pParent, pPropertyName, pFontTTF, pCCBReader);
}

void CCLabelTTFLoader::onHandlePropTypeText(CCNode* pNode, CCNode* pParent, const char* pPropertyName, const char* pText,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "string") && textHeldAt(pNode, pCCBReader, kTextProperty))
    {
        m_pHeldText->read = true;
        m_pHeldText->text = pText ? pText : "";
        return;
    }
    if (named(pPropertyName, "string"))
    {
        render(pNode, pCCBReader, textCountOf(pText), [&](CCLabelTTF* label) { label->setString(pText); });
        return;
    }
    CCNodeLoader::onHandlePropTypeText(pNode, pParent, pPropertyName, pText, pCCBReader);
}

void CCLabelTTFLoader::onHandlePropTypeFloatScale(CCNode* pNode, CCNode* pParent, const char* pPropertyName, float pFloatScale,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "fontSize"))
    {
        textHeldAt(pNode, pCCBReader, kFontSizeProperty);
        render(pNode, pCCBReader, textCountOf(shownText(pNode)),
               [&](CCLabelTTF* label) { label->setFontSize(pFloatScale); });
        return;
    }
    CCNodeLoader::onHandlePropTypeFloatScale(pNode, pParent, pPropertyName, pFloatScale, pCCBReader);
}

void CCLabelTTFLoader::onHandlePropTypeIntegerLabeled(CCNode* pNode, CCNode* pParent, const char* pPropertyName, int pIntegerLabeled,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "horizontalAlignment"))
    {
        textHeldAt(pNode, pCCBReader, kHorizontalAlignmentProperty);
        render(pNode, pCCBReader, textCountOf(shownText(pNode)),
               [&](CCLabelTTF* label) { setHorizontalAlignment(label, pIntegerLabeled); });
        return;
    }
    if (named(pPropertyName, "verticalAlignment"))
    {
        textHeldAt(pNode, pCCBReader, kVerticalAlignmentProperty);
        render(pNode, pCCBReader, textCountOf(shownText(pNode)),
               [&](CCLabelTTF* label) { setVerticalAlignment(label, pIntegerLabeled); });
        return;
    }
    CCNodeLoader::onHandlePropTypeIntegerLabeled(pNode, pParent, pPropertyName, pIntegerLabeled, pCCBReader);
}

void CCLabelTTFLoader::onHandlePropTypeSize(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCSize pSize,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "dimensions"))
    {
        textHeldAt(pNode, pCCBReader, kDimensionsProperty);
        render(pNode, pCCBReader, textCountOf(shownText(pNode)),
               [&](CCLabelTTF* label) { label->setDimensions(pSize); });
        return;
    }
    CCNodeLoader::onHandlePropTypeSize(pNode, pParent, pPropertyName, pSize, pCCBReader);
}

NS_CC_EXT_END
