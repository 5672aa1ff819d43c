/*
 * Loads CCLabelTTF records while holding the text back: the text property is stored in HeldText
 * rather than set, the font, size, alignments and box restyle the label as they arrive, and
 * parseProperties renders the held text once the record ends. Each render is first priced against
 * the reader's budget through render() and is refused with no change when it is over. A render
 * gives the label a new size and blending and may apply a box, so the values of these read after
 * the text are kept as waiting, and endHold sets them again after the final render. A property
 * seen twice ends the hold early, unless a subclass's holdsTextToRecordEnd returns true.
 */
#include "CCLabelTTFLoader.h"

#include <cstring>

#include "CCBHeldWhileRead.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCCommon.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

namespace {

// The properties that render the text, each a bit of what a record has written so far.
enum : unsigned
{
    // Each value is a bit index into HeldText::propertiesSeen, so the list must stay shorter than
    // the bit width of unsigned.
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
// the read has left fails it before the render. Gives what the change gives (whether it
// changed the label), or false when refused.
template <typename Change>
bool render(CCNode* pNode, CCBReader* pCCBReader, const CCLabelTTF::TextCount& text, Change change)
{
    // The count is taken from the text that the change renders, and the reader decides from its
    // character count and its wide flag.
    if (pCCBReader->hasCostLeftForText(text.characters, text.wide))
    {
        return change(static_cast<CCLabelTTF*>(pNode));
    }
    return false;
}

// Each setter below tells whether it changed the label: an unchanged value renders nothing.

bool setHorizontalAlignment(CCLabelTTF* label, int alignment)
{
    // Out-of-range values are logged and dropped before the cast, so the label never gets an
    // alignment the enum does not name. A refusal reports no change, so nothing waiting is reset.
    if (alignment < kCCTextAlignmentLeft || alignment > kCCTextAlignmentRight)
    {
        CCLog("CCLabelTTFLoader: refused horizontal alignment %d", alignment);
        return false;
    }
    // The comparison is made before the setter, because afterwards both values would match.
    const bool changes = alignment != label->getHorizontalAlignment();
    label->setHorizontalAlignment(static_cast<CCTextAlignment>(alignment));
    return changes;
}

bool setVerticalAlignment(CCLabelTTF* label, int alignment)
{
    if (alignment < kCCVerticalTextAlignmentTop || alignment > kCCVerticalTextAlignmentBottom)
    {
        CCLog("CCLabelTTFLoader: refused vertical alignment %d", alignment);
        return false;
    }
    const bool changes = alignment != label->getVerticalAlignment();
    label->setVerticalAlignment(static_cast<CCVerticalTextAlignment>(alignment));
    return changes;
}

bool setFontName(CCLabelTTF* label, const char* name)
{
    // A null name compares as empty, but it is passed on to the setter as null.
    const bool changes = std::strcmp(label->getFontName(), name ? name : "") != 0;
    label->setFontName(name);
    return changes;
}

// A NaN is never the size it was.
bool setFontSize(CCLabelTTF* label, float size)
{
    const bool changes = !(size == label->getFontSize());
    label->setFontSize(size);
    return changes;
}

bool setDimensions(CCLabelTTF* label, const CCSize& box)
{
    const CCSize was = label->getDimensions();
    // Both sides must match exactly: a box of 100x0 against 100x50 counts as a change.
    const bool changes = !(box.width == was.width && box.height == was.height);
    label->setDimensions(box);
    return changes;
}

}

CCNode* CCLabelTTFLoader::createCCNode(CCNode*, CCBReader*)
{
    return CCLabelTTF::create();
}

void CCLabelTTFLoader::parseProperties(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader)
{
    // The inner scope limits the guard to the base parse, which ends before the held text is
    // rendered below.
    HeldText held;
    {
        CCBHeldWhileRead<HeldText> holding(m_pHeldText, &held);
        CCNodeLoader::parseProperties(pNode, pParent, pCCBReader);
    }
    // Nothing renders when the hold already ended early (its text rendered then), when no text was
    // read, or when the read has failed. In those cases the render budget is not taken either.
    if (!held.holding || !held.read || pCCBReader->hasFailed())
    {
        return;
    }
    endHold(held, pNode, pCCBReader);
    pCCBReader->takeRenderBudget(pNode);
}

void CCLabelTTFLoader::endHold(HeldText& held, CCNode* pNode, CCBReader* pCCBReader)
{
    // Cleared first, so that later properties of the record take the direct paths in textHeldAt
    // and heldTextShown.
    held.holding = false;
    if (!held.read)
    {
        return;
    }
    // The text renders before the box, and the box before the content size and blending, as the
    // record's order had them: each later render resets what came after it.
    renderText(pNode, pCCBReader, held.text.c_str());
    if (held.boxWaits)
    {
        // The box is priced on the text now shown, which is the held text unless its render was
        // refused.
        render(pNode, pCCBReader, textCountOf(shownText(pNode)),
               [&](CCLabelTTF* label) { return setDimensions(label, held.box); });
    }
    CCLabelTTF* label = static_cast<CCLabelTTF*>(pNode);
    if (held.sizeWaits)
    {
        // Set again because the render above replaced the content size that was read after the
        // text.
        label->setContentSize(held.size);
    }
    if (held.blendWaits)
    {
        label->setBlendFunc(held.blend);
    }
}

CCLabelTTFLoader::HeldText* CCLabelTTFLoader::heldTextShown()
{
    // An empty text renders nothing, set or restyled.
    return m_pHeldText && m_pHeldText->holding && m_pHeldText->read && !m_pHeldText->text.empty() ? m_pHeldText
                                                                                                   : nullptr;
}

template <typename Change>
void CCLabelTTFLoader::restyle(CCNode* pNode, CCBReader* pCCBReader, unsigned property, Change change)
{
    // Noting the property may end the hold and render the held text first, so the restyle below
    // then renders the label with its real text.
    textHeldAt(pNode, pCCBReader, property);
    const bool changed = render(pNode, pCCBReader, textCountOf(shownText(pNode)), change);
    // In the record's order, a restyle that changed the label would have rendered the held text
    // again and replaced the content size and blending read before it, so those no longer wait. An
    // unchanged value renders nothing, and they keep waiting.
    if (HeldText* held = changed ? heldTextShown() : nullptr)
    {
        held->sizeWaits = false;
        held->blendWaits = false;
    }
}

bool CCLabelTTFLoader::boxWaitsForHeldText(CCNode* pNode, const CCSize& box)
{
    // Only subclasses that hold the text to the record's end defer the box. Otherwise the box
    // restyles the label as it comes.
    HeldText* held = holdsTextToRecordEnd() ? heldTextShown() : nullptr;
    if (!held)
    {
        return false;
    }
    // Set in the record's order, a new box would render the text again: what waits for the
    // render is replaced.
    const CCSize was = held->boxWaits ? held->box : static_cast<CCLabelTTF*>(pNode)->getDimensions();
    if (!(box.width == was.width && box.height == was.height))
    {
        held->sizeWaits = false;
        held->blendWaits = false;
    }
    // Only the last box waits, because each later one overwrites it.
    held->boxWaits = true;
    held->box = box;
    return true;
}

void CCLabelTTFLoader::renderText(CCNode* pNode, CCBReader* pCCBReader, const char* text)
{
    // When takeTextMadeBudget fails the read, the text is left unset.
    if (!takeTextMadeBudget(text, pCCBReader))
    {
        return;
    }
    render(pNode, pCCBReader, textCountOf(text), [&](CCLabelTTF* label) {
        label->setString(text);
        return true;
    });
}

bool CCLabelTTFLoader::textHeldAt(CCNode* pNode, CCBReader* pCCBReader, unsigned property)
{
    if (!m_pHeldText || !m_pHeldText->holding)
    {
        return false;
    }
    // For example, kFontSizeProperty is index 2, so its bit is 1u << 2 = 4.
    const unsigned bit = 1u << property;
    // The first sighting of a property keeps the hold. Any sighting also keeps it when the
    // subclass holds the text to the record's end.
    if (!(m_pHeldText->propertiesSeen & bit) || holdsTextToRecordEnd())
    {
        m_pHeldText->propertiesSeen |= bit;
        return true;
    }
    // A repeated property ends the hold: the held text renders now, and this property then applies
    // directly.
    endHold(*m_pHeldText, pNode, pCCBReader);
    return false;
}

void CCLabelTTFLoader::replaceHeldText(CCNode* pNode, CCBReader* pCCBReader, const char* text)
{
    HeldText& held = *m_pHeldText;
    // A box waiting for the old text is applied now, priced on the text shown, because in the
    // record's order it came before this new text.
    if (held.boxWaits)
    {
        held.boxWaits = false;
        render(pNode, pCCBReader, textCountOf(shownText(pNode)),
               [&](CCLabelTTF* label) { return setDimensions(label, held.box); });
    }
    // The new text's render replaces the size and blending set after the one before.
    held.sizeWaits = false;
    held.blendWaits = false;
    // An empty text still marks the hold as read, but heldTextShown treats it as nothing shown.
    held.read = true;
    held.text = text ? text : "";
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
        // The blending is set now. When a non-empty text is held, it is also kept so that endHold
        // sets it again after the render that would replace it.
        if (HeldText* held = heldTextShown())
        {
            held->blendWaits = true;
            held->blend = pCCBlendFunc;
        }
        return;
    }
    CCNodeLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pCCBlendFunc, pCCBReader);
}

void CCLabelTTFLoader::onHandlePropTypeFontTTF(CCNode* pNode, CCNode* pParent, const char* pPropertyName, const char* pFontTTF,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "fontName"))
    {
        restyle(pNode, pCCBReader, kFontNameProperty, [&](CCLabelTTF* label) { return setFontName(label, pFontTTF); });
        return;
    }
    CCNodeLoader::onHandlePropTypeFontTTF(pNode, pParent, pPropertyName, pFontTTF, pCCBReader);
}

void CCLabelTTFLoader::onHandlePropTypeText(CCNode* pNode, CCNode* pParent, const char* pPropertyName, const char* pText,
    CCBReader* pCCBReader)
{
    // While the hold continues, the text only replaces the held one. When textHeldAt ends the hold
    // because a second text arrived, or no hold exists, the branch below renders the text
    // directly.
    if (named(pPropertyName, "string") && textHeldAt(pNode, pCCBReader, kTextProperty))
    {
        replaceHeldText(pNode, pCCBReader, pText);
        return;
    }
    if (named(pPropertyName, "string"))
    {
        renderText(pNode, pCCBReader, pText);
        return;
    }
    CCNodeLoader::onHandlePropTypeText(pNode, pParent, pPropertyName, pText, pCCBReader);
}

void CCLabelTTFLoader::onHandlePropTypeFloatScale(CCNode* pNode, CCNode* pParent, const char* pPropertyName, float pFloatScale,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "fontSize"))
    {
        restyle(pNode, pCCBReader, kFontSizeProperty, [&](CCLabelTTF* label) { return setFontSize(label, pFloatScale); });
        return;
    }
    CCNodeLoader::onHandlePropTypeFloatScale(pNode, pParent, pPropertyName, pFloatScale, pCCBReader);
}

void CCLabelTTFLoader::onHandlePropTypeIntegerLabeled(CCNode* pNode, CCNode* pParent, const char* pPropertyName, int pIntegerLabeled,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "horizontalAlignment"))
    {
        restyle(pNode, pCCBReader, kHorizontalAlignmentProperty,
                [&](CCLabelTTF* label) { return setHorizontalAlignment(label, pIntegerLabeled); });
        return;
    }
    if (named(pPropertyName, "verticalAlignment"))
    {
        restyle(pNode, pCCBReader, kVerticalAlignmentProperty,
                [&](CCLabelTTF* label) { return setVerticalAlignment(label, pIntegerLabeled); });
        return;
    }
    CCNodeLoader::onHandlePropTypeIntegerLabeled(pNode, pParent, pPropertyName, pIntegerLabeled, pCCBReader);
}

void CCLabelTTFLoader::onHandlePropTypeSize(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCSize pSize,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "dimensions"))
    {
        // A deferred box returns before restyle, so it does not mark kDimensionsProperty as seen.
        if (boxWaitsForHeldText(pNode, pSize))
        {
            return;
        }
        restyle(pNode, pCCBReader, kDimensionsProperty, [&](CCLabelTTF* label) { return setDimensions(label, pSize); });
        return;
    }
    // After the base handler applies the property, a content size is also kept so that it can be
    // set again once the held text renders.
    CCNodeLoader::onHandlePropTypeSize(pNode, pParent, pPropertyName, pSize, pCCBReader);
    HeldText* held = heldTextShown();
    if (held && named(pPropertyName, "contentSize"))
    {
        held->sizeWaits = true;
        held->size = pSize;
    }
}

NS_CC_EXT_END
