#include "CCControlButtonLoader.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "CCBHeldWhileRead.h"
#include "CCScale9SpriteLoader.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "cocoa/CCString.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSpriteFrame.h"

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

// Setting a state's title, font or font size renders that state's title again (title, when
// given, is the new one): one past what the read has left fails it before the render.
bool canRenderTitle(CCControlButton* button, CCControlState state, CCBReader* pCCBReader, const char* title = nullptr)
{
    CCString* current = title ? nullptr : button->getTitleForState(state);
    const char* text = title ? title : current ? current->getCString() : "";
    const CCLabelTTF::TextCount count = CCLabelTTF::countOf(text);
    return pCCBReader->hasCostLeftForText(count.characters, count.wide);
}

// Whether the button shows the state's title label now (its own or the normal state's).
bool showsLabelOf(CCControlButton* button, CCControlState state)
{
    CCNode* label = button->getTitleLabelForState(state);
    return label && label == button->getTitleLabel();
}

// The title of the state among those read, in read order (the normal state's when the state
// has none, as the button gives it); null for none.
const std::string* lastTitleOf(const std::vector<std::pair<CCControlState, std::string>>& titles, CCControlState state)
{
    for (const CCControlState wanted : {state, static_cast<CCControlState>(CCControlStateNormal)})
    {
        for (auto title = titles.rbegin(); title != titles.rend(); ++title)
        {
            if (title->first == wanted)
            {
                return &title->second;
            }
        }
    }
    return nullptr;
}

// Lays the button out as the last record that laid it out did: a label that layout switched
// in kept the anchor it came with, which only the next layout replaces by the button's.
void layOutAgain(CCControlButton* button)
{
    CCNode* label = button->getTitleLabel();
    if (!label)
    {
        button->needsLayout();
        return;
    }
    const CCPoint kept = label->getAnchorPoint();
    const CCPoint anchor = button->getLabelAnchorPoint();
    button->setLabelAnchorPoint(kept);
    button->needsLayout();
    button->setLabelAnchorPoint(anchor);
    label->setAnchorPoint(kept);
}

}

CCControlButtonLoader::Held::~Held()
{
    for (CCObject* object : kept)
    {
        object->release();
    }
}

CCNode* CCControlButtonLoader::createCCNode(CCNode*, CCBReader*)
{
    return CCControlButton::create();
}

void CCControlButtonLoader::parseProperties(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader)
{
    Held held;
    held.reader = pCCBReader;
    {
        CCBHeldWhileRead<Held> holding(m_pHeld, &held);
        CCControlLoader::parseProperties(pNode, pParent, pCCBReader);
    }
    if (!held.holding || pCCBReader->hasFailed())
    {
        return;
    }
    endHold(held, pNode, pCCBReader);
    pCCBReader->takeRenderBudget(pNode);
}

bool CCControlButtonLoader::apply(Effect effect, std::function<void()> set, CCObject* keep, Sets sets,
                                  const void* target)
{
    Held* held = holding();
    if (held && effect == Effect::kMeasured && held->laidOut)
    {
        if (keep)
        {
            keep->retain();
            held->kept.push_back(keep);
        }
        dropReplaced(*held, sets, target);
        held->waiting.push_back(Waiting{std::move(set), sets, target});
        return true;
    }
    if (held && effect == Effect::kLaysOut)
    {
        beforeLayout(*held);
    }
    set();
    return false;
}

void CCControlButtonLoader::endHoldBeforeLeaving(CCNode* pNode, CCBReader* pCCBReader, CCControlState state,
                                                 bool showsNormals, bool normalsReplaced)
{
    Held* held = holding();
    if (held && !held->titles.empty() && state != CCControlStateNormal && state == buttonOf(pNode)->getState() &&
        showsNormals && !normalsReplaced)
    {
        endHold(*held, pNode, pCCBReader);
    }
}

void CCControlButtonLoader::dropReplaced(Held& held, Sets sets, const void* target)
{
    if (sets == Sets::kOther)
    {
        return;
    }
    for (auto waiting = held.waiting.rbegin(); waiting != held.waiting.rend() && waiting->sets == sets; ++waiting)
    {
        if (waiting->target == target)
        {
            held.waiting.erase(std::next(waiting).base());
            return;
        }
    }
}

bool CCControlButtonLoader::applyWaiting(Held& held)
{
    std::vector<Waiting> waiting;
    waiting.swap(held.waiting);
    for (const Waiting& record : waiting)
    {
        if (held.reader->hasFailed())
        {
            return false;
        }
        record.set();
        if (!held.reader->takeRenderBudget(nullptr))
        {
            return false;
        }
    }
    return !held.reader->hasFailed();
}

void CCControlButtonLoader::beforeLayout(Held& held)
{
    applyWaiting(held);
    held.normalLabelWaits = false;
    held.normalBackgroundWaits = false;
    held.laidOut = true;
    held.titlesLaidOut = held.titles.size();
}

void CCControlButtonLoader::endHold(Held& held, CCNode* pNode, CCBReader* pCCBReader)
{
    held.holding = false;
    CCControlButton* button = buttonOf(pNode);
    // The labels were made after every held title: each gets the one it would have been made
    // with, before the layout gives the shown one the title of the state shown.
    for (const CCControlState state : held.labelsMade)
    {
        CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(button->getTitleLabelForState(state));
        const std::string* title = lastTitleOf(held.titles, state);
        if (!label || !title)
        {
            continue;
        }
        if (!canRenderTitle(button, state, pCCBReader, title->c_str()))
        {
            return;
        }
        label->setString(title->c_str());
        if (!pCCBReader->takeRenderBudget(nullptr))
        {
            return;
        }
    }
    // Into the table, without the layout setting a title of the shown state makes.
    CCDictionary* table = button->getTitleDispatchTable();
    auto setTitles = [&](size_t from, size_t to) {
        for (size_t i = from; i < to && table; ++i)
        {
            const auto& title = held.titles[i];
            // The shown state's title renders its label as the button is laid out.
            if (!canRenderTitle(button, title.first, pCCBReader, title.second.c_str()))
            {
                return false;
            }
            table->setObject(CCString::create(title.second), static_cast<int>(title.first));
        }
        return true;
    };
    if (!setTitles(0, held.titlesLaidOut))
    {
        return;
    }
    // Without a title to find, the last layout found what it would have.
    if (held.laidOut && held.titlesLaidOut > 0)
    {
        layOutAgain(button);
        if (!pCCBReader->takeRenderBudget(nullptr))
        {
            return;
        }
    }
    if (!setTitles(held.titlesLaidOut, held.titles.size()))
    {
        return;
    }
    applyWaiting(held);
}

void CCControlButtonLoader::onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
    bool pCheck, CCBReader* pCCBReader)
{
    if (named(pPropertyName, "zoomOnTouchDown"))
    {
        buttonOf(pNode)->setZoomOnTouchDown(pCheck);
        return;
    }
    const bool enabled = named(pPropertyName, "enabled");
    Held* held = holding();
    if (held && (enabled || named(pPropertyName, "selected")))
    {
        // The layouts made in the state left are what the button keeps of them: the held
        // titles are set before it changes.
        if (enabled && (held->laidOut || held->fontRead || !held->titles.empty()))
        {
            endHold(*held, pNode, pCCBReader);
        }
        else
        {
            beforeLayout(*held);
        }
    }
    CCControlLoader::onHandlePropTypeCheck(pNode, pParent, pPropertyName, pCheck, pCCBReader);
}

void CCControlButtonLoader::onHandlePropTypeString(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
    const char* pString, CCBReader* pCCBReader)
{
    const CCControlState state = stateNamed(pPropertyName, "title");
    if (!state)
    {
        CCControlLoader::onHandlePropTypeString(pNode, pParent, pPropertyName, pString, pCCBReader);
        return;
    }
    CCControlButton* button = buttonOf(pNode);
    if (Held* held = holding())
    {
        if (!held->fontRead)
        {
            held->titles.emplace_back(state, pString);
            // Set as read, the shown state's title would lay the button out.
            if (state == button->getState())
            {
                beforeLayout(*held);
            }
            return;
        }
        // A title after a font is no editor's order: the held ones are set, this one as read.
        endHold(*held, pNode, pCCBReader);
    }
    if (canRenderTitle(button, state, pCCBReader, pString))
    {
        button->setTitleForState(CCString::create(pString), state);
    }
}

void CCControlButtonLoader::onHandlePropTypeFontTTF(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
    const char* pFontTTF, CCBReader* pCCBReader)
{
    const CCControlState state = stateNamed(pPropertyName, "titleTTF");
    if (!state)
    {
        CCControlLoader::onHandlePropTypeFontTTF(pNode, pParent, pPropertyName, pFontTTF, pCCBReader);
        return;
    }
    CCControlButton* button = buttonOf(pNode);
    Held* held = holding();
    if (held)
    {
        held->fontRead = true;
    }
    // Another state's font makes that state a label of its own, which the button shows only
    // when it is the normal state's and the state shown has none.
    const Effect effect = state == button->getState() ? Effect::kLaysOut
                          : state == CCControlStateNormal && showsLabelOf(button, state) ? Effect::kMeasured
                                                                                         : Effect::kNone;
    endHoldBeforeLeaving(pNode, pCCBReader, state,
                         button->getTitleLabelForState(state) == button->getTitleLabelForState(CCControlStateNormal),
                         held && held->normalLabelWaits);
    const std::string font = pFontTTF;
    const bool waits = apply(
        effect,
        [button, state, font, held, pCCBReader] {
            if (!canRenderTitle(button, state, pCCBReader))
            {
                return;
            }
            button->setTitleTTFForState(font.c_str(), state);
            if (held && held->holding && !pCCBReader->hasFailed() &&
                std::find(held->labelsMade.begin(), held->labelsMade.end(), state) == held->labelsMade.end())
            {
                held->labelsMade.push_back(state);
            }
        },
        nullptr, Sets::kNormalFont);
    if (waits)
    {
        held->normalLabelWaits = true;
    }
}

void CCControlButtonLoader::onHandlePropTypeFloatScale(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
    float pFloatScale, CCBReader* pCCBReader)
{
    const CCControlState state = stateNamed(pPropertyName, "titleTTFSize");
    if (!state)
    {
        CCControlLoader::onHandlePropTypeFloatScale(pNode, pParent, pPropertyName, pFloatScale, pCCBReader);
        return;
    }
    CCControlButton* button = buttonOf(pNode);
    // The setter sizes the state's own label as it is now (a font of the state read while this
    // waits makes another), or else the normal state's as the fonts before this leave it.
    CCNode* own = state == CCControlStateNormal ? nullptr
                                                : dynamic_cast<CCNode*>(button->getTitleLabelDispatchTable()->objectForKey(
                                                      static_cast<int>(state)));
    const Effect effect = showsLabelOf(button, state) ? Effect::kMeasured : Effect::kNone;
    apply(
        effect,
        [button, state, own, pFloatScale, pCCBReader] {
            CCLabelTTF* label =
                dynamic_cast<CCLabelTTF*>(own ? own : button->getTitleLabelForState(CCControlStateNormal));
            if (label && canRenderTitle(button, state, pCCBReader))
            {
                label->setFontSize(pFloatScale);
            }
        },
        own, Sets::kTitleSize, own);
}

void CCControlButtonLoader::onHandlePropTypePoint(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
    CCPoint pPoint, CCBReader* pCCBReader)
{
    if (named(pPropertyName, "labelAnchorPoint"))
    {
        CCControlButton* button = buttonOf(pNode);
        apply(Effect::kMeasured, [button, pPoint] { button->setLabelAnchorPoint(pPoint); });
        return;
    }
    CCControlLoader::onHandlePropTypePoint(pNode, pParent, pPropertyName, pPoint, pCCBReader);
}

void CCControlButtonLoader::onHandlePropTypeSize(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
    CCSize pSize, CCBReader* pCCBReader)
{
    if (named(pPropertyName, "preferedSize"))
    {
        CCControlButton* button = buttonOf(pNode);
        apply(Effect::kLaysOut, [button, pSize] { button->setPreferredSize(pSize); });
        return;
    }
    // The content size replaces the one the last layout gave.
    const std::string name = pPropertyName;
    apply(named(pPropertyName, "contentSize") ? Effect::kMeasured : Effect::kNone,
          [this, pNode, pParent, name, pSize, pCCBReader] {
              CCControlLoader::onHandlePropTypeSize(pNode, pParent, name.c_str(), pSize, pCCBReader);
          });
}

void CCControlButtonLoader::onHandlePropTypeSpriteFrame(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
    CCSpriteFrame* pCCSpriteFrame, CCBReader* pCCBReader)
{
    const CCControlState state = stateNamed(pPropertyName, "backgroundSpriteFrame");
    if (!state)
    {
        CCControlLoader::onHandlePropTypeSpriteFrame(pNode, pParent, pPropertyName, pCCSpriteFrame, pCCBReader);
        return;
    }
    if (!pCCSpriteFrame)
    {
        return;
    }
    CCControlButton* button = buttonOf(pNode);
    Held* held = holding();
    const Effect effect = state == button->getState() ? Effect::kLaysOut : Effect::kMeasured;
    endHoldBeforeLeaving(pNode, pCCBReader, state,
                         button->getBackgroundSpriteForState(state) ==
                             button->getBackgroundSpriteForState(CCControlStateNormal),
                         held && held->normalBackgroundWaits);
    const bool waits = apply(effect,
          [button, state, pCCSpriteFrame, pCCBReader] {
              // Each frame makes a nine-slice sprite of its own.
              if (pCCBReader->takeSlicingBudget(1 + CCScale9SpriteLoader::kNodesPerFrame))
              {
                  button->setBackgroundSpriteFrameForState(pCCSpriteFrame, state);
              }
          },
          pCCSpriteFrame);
    if (waits && state == CCControlStateNormal)
    {
        held->normalBackgroundWaits = true;
    }
}

void CCControlButtonLoader::onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
    ccColor3B pCCColor3B, CCBReader* pCCBReader)
{
    const CCControlState state = stateNamed(pPropertyName, "titleColor");
    if (!state)
    {
        CCControlLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pCCColor3B, pCCBReader);
        return;
    }
    CCControlButton* button = buttonOf(pNode);
    const Effect effect = state == button->getState() ? Effect::kLaysOut : Effect::kMeasured;
    apply(effect,
          [button, state, pCCColor3B] { button->setTitleColorForState(pCCColor3B, state); });
}

NS_CC_EXT_END
