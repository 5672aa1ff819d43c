/*
 * Implements a push button whose title text, title colour, title label node and nine-slice
 * background are each looked up per control state in a dictionary keyed by the state's int value,
 * falling back to the normal state's entry. The per-state setters store nodes hidden as children
 * of the button, and call needsLayout when the state they change is the current one. needsLayout
 * picks the current state's entries, sizes the background around the title or to a preferred size,
 * fits the button's content size to both and shows them centred. Touch handlers drive
 * highlighting, which lays the button out again and runs a short zoom. Nothing is laid out until
 * initWithLabelAndBackgroundSprite has built the four tables.
 */
#include "GUI/CCControlExtension/CCControlButton.h"

#include "GUI/CCControlExtension/CCColor3bObject.h"
#include "GUI/CCControlExtension/CCControlUtils.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "actions/CCScaleTo.h"
#include "cocoa/CCCallHold.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelProtocol.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSpriteFrame.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

namespace {

// The zoom lasts 0.05 s and scales to 1.1 while highlighted; titles that init and
// setTitleTTFForState create use size 12.
const float kZoomDuration = 0.05f;
const float kZoomScale = 1.1f;
const float kDefaultTitleSize = 12;

template <typename Init>
CCControlButton* createWith(Init init)
{
    // On a failed init the object is deleted outright and never autoreleased, so a caller gets
    // either an autoreleased button or null.
    CCControlButton* button = new CCControlButton();
    if (!init(button))
    {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

// The table comes with the reference from new, which the caller owns and must release.
CCDictionary* newTable()
{
    return new CCDictionary();
}

// A script may hand in a whole table, or add to one it was handed: an entry of another
// type counts as no entry.
template <typename T>
T* entryOf(CCDictionary* table, CCControlState state)
{
    // A null table gives null; the key is the state's int value.
    return table ? dynamic_cast<T*>(table->objectForKey(static_cast<int>(state))) : nullptr;
}

// The state's entry, else the normal state's.
template <typename T>
T* entryOrNormal(CCDictionary* table, CCControlState state)
{
    T* entry = entryOf<T>(table, state);
    // For example, a highlighted state with no entry of its own yields the normal state's entry;
    // the result is null only when neither exists.
    return entry ? entry : entryOf<T>(table, CCControlStateNormal);
}

template <typename T, typename Apply>
void forEachEntry(CCDictionary* table, Apply apply)
{
    CCDictElement* element = nullptr;
    // Entries not of type T are skipped silently.
    CCDICT_FOREACH(table, element)
    {
        if (T* entry = dynamic_cast<T*>(element->getObject()))
        {
            apply(entry);
        }
    }
}

// Removes the state's earlier node from the button and the table.
void dropStateNode(CCNode* owner, CCDictionary* table, CCControlState state)
{
    // Precondition: table is non-null, as every caller checks. The child is removed with cleanup,
    // and the key is removed even when its entry was not a node.
    if (CCNode* previous = entryOf<CCNode>(table, state))
    {
        owner->removeChild(previous, true);
    }
    table->removeObjectForKey(static_cast<int>(state));
}

CCRect boundsOrEmpty(CCNode* node)
{
    return node ? node->boundingBox() : CCRectZero;
}

}

// The other fields take their defaults from the header; the current title colour starts white.
CCControlButton::CCControlButton() : m_currentTitleColor(ccWHITE) {}

CCControlButton::~CCControlButton()
{
    // CC_SAFE_RELEASE skips null fields, so fields that were never set are left alone.
    CC_SAFE_RELEASE(m_currentTitle);
    CC_SAFE_RELEASE(m_titleLabel);
    CC_SAFE_RELEASE(m_backgroundSprite);
    CC_SAFE_RELEASE(m_titleDispatchTable);
    CC_SAFE_RELEASE(m_titleColorDispatchTable);
    CC_SAFE_RELEASE(m_titleLabelDispatchTable);
    CC_SAFE_RELEASE(m_backgroundSpriteDispatchTable);
}

CCControlButton* CCControlButton::create()
{
    return createWith([](CCControlButton* b) { return b->init(); });
}

CCControlButton* CCControlButton::create(CCNode* label, CCScale9Sprite* backgroundSprite)
{
    return createWith([&](CCControlButton* b) { return b->initWithLabelAndBackgroundSprite(label, backgroundSprite); });
}

CCControlButton* CCControlButton::create(std::string title, const char* fontName, float fontSize)
{
    return createWith([&](CCControlButton* b) { return b->initWithTitleAndFontNameAndFontSize(title, fontName, fontSize); });
}

CCControlButton* CCControlButton::create(CCScale9Sprite* sprite)
{
    return createWith([&](CCControlButton* b) { return b->initWithBackgroundSprite(sprite); });
}

bool CCControlButton::init()
{
    // The default button is an empty Helvetica label at size 12 over an empty nine-slice sprite.
    return initWithLabelAndBackgroundSprite(CCLabelTTF::create("", "Helvetica", kDefaultTitleSize),
                                            CCScale9Sprite::create());
}

bool CCControlButton::initWithTitleAndFontNameAndFontSize(std::string title, const char* fontName, float fontSize)
{
    return initWithLabelAndBackgroundSprite(CCLabelTTF::create(title.c_str(), fontName, fontSize),
                                            CCScale9Sprite::create());
}

bool CCControlButton::initWithBackgroundSprite(CCScale9Sprite* sprite)
{
    // Unlike the other initialisers, this one makes an Arial title at size 30.
    return initWithLabelAndBackgroundSprite(CCLabelTTF::create("", "Arial", 30), sprite);
}

bool CCControlButton::initWithLabelAndBackgroundSprite(CCNode* label, CCScale9Sprite* backgroundSprite)
{
    // Nulls are rejected before CCControl::init, so a failed call leaves the tables and fields as
    // they were.
    if (!label || !backgroundSprite || !CCControl::init())
    {
        return false;
    }
    // A script may have set either on the button before its init: the new tables and the
    // layout below let go of what the button held, which must outlive the call.
    const CCCallHold heldLabel(label);
    const CCCallHold heldSprite(backgroundSprite);
    // This is set first so that the setters below, which call needsLayout, already lay out; before
    // this line needsLayout does nothing.
    m_parentInited = true;
    // Each new table comes with the reference from new, and the release right after leaves only
    // the button's hold, which the destructor drops. Any table a script set earlier is replaced.
    ccReplaceRetained(m_titleDispatchTable, newTable());
    m_titleDispatchTable->release();
    ccReplaceRetained(m_titleColorDispatchTable, newTable());
    m_titleColorDispatchTable->release();
    ccReplaceRetained(m_titleLabelDispatchTable, newTable());
    m_titleLabelDispatchTable->release();
    ccReplaceRetained(m_backgroundSpriteDispatchTable, newTable());
    m_backgroundSpriteDispatchTable->release();

    setTouchEnabled(true);
    m_isPushed = false;
    m_zoomOnTouchDown = true;
    // Drops any title left from before init; needsLayout fills it again from the table.
    CC_SAFE_RELEASE(m_currentTitle);
    m_currentTitle = nullptr;

    // A zero preferred size also sets adjust mode, so the background first fits the title plus
    // margins.
    setAdjustBackgroundImage(true);
    setPreferredSize(CCSizeZero);
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(CCPoint(0.5f, 0.5f));

    // If the current state is normal, a layout that the calls below run before
    // setTitleLabelForState stores the label finds no label entry and sets m_titleLabel to null;
    // heldLabel keeps the label alive until the table holds it.
    setTitleLabel(label);
    setBackgroundSprite(backgroundSprite);
    // The background table is still empty here, so these reach only the control's own colour and
    // opacity.
    setColor(ccWHITE);
    setOpacity(255);
    setOpacityModifyRGB(true);

    // The normal title is read from the label when it is a CCLabelProtocol with a non-null string,
    // else it is empty; the colour is read the same way from a CCRGBAProtocol, else it is white.
    CCLabelProtocol* text = dynamic_cast<CCLabelProtocol*>(label);
    CCString* title = CCString::create(text && text->getString() ? text->getString() : "");
    setTitleForState(title, CCControlStateNormal);
    CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(label);
    setTitleColorForState(rgba ? rgba->getColor() : ccWHITE, CCControlStateNormal);
    setTitleLabelForState(label, CCControlStateNormal);
    // The given label and sprite become the normal state's entries, and so the fallback for every
    // other state.
    setBackgroundSpriteForState(backgroundSprite, CCControlStateNormal);

    setLabelAnchorPoint(CCPoint(0.5f, 0.5f));
    // Shows the current state's nodes and sizes the button, which the setters above do only when
    // their state is the current one.
    needsLayout();
    return true;
}

void CCControlButton::setTitleLabel(CCNode* label)
{
    // Only swaps the held pointer; it neither adds a child nor shows the node, and needsLayout
    // replaces it with the current state's label.
    ccReplaceRetained(m_titleLabel, label);
}

void CCControlButton::setBackgroundSprite(CCScale9Sprite* sprite)
{
    ccReplaceRetained(m_backgroundSprite, sprite);
}

void CCControlButton::setTitleDispatchTable(CCDictionary* table)
{
    // A table set here is read at the next layout. With a null table every per-state getter
    // returns its empty default and every per-state setter does nothing.
    ccReplaceRetained(m_titleDispatchTable, table);
}

void CCControlButton::setTitleColorDispatchTable(CCDictionary* table)
{
    ccReplaceRetained(m_titleColorDispatchTable, table);
}

void CCControlButton::setTitleLabelDispatchTable(CCDictionary* table)
{
    ccReplaceRetained(m_titleLabelDispatchTable, table);
}

void CCControlButton::setBackgroundSpriteDispatchTable(CCDictionary* table)
{
    ccReplaceRetained(m_backgroundSpriteDispatchTable, table);
}

void CCControlButton::setPreferredSize(CCSize size)
{
    // Only a size of zero in both sides means auto-size. For example, (0, 40) is a fixed size, and
    // needsLayout then uses the title's width for the zero width and 40 for the height, taken from
    // the sprite's preferred size.
    if (size.width == 0 && size.height == 0)
    {
        m_doesAdjustBackgroundImage = true;
    }
    else
    {
        m_doesAdjustBackgroundImage = false;
        if (m_backgroundSpriteDispatchTable)
        {
            // Every background sprite in the table gets the size, not only the current one;
            // sprites added later get it in setBackgroundSpriteForState.
            forEachEntry<CCScale9Sprite>(m_backgroundSpriteDispatchTable,
                                         [&](CCScale9Sprite* sprite) { sprite->setPreferredSize(size); });
        }
    }
    m_preferredSize = size;
    needsLayout();
}

void CCControlButton::setAdjustBackgroundImage(bool adjust)
{
    m_doesAdjustBackgroundImage = adjust;
    needsLayout();
}

void CCControlButton::setMargins(int marginH, int marginV)
{
    // The margins apply to each side, so in adjust mode the background grows by twice each margin.
    m_marginV = marginV;
    m_marginH = marginH;
    needsLayout();
}

void CCControlButton::setLabelAnchorPoint(CCPoint point)
{
    m_labelAnchorPoint = point;
    // Applies only to the label held now; needsLayout applies the stored point again each time it
    // runs.
    if (m_titleLabel)
    {
        m_titleLabel->setAnchorPoint(point);
    }
}

CCString* CCControlButton::getTitleForState(CCControlState state)
{
    // Only a missing table gives an empty string. With a table, a state that has no entry, when
    // the normal state has none either, gives null.
    if (!m_titleDispatchTable)
    {
        return CCString::create("");
    }
    return entryOrNormal<CCString>(m_titleDispatchTable, state);
}

void CCControlButton::setTitleForState(CCString* title, CCControlState state)
{
    if (!m_titleDispatchTable)
    {
        return;
    }
    int key = static_cast<int>(state);
    // Removing first lets a null title clear the state's own entry, so that state falls back to
    // the normal title.
    m_titleDispatchTable->removeObjectForKey(key);
    if (title)
    {
        m_titleDispatchTable->setObject(title, key);
    }
    // Other states are shown only once they become current, so they need no layout now.
    if (getState() == state)
    {
        needsLayout();
    }
}

const ccColor3B CCControlButton::getTitleColorForState(CCControlState state)
{
    if (!m_titleColorDispatchTable)
    {
        return ccWHITE;
    }
    CCColor3bObject* color = entryOrNormal<CCColor3bObject>(m_titleColorDispatchTable, state);
    return color ? color->value : ccWHITE;
}

void CCControlButton::setTitleColorForState(ccColor3B color, CCControlState state)
{
    if (!m_titleColorDispatchTable)
    {
        return;
    }
    // The dictionary takes its own reference, so the one from new is released right after; an
    // earlier colour for the state is replaced.
    CCColor3bObject* boxed = new CCColor3bObject(color);
    m_titleColorDispatchTable->setObject(boxed, static_cast<int>(state));
    boxed->release();
    if (getState() == state)
    {
        needsLayout();
    }
}

CCNode* CCControlButton::getTitleLabelForState(CCControlState state)
{
    if (!m_titleLabelDispatchTable)
    {
        return nullptr;
    }
    return entryOrNormal<CCNode>(m_titleLabelDispatchTable, state);
}

void CCControlButton::setTitleLabelForState(CCNode* label, CCControlState state)
{
    if (!m_titleLabelDispatchTable)
    {
        return;
    }
    // Keep the node alive while it leaves as another state's label and comes back.
    CC_SAFE_RETAIN(label);
    // Removes the state's previous label from the button even when it is the same node, which is
    // then added back below.
    dropStateNode(this, m_titleLabelDispatchTable, state);
    if (label)
    {
        m_titleLabelDispatchTable->setObject(label, static_cast<int>(state));
        // The label stays hidden until needsLayout shows it for the current state; it is added at
        // order 1.
        label->setVisible(false);
        label->setAnchorPoint(CCPoint(0.5f, 0.5f));
        if (label->getParent() != this)
        {
            addChild(label, 1);
        }
        // Balances the retain above. With a null label nothing was retained, and the state's entry
        // is only cleared, so the state falls back to the normal label.
        label->release();
    }
    if (getState() == state)
    {
        needsLayout();
    }
}

void CCControlButton::setTitleTTFForState(const char* fntFile, CCControlState state)
{
    // The text is the state's title, else the normal one's, else empty. fntFile is used as the
    // font name, and the size is always 12 rather than the previous label's. If creation returns
    // null, the state's label entry is cleared.
    CCString* title = getTitleForState(state);
    const char* text = title ? title->getCString() : "";
    setTitleLabelForState(CCLabelTTF::create(text, fntFile ? fntFile : "", kDefaultTitleSize), state);
}

const char* CCControlButton::getTitleTTFForState(CCControlState state)
{
    CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(getTitleLabelForState(state));
    return label ? label->getFontName() : "";
}

void CCControlButton::setTitleTTFSizeForState(float size, CCControlState state)
{
    // The label found may be the normal state's fallback, so for a state without its own label
    // this changes the normal one; no layout runs here.
    if (CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(getTitleLabelForState(state)))
    {
        label->setFontSize(size);
    }
}

float CCControlButton::getTitleTTFSizeForState(CCControlState state)
{
    CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(getTitleLabelForState(state));
    // Gives 0 when the resolved label is not a CCLabelTTF.
    return label ? label->getFontSize() : 0;
}

void CCControlButton::setTitleBMFontForState(const char* fntFile, CCControlState state)
{
    CCString* title = getTitleForState(state);
    const char* text = title ? title->getCString() : "";
    CCLabelBMFont* label = CCLabelBMFont::create(text, fntFile ? fntFile : "");
    // Unlike the TTF setter, a failed creation leaves the state's current label in place.
    if (label)
    {
        setTitleLabelForState(label, state);
    }
}

const char* CCControlButton::getTitleBMFontForState(CCControlState state)
{
    CCLabelBMFont* label = dynamic_cast<CCLabelBMFont*>(getTitleLabelForState(state));
    return label ? label->getFntFile() : "";
}

CCScale9Sprite* CCControlButton::getBackgroundSpriteForState(CCControlState state)
{
    if (!m_backgroundSpriteDispatchTable)
    {
        return nullptr;
    }
    return entryOrNormal<CCScale9Sprite>(m_backgroundSpriteDispatchTable, state);
}

void CCControlButton::setBackgroundSpriteForState(CCScale9Sprite* sprite, CCControlState state)
{
    if (!m_backgroundSpriteDispatchTable)
    {
        return;
    }
    CC_SAFE_RETAIN(sprite);
    // Follows the same order as the label setter: hold the sprite, drop the previous node, store
    // the new one, hide it, and add it back when dropping it detached it.
    dropStateNode(this, m_backgroundSpriteDispatchTable, state);
    if (sprite)
    {
        m_backgroundSpriteDispatchTable->setObject(sprite, static_cast<int>(state));
        sprite->setVisible(false);
        sprite->setAnchorPoint(CCPoint(0.5f, 0.5f));
        if (sprite->getParent() != this)
        {
            addChild(sprite);
        }
        // With a zero preferred size the sprite keeps its own.
        if (m_preferredSize.width != 0 || m_preferredSize.height != 0)
        {
            // A size equal to the sprite's own would not lay it out again.
            sprite->setPreferredSize(CCSizeMake(m_preferredSize.width + 1, m_preferredSize.height + 1));
            sprite->setPreferredSize(m_preferredSize);
        }
        sprite->release();
    }
    if (getState() == state)
    {
        needsLayout();
    }
}

void CCControlButton::setBackgroundSpriteFrameForState(CCSpriteFrame* spriteFrame, CCControlState state)
{
    // A frame that yields no sprite changes nothing.
    if (CCScale9Sprite* sprite = CCScale9Sprite::createWithSpriteFrame(spriteFrame))
    {
        setBackgroundSpriteForState(sprite, state);
    }
}

void CCControlButton::setEnabled(bool enabled)
{
    CCControl::setEnabled(enabled);
    // Lays out again so the entries shown follow whatever state the base class now reports.
    needsLayout();
}

void CCControlButton::setSelected(bool selected)
{
    CCControl::setSelected(selected);
    needsLayout();
}

void CCControlButton::setHighlighted(bool highlighted)
{
    // Here the state is only ever set to highlighted or normal, whatever the selected and enabled
    // flags are.
    m_eState = highlighted ? CCControlStateHighlighted : CCControlStateNormal;
    CCControl::setHighlighted(highlighted);

    // Stopping by tag first keeps at most one zoom running, so a quick press and release never
    // leaves two scale actions at once.
    stopActionByTag(kZoomActionTag);
    needsLayout();
    if (!m_zoomOnTouchDown)
    {
        return;
    }
    // Zooms to 1.1 only while highlighted, enabled and not selected; every other case goes back to
    // 1.0, each over 0.05 s.
    float scale = isHighlighted() && isEnabled() && !isSelected() ? kZoomScale : 1.0f;
    CCAction* zoom = CCScaleTo::create(kZoomDuration, scale);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void CCControlButton::needsLayout()
{
    // Before init the tables do not exist, so there is nothing to lay out.
    if (!m_parentInited)
    {
        return;
    }
    // Both current nodes are hidden first; after the swap only the current state's label and
    // background are shown again, so the previous state's stay hidden.
    if (m_titleLabel)
    {
        m_titleLabel->setVisible(false);
    }
    if (m_backgroundSprite)
    {
        m_backgroundSprite->setVisible(false);
    }
    setLabelAnchorPoint(m_labelAnchorPoint);

    CCControlState state = getState();
    // Becomes null when neither the state nor the normal state has a title.
    ccReplaceRetained(m_currentTitle, getTitleForState(state));
    m_currentTitleColor = getTitleColorForState(state);

    setTitleLabel(getTitleLabelForState(state));
    CCSize size = getContentSize();
    // A first placement at the old centre; the final one is set once the new content size is
    // known.
    CCPoint centre(size.width / 2, size.height / 2);
    if (m_titleLabel)
    {
        CCLabelProtocol* text = dynamic_cast<CCLabelProtocol*>(m_titleLabel);
        // With no title, the label keeps its existing text.
        if (text && m_currentTitle)
        {
            text->setString(m_currentTitle->getCString());
        }
        if (CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(m_titleLabel))
        {
            rgba->setColor(m_currentTitleColor);
        }
        m_titleLabel->setPosition(centre);
    }

    setBackgroundSprite(getBackgroundSpriteForState(state));
    if (m_backgroundSprite)
    {
        m_backgroundSprite->setPosition(centre);
    }

    CCSize titleSize = m_titleLabel ? m_titleLabel->boundingBox().size : CCSizeZero;
    // In adjust mode, a 60×20 title with margins 8 and 2 gives a 76×24 background. Both nodes
    // share one centre, so their union is 76×24, which becomes the content size, and both end up
    // at (38, 12).
    if (m_backgroundSprite)
    {
        if (m_doesAdjustBackgroundImage)
        {
            m_backgroundSprite->setContentSize(
                // In floats: a script may give margins whose double overflows an int.
                CCSizeMake(titleSize.width + 2.0f * m_marginH, titleSize.height + 2.0f * m_marginV));
        }
        else
        {
            CCSize preferred = m_backgroundSprite->getPreferredSize();
            // A non-positive side of the sprite's preferred size falls back to the title's side.
            if (preferred.width <= 0)
            {
                preferred.width = titleSize.width;
            }
            if (preferred.height <= 0)
            {
                preferred.height = titleSize.height;
            }
            m_backgroundSprite->setContentSize(preferred);
        }
    }

    CCRect bounds = CCControlUtils::CCRectUnion(boundsOrEmpty(m_titleLabel), boundsOrEmpty(m_backgroundSprite));
    // Taking the content size from the union of the nodes makes the button grow or shrink with its
    // title and background.
    setContentSize(bounds.size);
    centre = CCPoint(bounds.size.width / 2, bounds.size.height / 2);
    if (m_titleLabel)
    {
        m_titleLabel->setPosition(centre);
        m_titleLabel->setVisible(true);
    }
    if (m_backgroundSprite)
    {
        m_backgroundSprite->setPosition(centre);
        m_backgroundSprite->setVisible(true);
    }
}

bool CCControlButton::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    // Returning false declines the touch, so this button gets no move, end or cancel for it; a
    // hidden ancestor also declines it.
    if (!isTouchInside(touch) || !isEnabled() || !isVisible() || !hasVisibleParents())
    {
        return false;
    }
    m_isPushed = true;
    setHighlighted(true);
    // Sent after highlighting, so handlers see the highlighted state.
    sendActionsForControlEvents(CCControlEventTouchDown);
    return true;
}

void CCControlButton::ccTouchMoved(CCTouch* touch, CCEvent*)
{
    // Once the button is disabled, released or selected mid-drag, moves only drop the highlight
    // and send no drag events.
    if (!isEnabled() || !isPushed() || isSelected())
    {
        if (isHighlighted())
        {
            setHighlighted(false);
        }
        return;
    }
    bool inside = isTouchInside(touch);
    // The highlight tracks whether the touch is inside. Crossing in sends DragEnter and crossing
    // out sends DragExit, while staying inside or outside sends DragInside or DragOutside on every
    // move.
    if (inside && !isHighlighted())
    {
        setHighlighted(true);
        sendActionsForControlEvents(CCControlEventTouchDragEnter);
    }
    else if (inside)
    {
        sendActionsForControlEvents(CCControlEventTouchDragInside);
    }
    else if (isHighlighted())
    {
        setHighlighted(false);
        sendActionsForControlEvents(CCControlEventTouchDragExit);
    }
    else
    {
        sendActionsForControlEvents(CCControlEventTouchDragOutside);
    }
}

void CCControlButton::ccTouchEnded(CCTouch* touch, CCEvent*)
{
    m_isPushed = false;
    setHighlighted(false);
    // Inside or outside is judged from the final touch position alone, not from the highlight.
    sendActionsForControlEvents(isTouchInside(touch) ? CCControlEventTouchUpInside : CCControlEventTouchUpOutside);
}

void CCControlButton::ccTouchCancelled(CCTouch*, CCEvent*)
{
    m_isPushed = false;
    setHighlighted(false);
    // A cancel clears push and highlight like an end, but sends its own event instead of an up
    // event.
    sendActionsForControlEvents(CCControlEventTouchCancel);
}

unsigned char CCControlButton::getOpacity()
{
    return CCControl::getOpacity();
}

void CCControlButton::setOpacity(unsigned char opacity)
{
    CCControl::setOpacity(opacity);
    // Only background sprites in the table follow the opacity; title labels keep their own.
    if (!m_backgroundSpriteDispatchTable)
    {
        return;
    }
    forEachEntry<CCScale9Sprite>(m_backgroundSpriteDispatchTable,
                                 [&](CCScale9Sprite* sprite) { sprite->setOpacity(opacity); });
}

const ccColor3B& CCControlButton::getColor()
{
    return CCControl::getColor();
}

void CCControlButton::setColor(const ccColor3B& color)
{
    CCControl::setColor(color);
    // As with opacity, background sprites take the colour, while labels keep the per-state title
    // colour that needsLayout sets.
    if (!m_backgroundSpriteDispatchTable)
    {
        return;
    }
    forEachEntry<CCScale9Sprite>(m_backgroundSpriteDispatchTable,
                                 [&](CCScale9Sprite* sprite) { sprite->setColor(color); });
}

NS_CC_EXT_END
