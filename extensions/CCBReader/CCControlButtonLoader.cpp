#include "CCControlButtonLoader.h"

#include <cstring>

#include "CCBHeldWhileRead.h"
#include "CCScale9SpriteLoader.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "cocoa/CCString.h"
#include "label_nodes/CCLabelTTF.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

namespace {

// The control state a per-state property name selects, 0 when the name is not
// "<prefix>|1", "<prefix>|2" or "<prefix>|3". The third is the disabled state, 4.
CCControlState stateNamed(const char* pPropertyName, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    if (std::strncmp(pPropertyName, prefix, length) != 0 || pPropertyName[length] != '|' ||
        pPropertyName[length + 1] == '\0' || pPropertyName[length + 2] != '\0')
    {
        return 0;
    }
    static const struct
    {
        char digit;
        CCControlState state;
    } kStates[] = {{'1', CCControlStateNormal}, {'2', CCControlStateHighlighted}, {'3', CCControlStateDisabled}};
    for (const auto& entry : kStates)
    {
        if (pPropertyName[length + 1] == entry.digit)
        {
            return entry.state;
        }
    }
    return 0;
}

CCControlButton* buttonOf(CCNode* pNode)
{
    return static_cast<CCControlButton*>(pNode);
}

// A state's title, font or font size renders that state's title again (title, when given,
// is the new one): one past what the read has left fails it before the render.
bool canRenderTitle(CCNode* pNode, const char* pPropertyName, const char* prefix, CCBReader* pCCBReader,
                    const char* title = nullptr)
{
    const CCControlState state = stateNamed(pPropertyName, prefix);
    if (!state)
    {
        return true;
    }
    CCString* current = title ? nullptr : buttonOf(pNode)->getTitleForState(state);
    const char* text = title ? title : current ? current->getCString() : "";
    const CCLabelTTF::TextCount count = CCLabelTTF::countOf(text);
    return pCCBReader->hasCostLeftForText(count.characters, count.wide);
}

// Sets a per-state value when the name is one of prefix's three; false otherwise.
template <typename Value, typename Param>
bool setForStateNamed(CCNode* pNode, const char* pPropertyName, const char* prefix,
                      void (CCControlButton::*set)(Param, CCControlState), Value value)
{
    const CCControlState state = stateNamed(pPropertyName, prefix);
    if (!state)
    {
        return false;
    }
    (buttonOf(pNode)->*set)(value, state);
    return true;
}

}

CCNode* CCControlButtonLoader::createCCNode(CCNode*, CCBReader*)
{
    return CCControlButton::create();
}

void CCControlButtonLoader::parseProperties(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader)
{
    HeldTitles held;
    {
        CCBHeldWhileRead<HeldTitles> holding(m_pHeldTitles, &held);
        CCControlLoader::parseProperties(pNode, pParent, pCCBReader);
    }
    if (!held.holding || pCCBReader->hasFailed())
    {
        return;
    }
    setHeldTitles(held, pNode, pCCBReader);
    pCCBReader->takeRenderBudget(pNode);
}

void CCControlButtonLoader::setHeldTitles(HeldTitles& held, CCNode* pNode, CCBReader* pCCBReader)
{
    held.holding = false;
    CCControlButton* button = buttonOf(pNode);
    for (const auto& title : held.titles)
    {
        // The shown state's title renders its label now.
        const CCLabelTTF::TextCount count = CCLabelTTF::countOf(title.second.c_str());
        if (!pCCBReader->hasCostLeftForText(count.characters, count.wide))
        {
            return;
        }
        button->setTitleForState(CCString::create(title.second), title.first);
    }
    for (const CCControlState state : held.labelsMade)
    {
        CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(button->getTitleLabelForState(state));
        CCString* title = button->getTitleForState(state);
        if (!label || !title)
        {
            continue;
        }
        const CCLabelTTF::TextCount count = CCLabelTTF::countOf(title->getCString());
        if (!pCCBReader->hasCostLeftForText(count.characters, count.wide))
        {
            return;
        }
        label->setString(title->getCString());
    }
}

void CCControlButtonLoader::onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
    bool pCheck, CCBReader* pCCBReader)
{
    if (named(pPropertyName, "zoomOnTouchDown"))
    {
        buttonOf(pNode)->setZoomOnTouchDown(pCheck);
        return;
    }
    CCControlLoader::onHandlePropTypeCheck(pNode, pParent, pPropertyName, pCheck, pCCBReader);
}

void CCControlButtonLoader::onHandlePropTypeString(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
    const char* pString, CCBReader* pCCBReader)
{
    const CCControlState state = stateNamed(pPropertyName, "title");
    if (state && m_pHeldTitles && m_pHeldTitles->holding)
    {
        // A title after a font is no editor's order: the held ones are set, this one as read.
        if (m_pHeldTitles->labelsMade.empty())
        {
            m_pHeldTitles->titles.emplace_back(state, pString);
            return;
        }
        setHeldTitles(*m_pHeldTitles, pNode, pCCBReader);
    }
    if (!canRenderTitle(pNode, pPropertyName, "title", pCCBReader, pString) ||
        setForStateNamed(pNode, pPropertyName, "title", &CCControlButton::setTitleForState, CCString::create(pString)))
    {
        return;
    }
    CCControlLoader::onHandlePropTypeString(pNode, pParent, pPropertyName, pString, pCCBReader);
}

void CCControlButtonLoader::onHandlePropTypeFontTTF(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
    const char* pFontTTF, CCBReader* pCCBReader)
{
    if (!canRenderTitle(pNode, pPropertyName, "titleTTF", pCCBReader) ||
        setForStateNamed(pNode, pPropertyName, "titleTTF", &CCControlButton::setTitleTTFForState, pFontTTF))
    {
        const CCControlState state = stateNamed(pPropertyName, "titleTTF");
        if (state && m_pHeldTitles && m_pHeldTitles->holding && !pCCBReader->hasFailed())
        {
            m_pHeldTitles->labelsMade.push_back(state);
        }
        return;
    }
    CCControlLoader::onHandlePropTypeFontTTF(pNode, pParent, pPropertyName, pFontTTF, pCCBReader);
}

void CCControlButtonLoader::onHandlePropTypeFloatScale(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
    float pFloatScale, CCBReader* pCCBReader)
{
    if (!canRenderTitle(pNode, pPropertyName, "titleTTFSize", pCCBReader) ||
        setForStateNamed(pNode, pPropertyName, "titleTTFSize", &CCControlButton::setTitleTTFSizeForState, pFloatScale))
    {
        return;
    }
    CCControlLoader::onHandlePropTypeFloatScale(pNode, pParent, pPropertyName, pFloatScale, pCCBReader);
}

void CCControlButtonLoader::onHandlePropTypePoint(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
    CCPoint pPoint, CCBReader* pCCBReader)
{
    if (named(pPropertyName, "labelAnchorPoint"))
    {
        buttonOf(pNode)->setLabelAnchorPoint(pPoint);
        return;
    }
    CCControlLoader::onHandlePropTypePoint(pNode, pParent, pPropertyName, pPoint, pCCBReader);
}

void CCControlButtonLoader::onHandlePropTypeSize(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
    CCSize pSize, CCBReader* pCCBReader)
{
    if (named(pPropertyName, "preferedSize"))
    {
        buttonOf(pNode)->setPreferredSize(pSize);
        return;
    }
    CCControlLoader::onHandlePropTypeSize(pNode, pParent, pPropertyName, pSize, pCCBReader);
}

void CCControlButtonLoader::onHandlePropTypeSpriteFrame(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
    CCSpriteFrame* pCCSpriteFrame, CCBReader* pCCBReader)
{
    if (stateNamed(pPropertyName, "backgroundSpriteFrame"))
    {
        // Each frame makes a nine-slice sprite of its own.
        if (pCCSpriteFrame && pCCBReader->takeSlicingBudget(1 + CCScale9SpriteLoader::kNodesPerFrame))
        {
            setForStateNamed(pNode, pPropertyName, "backgroundSpriteFrame",
                             &CCControlButton::setBackgroundSpriteFrameForState, pCCSpriteFrame);
        }
        return;
    }
    CCControlLoader::onHandlePropTypeSpriteFrame(pNode, pParent, pPropertyName, pCCSpriteFrame, pCCBReader);
}

void CCControlButtonLoader::onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
    ccColor3B pCCColor3B, CCBReader* pCCBReader)
{
    if (setForStateNamed(pNode, pPropertyName, "titleColor", &CCControlButton::setTitleColorForState, pCCColor3B))
    {
        return;
    }
    CCControlLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pCCColor3B, pCCBReader);
}

NS_CC_EXT_END
