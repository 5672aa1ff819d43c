/*
 * Gives an edit box its platform side on this system: a text field, owned through m_systemControl,
 * whose display node is the box's child, and two labels, also the box's children, that stand in
 * for the field while it is hidden. While the box is closed, the labels show the text (bullets for
 * secure entry) or the placeholder, cut to the box's width. openKeyboard hides the labels, moves
 * the field's frame to the box's place on screen and unhides it; onEndEditing hides it again and
 * picks which label shows. Sizes go from design points to view points through the GL scale and the
 * retina factor, and the display node is scaled back. Methods that need the field do nothing until
 * initWithSize has made it.
 */
#include "GUI/CCEditBox/linux/CCEditBoxImplLinux.h"

#include "GUI/CCEditBox/linux/CustomUITextField.h"
#include "GUI/CCEditBox/linux/EditBoxImplLinux.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCAffineTransform.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCCommon.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/EAGLView.h"
#include "support/CCPointExtension.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

namespace {

// Used by setFont when it is given a null or empty name.
const char* const kSystemFontName = "Helvetica";
const char* const kBullet = "\xE2\x97\x8F";
// The inactive labels sit above the button's own title and background; the open field
// above them.
const int kLabelZOrder = 9999;
const int kFieldZOrder = 10000;
// Space kept free on each side of the inactive text, in points.
const float kLabelMargin = 5.0f;

// The phone keyboard kinds, return keys and text-field flags that the box's values choose.
const int kKeyboardTypes[] = {0, 7, 2, 5, 3, 8, 0};
const int kReturnKeyTypes[] = {0, 9, 7, 6, 1};
const int kAutocorrectionNo = 1;
const int kAutocapitalizationWords = 1;
const int kAutocapitalizationSentences = 2;
const int kAutocapitalizationAllCharacters = 3;

// Out-of-range indexes, negative or past the end, give 0, which is also each table's first entry:
// pick(kReturnKeyTypes, 5) returns 0, the same as kKeyboardReturnTypeDefault.
template <size_t N>
int pick(const int (&table)[N], int index)
{
    return index >= 0 && static_cast<size_t>(index) < N ? table[index] : 0;
}

// The left-middle anchor makes a label's position its left edge, so setContentSize can place it at
// the margin, half-way up the box.
CCLabelTTF* makeLabel(CCEditBox* box, const ccColor3B& color)
{
    CCLabelTTF* label = CCLabelTTF::create();
    label->setAnchorPoint(ccp(0, 0.5f));
    label->setColor(color);
    box->addChild(label, kLabelZOrder);
    return label;
}

}

CCEditBoxImpl* __createSystemEditBox(CCEditBox* pEditBox)
{
    return new CCEditBoxImplLinux(pEditBox);
}

CCEditBoxImplLinux::CCEditBoxImplLinux(CCEditBox* pEditBox)
    : CCEditBoxImpl(pEditBox),
      m_pLabel(nullptr),
      m_pLabelPlaceHolder(nullptr),
      m_obAnchorPoint(ccp(0.5f, 0.5f)),
      m_nMaxTextLength(-1),
      m_bInRetinaMode(false)
{
}

// The field itself goes later, when m_systemControl is destroyed after this body.
CCEditBoxImplLinux::~CCEditBoxImplLinux()
{
    CC_SAFE_RELEASE(m_pLabel);
    CC_SAFE_RELEASE(m_pLabelPlaceHolder);
}

CustomUITextField* CCEditBoxImplLinux::getTextField() const
{
    return m_systemControl ? m_systemControl->getTextField() : nullptr;
}

// For example, a width of 200 at a GL scale of 1.5 gives 300, or 150 in retina mode.
float CCEditBoxImplLinux::scaleToView(float value, float glScale) const
{
    return value * glScale / (m_bInRetinaMode ? 2.0f : 1.0f);
}

// The order matters: the retina flag must be set before scaleToView sizes the frame. The field
// must exist before initInactiveLabels, because setFont does nothing without it. setContentSize
// comes last, to place the labels and scale the display node.
bool CCEditBoxImplLinux::initWithSize(const CCSize& size)
{
    EAGLView* view = EAGLView::sharedEGLView();
    if (!view)
    {
        CCLog("CCEditBoxImplLinux: no GL view to place a text field on");
        return false;
    }
    // Any other content scale factor counts as non-retina.
    m_bInRetinaMode = view->getContentScaleFactor() == 2.0f;
    CCEGLView* glView = CCEGLView::sharedOpenGLView();
    const CCRect frame(0, 0, scaleToView(size.width, glView->getScaleX()),
                       scaleToView(size.height, glView->getScaleY()));
    m_systemControl.reset(new EditBoxImplLinux(frame, this));
    // The field draws over the box, in the box's own space.
    m_pEditBox->addChild(getTextField()->getDisplayNode(), kFieldZOrder);
    initInactiveLabels(size);
    setContentSize(size);
    return true;
}

void CCEditBoxImplLinux::initInactiveLabels(const CCSize& size)
{
    // Kept with references of their own: they are the box's children, which a script may remove.
    ccReplaceRetained(m_pLabel, makeLabel(m_pEditBox, ccWHITE));
    m_pLabel->setVisible(false);
    ccReplaceRetained(m_pLabelPlaceHolder, makeLabel(m_pEditBox, ccGRAY));
    const std::string fontName = getTextField()->getFontName();
    // Two thirds of the height, truncated: a box 40 high gets size 26.
    const int fontSize = static_cast<int>(size.height * 2 / 3);
    setFont(fontName.c_str(), fontSize);
    setPlaceholderFont(fontName.c_str(), fontSize);
}

void CCEditBoxImplLinux::setFont(const char* pFontName, int fontSize)
{
    CustomUITextField* field = getTextField();
    if (!field)
    {
        return;
    }
    const bool valid = pFontName && *pFontName;
    // The text renderer falls back to its own font for a family it cannot find.
    const char* name = valid ? pFontName : kSystemFontName;
    // The field gets the size in view points; the labels, drawn in the box's space, keep the
    // design size.
    field->setFont(name, scaleToView(static_cast<float>(fontSize), CCEGLView::sharedOpenGLView()->getScaleX()));
    for (CCLabelTTF* label : {m_pLabel, m_pLabelPlaceHolder})
    {
        label->setFontName(name);
        label->setFontSize(static_cast<float>(fontSize));
    }
    clipInactiveLabels();
}

void CCEditBoxImplLinux::setFontColor(const ccColor3B& color)
{
    if (CustomUITextField* field = getTextField())
    {
        field->setTextColor(color);
        // The placeholder label keeps its own colour; only the text label follows.
        m_pLabel->setColor(color);
    }
}

void CCEditBoxImplLinux::setPlaceholderFont(const char* pFontName, int fontSize)
{
    // The placeholder takes the text's font, as the phone's field does.
    CC_UNUSED_PARAM(pFontName);
    CC_UNUSED_PARAM(fontSize);
}

void CCEditBoxImplLinux::setPlaceholderFontColor(const ccColor3B& color)
{
    if (m_pLabelPlaceHolder)
    {
        m_pLabelPlaceHolder->setColor(color);
    }
}

void CCEditBoxImplLinux::setInputMode(EditBoxInputMode inputMode)
{
    if (CustomUITextField* field = getTextField())
    {
        field->setKeyboardType(pick(kKeyboardTypes, inputMode));
    }
}

void CCEditBoxImplLinux::setInputFlag(EditBoxInputFlag inputFlag)
{
    CustomUITextField* field = getTextField();
    if (!field)
    {
        return;
    }
    // Each flag sets one property and none clears another, so flags add up over calls: Password
    // followed by Sensitive leaves secure entry on.
    switch (inputFlag)
    {
    case kEditBoxInputFlagPassword:
        field->setSecureTextEntry(true);
        break;
    case kEditBoxInputFlagSensitive:
        field->setAutocorrectionType(kAutocorrectionNo);
        break;
    case kEditBoxInputFlagInitialCapsWord:
        field->setAutocapitalizationType(kAutocapitalizationWords);
        break;
    case kEditBoxInputFlagInitialCapsSentence:
        field->setAutocapitalizationType(kAutocapitalizationSentences);
        break;
    case kEditBoxInputFlagInitialCapsAllCharacters:
        field->setAutocapitalizationType(kAutocapitalizationAllCharacters);
        break;
    default:
        break;
    }
}

void CCEditBoxImplLinux::setMaxLength(int maxLength)
{
    m_nMaxTextLength = maxLength;
}

int CCEditBoxImplLinux::getMaxLength()
{
    return m_nMaxTextLength;
}

void CCEditBoxImplLinux::setReturnType(KeyboardReturnType returnType)
{
    if (CustomUITextField* field = getTextField())
    {
        field->setReturnKeyType(pick(kReturnKeyTypes, returnType));
    }
}

bool CCEditBoxImplLinux::isEditing()
{
    return m_systemControl && m_systemControl->getEditState();
}

void CCEditBoxImplLinux::setText(const char* pText)
{
    CustomUITextField* field = getTextField();
    if (!field || !pText)
    {
        return;
    }
    field->setText(pText);
    // While the field is open, the labels are left alone; onEndEditing brings them up to date when
    // editing ends.
    if (!field->isHidden())
    {
        return;
    }
    setInactiveText(pText);
    // The field's stored text decides, so text the field refused leaves the earlier text choosing
    // the label.
    const bool empty = field->getText().empty();
    m_pLabel->setVisible(!empty);
    m_pLabelPlaceHolder->setVisible(empty);
}

const char* CCEditBoxImplLinux::getText()
{
    CustomUITextField* field = getTextField();
    // Without a field the box reads as empty.
    return field ? field->getText().c_str() : "";
}

void CCEditBoxImplLinux::setPlaceHolder(const char* pText)
{
    CustomUITextField* field = getTextField();
    if (!field || !pText)
    {
        return;
    }
    field->setPlaceholder(pText);
    m_pLabelPlaceHolder->setString(pText);
    clipInactiveLabels();
}

void CCEditBoxImplLinux::doAnimationWhenKeyboardMove(float duration, float distance)
{
    EAGLView* view = EAGLView::sharedEGLView();
    // Only the box being edited moves the view; any box may move it back.
    if (view && (isEditing() || distance < 0.0f))
    {
        view->doAnimationWhenKeyboardMoveWithDuration(duration, distance);
    }
}

void CCEditBoxImplLinux::openKeyboard()
{
    CustomUITextField* field = getTextField();
    if (!field)
    {
        return;
    }
    // Both labels go, so only the field's display node shows while editing.
    m_pLabel->setVisible(false);
    m_pLabelPlaceHolder->setVisible(false);
    // The box may have moved with its parents since it was placed: the input method's window
    // follows it.
    adjustTextFieldPosition();
    field->setHidden(false);
    m_systemControl->openKeyboard();
}

void CCEditBoxImplLinux::closeKeyboard()
{
    if (m_systemControl)
    {
        m_systemControl->closeKeyboard();
    }
}

// The stored point is used only by setAnchorPoint; the frame's origin comes from the box's world
// transform.
void CCEditBoxImplLinux::setPosition(const CCPoint& pos)
{
    m_obPosition = pos;
    adjustTextFieldPosition();
}

void CCEditBoxImplLinux::setVisible(bool visible)
{
    CC_UNUSED_PARAM(visible);
}

void CCEditBoxImplLinux::setContentSize(const CCSize& size)
{
    // Stored before the field check, so clipInactiveLabels has the width once the field exists.
    m_tContentSize = size;
    CustomUITextField* field = getTextField();
    if (!field)
    {
        return;
    }
    m_pLabel->setPosition(ccp(kLabelMargin, size.height / 2));
    m_pLabelPlaceHolder->setPosition(ccp(kLabelMargin, size.height / 2));
    clipInactiveLabels();
    CCEGLView* glView = CCEGLView::sharedOpenGLView();
    CCRect frame = field->getFrame();
    // For example, a box of 200 by 40 at GL scale 1.5, without retina, gets a 300 by 60 frame.
    frame.size = CCSize(scaleToView(size.width, glView->getScaleX()), scaleToView(size.height, glView->getScaleY()));
    field->setFrame(frame);
    // The field lays itself out in view points; the box draws it in its own.
    CCNode* display = field->getDisplayNode();
    // With that frame, the display node is scaled by 200/300, so the field fills exactly the box.
    // A zero-sized frame keeps scale 1 and avoids dividing by zero.
    display->setScaleX(frame.size.width > 0 ? size.width / frame.size.width : 1.0f);
    display->setScaleY(frame.size.height > 0 ? size.height / frame.size.height : 1.0f);
}

void CCEditBoxImplLinux::setAnchorPoint(const CCPoint& anchorPoint)
{
    m_obAnchorPoint = anchorPoint;
    setPosition(m_obPosition);
}

void CCEditBoxImplLinux::visit()
{
}

// Positions the field for the box's new place in the tree and refreshes the text label; which
// label is visible is left as it was.
void CCEditBoxImplLinux::onEnter()
{
    adjustTextFieldPosition();
    if (CustomUITextField* field = getTextField())
    {
        setInactiveText(field->getText().c_str());
    }
}

void CCEditBoxImplLinux::onEndEditing()
{
    CustomUITextField* field = getTextField();
    if (!field)
    {
        return;
    }
    // Hidden before the labels change, so the labels and the field never show at the same time.
    field->setHidden(true);
    const std::string& text = field->getText();
    if (text.empty())
    {
        m_pLabel->setVisible(false);
        m_pLabelPlaceHolder->setVisible(true);
        return;
    }
    m_pLabel->setVisible(true);
    m_pLabelPlaceHolder->setVisible(false);
    setInactiveText(text.c_str());
}

void CCEditBoxImplLinux::setInactiveText(const char* pText)
{
    CustomUITextField* field = getTextField();
    if (!field || !pText)
    {
        return;
    }
    // The bullets are counted from pText, while plain text is read from the field.
    if (field->isSecureTextEntry())
    {
        // One bullet per byte: a two-byte character shows two, as scripts have known it.
        std::string bullets;
        for (const char* p = pText; *p; ++p)
        {
            bullets += kBullet;
        }
        m_pLabel->setString(bullets.c_str());
    }
    else
    {
        m_pLabel->setString(field->getText().c_str());
    }
    clipInactiveLabels();
}

// Both labels are cut to the box's width less a margin on each side: a box 100 wide shows 90
// points. A box no wider than the margins shows each label whole.
void CCEditBoxImplLinux::clipInactiveLabels()
{
    // The field at rest shows its text's or placeholder's start, as the open field shows a
    // placeholder's.
    for (CCLabelTTF* label : {m_pLabel, m_pLabelPlaceHolder})
    {
        CustomUITextField::showStart(label, m_tContentSize.width - 2 * kLabelMargin);
    }
}

// Only the frame's origin changes here; setContentSize sets its size.
void CCEditBoxImplLinux::adjustTextFieldPosition()
{
    CustomUITextField* field = getTextField();
    EAGLView* view = EAGLView::sharedEGLView();
    if (!field || !view)
    {
        return;
    }
    const CCSize size = m_pEditBox->getContentSize();
    const CCRect world =
        CCRectApplyAffineTransform(CCRect(0, 0, size.width, size.height), m_pEditBox->nodeToWorldTransform());
    // The top-left corner is used, since the view's y grows downward.
    const CCPoint design(world.origin.x, world.origin.y + world.size.height);
    CCEGLView* glView = CCEGLView::sharedOpenGLView();
    const CCRect& viewport = glView->getViewPortRect();
    // For example, a world top-left of (10, 50) at scale 2, with the viewport at (0, 0) and a view
    // 640 high, gives (20, 540). Retina mode then halves that to (10, 270).
    CCPoint screen(design.x * glView->getScaleX() + viewport.origin.x,
                   view->getHeight() - (design.y * glView->getScaleY() + viewport.origin.y));
    if (m_bInRetinaMode)
    {
        screen = ccp(screen.x / 2, screen.y / 2);
    }
    CCRect frame = field->getFrame();
    frame.origin = screen;
    field->setFrame(frame);
}

NS_CC_EXT_END
