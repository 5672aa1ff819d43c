/*
 * Text input built on a button control. The control draws scale-9 backgrounds and gets the taps,
 * while a platform field from __createSystemEditBox does the editing. Setters store their value
 * and pass it on to that field when it exists, and position, size, anchor, visibility and visit
 * are mirrored onto it too. A tap released inside the box opens the keyboard. Keyboard notices
 * shift the view up by m_fAdjustHeight and back down again.
 */
#include "GUI/CCEditBox/CCEditBox.h"

#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCEditBox/CCEditBoxImpl.h"
#include "cocoa/CCAffineTransform.h"
#include "script_support/CCScriptEngineManager.h"
#include "support/CCPointExtension.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

namespace {

// The tracked rectangle sits this far below the box, so a keyboard that just touches it still
// moves the view.
const float kKeyboardMargin = 4.0f;
// Marks a font size as not yet given; the name-only setters wait for a size before passing
// anything on.
const int kFontSizeUnset = -1;

}

// Values are stored here until the platform field is made in initWithSizeAndBackgroundSprite; the
// placeholder starts grey.
CCEditBox::CCEditBox()
    : m_pEditBoxImpl(nullptr),
      m_pDelegate(nullptr),
      m_eEditBoxInputMode(kEditBoxInputModeSingleLine),
      m_eEditBoxInputFlag(kEditBoxInputFlagInitialCapsAllCharacters),
      m_eKeyboardReturnType(kKeyboardReturnTypeDefault),
      m_nFontSize(kFontSizeUnset),
      m_nPlaceholderFontSize(kFontSizeUnset),
      m_colText(ccWHITE),
      m_colPlaceHolder(ccc3(166, 166, 166)),
      m_nMaxLength(0),
      m_fAdjustHeight(0.0f),
      m_nScriptEditBoxHandler(0),
      m_bHasTextField(false)
{
}

CCEditBox::~CCEditBox()
{
    // Taken out first: a field that still held the keyboard hides it while it goes, and the
    // keyboard notice reaches this box too.
    CCEditBoxImpl* impl = m_pEditBoxImpl;
    m_pEditBoxImpl = nullptr;
    // A box going while it is edited puts back the view it moved.
    if (impl && impl->isEditing())
    {
        // Moves the view back by the last shift, with zero duration.
        impl->doAnimationWhenKeyboardMove(0, -m_fAdjustHeight);
    }
    delete impl;
    // Any script handler is removed from the engine last.
    unregisterScriptEditBoxHandler();
}

CCEditBox* CCEditBox::create(const CCSize& size, CCScale9Sprite* pNormal9SpriteBg,
                             CCScale9Sprite* pPressed9SpriteBg, CCScale9Sprite* pDisabled9SpriteBg)
{
    CCEditBox* box = new CCEditBox();
    // A box with no text field would take taps and never open: no box at all is the
    // honest answer.
    if (!box->initWithSizeAndBackgroundSprite(size, pNormal9SpriteBg) || !box->m_bHasTextField)
    {
        delete box;
        return nullptr;
    }
    // Autoreleased only after init succeeds, so the failure path above can delete the box
    // outright.
    box->autorelease();
    if (pPressed9SpriteBg)
    {
        box->setBackgroundSpriteForState(pPressed9SpriteBg, CCControlStateHighlighted);
    }
    if (pDisabled9SpriteBg)
    {
        box->setBackgroundSpriteForState(pDisabled9SpriteBg, CCControlStateDisabled);
    }
    return box;
}

bool CCEditBox::initWithSizeAndBackgroundSprite(const CCSize& size, CCScale9Sprite* pNormal9SpriteBg)
{
    if (!initWithBackgroundSprite(pNormal9SpriteBg))
    {
        return false;
    }
    if (!m_pEditBoxImpl)
    {
        // The field is made once. The stored delegate is handed over, so a setDelegate call made
        // earlier still reaches it.
        m_pEditBoxImpl = __createSystemEditBox(this);
        m_pEditBoxImpl->setDelegate(m_pDelegate);
    }
    // The platform's answer is recorded here, and create treats false as a failure.
    m_bHasTextField = m_pEditBoxImpl->initWithSize(size);
    setZoomOnTouchDown(false);
    setPreferredSize(size);
    // Goes through this class's setPosition override, so the platform field gets the position as
    // well.
    setPosition(ccp(0, 0));
    // The box is its own target: a touch released inside it calls touchDownAction, which opens the
    // keyboard.
    addTargetWithActionForControlEvent(this, cccontrol_selector(CCEditBox::touchDownAction),
                                       CCControlEventTouchUpInside);
    return true;
}

void CCEditBox::touchDownAction(CCObject* pSender, CCControlEvent controlEvent)
{
    CC_UNUSED_PARAM(pSender);
    CC_UNUSED_PARAM(controlEvent);
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->openKeyboard();
    }
}

void CCEditBox::setDelegate(CCEditBoxDelegate* pDelegate)
{
    m_pDelegate = pDelegate;
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setDelegate(pDelegate);
    }
}

void CCEditBox::registerScriptEditBoxHandler(int handler)
{
    // A previous handler is removed from the script engine before the new one is stored.
    unregisterScriptEditBoxHandler();
    m_nScriptEditBoxHandler = handler;
}

void CCEditBox::unregisterScriptEditBoxHandler()
{
    if (m_nScriptEditBoxHandler == 0)
    {
        return;
    }
    // Without a script engine the handler is only cleared here.
    if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine())
    {
        engine->removeScriptHandler(m_nScriptEditBoxHandler);
    }
    m_nScriptEditBoxHandler = 0;
}

void CCEditBox::setText(const char* pText)
{
    // A null text is ignored and the current text is kept.
    if (!pText)
    {
        return;
    }
    m_strText = pText;
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setText(pText);
    }
}

const char* CCEditBox::getText()
{
    // The text comes from the platform field, not from m_strText, and is empty when there is no
    // field.
    return m_pEditBoxImpl ? m_pEditBoxImpl->getText() : "";
}

void CCEditBox::setFont(const char* pFontName, int fontSize)
{
    // A null name is stored as empty and not passed on, though the size is still kept.
    m_strFontName = pFontName ? pFontName : "";
    m_nFontSize = fontSize;
    if (pFontName && m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setFont(pFontName, fontSize);
    }
}

void CCEditBox::setFontName(const char* pFontName)
{
    m_strFontName = pFontName ? pFontName : "";
    // The font goes to the field only once both a name and a size are known, so the setters work
    // in either order. Example: setFontName("Arial") passes nothing on while the size is unset,
    // and a later setFontSize(20) sends both.
    if (m_nFontSize != kFontSizeUnset && m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setFont(m_strFontName.c_str(), m_nFontSize);
    }
}

void CCEditBox::setFontSize(int fontSize)
{
    m_nFontSize = fontSize;
    if (!m_strFontName.empty() && m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setFont(m_strFontName.c_str(), m_nFontSize);
    }
}

void CCEditBox::setFontColor(const ccColor3B& color)
{
    m_colText = color;
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setFontColor(color);
    }
}

void CCEditBox::setPlaceholderFont(const char* pFontName, int fontSize)
{
    // Works like setFont: a null name is stored as empty, and only a non-null name is passed on
    // with the size.
    m_strPlaceholderFontName = pFontName ? pFontName : "";
    m_nPlaceholderFontSize = fontSize;
    if (pFontName && m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setPlaceholderFont(pFontName, fontSize);
    }
}

void CCEditBox::setPlaceholderFontName(const char* pFontName)
{
    m_strPlaceholderFontName = pFontName ? pFontName : "";
    // The same rule as for the text font: a placeholder font goes out only when both its name and
    // size are set.
    if (m_nPlaceholderFontSize != kFontSizeUnset && m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setPlaceholderFont(m_strPlaceholderFontName.c_str(), m_nPlaceholderFontSize);
    }
}

void CCEditBox::setPlaceholderFontSize(int fontSize)
{
    m_nPlaceholderFontSize = fontSize;
    if (!m_strPlaceholderFontName.empty() && m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setPlaceholderFont(m_strPlaceholderFontName.c_str(), m_nPlaceholderFontSize);
    }
}

void CCEditBox::setPlaceholderFontColor(const ccColor3B& color)
{
    m_colPlaceHolder = color;
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setPlaceholderFontColor(color);
    }
}

void CCEditBox::setPlaceHolder(const char* pText)
{
    if (!pText)
    {
        return;
    }
    m_strPlaceHolder = pText;
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setPlaceHolder(pText);
    }
}

const char* CCEditBox::getPlaceHolder()
{
    // Read from the stored copy, not from the platform field.
    return m_strPlaceHolder.c_str();
}

void CCEditBox::setInputMode(EditBoxInputMode inputMode)
{
    m_eEditBoxInputMode = inputMode;
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setInputMode(inputMode);
    }
}

void CCEditBox::setMaxLength(int maxLength)
{
    m_nMaxLength = maxLength;
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setMaxLength(maxLength);
    }
}

int CCEditBox::getMaxLength()
{
    return m_nMaxLength;
}

void CCEditBox::setInputFlag(EditBoxInputFlag inputFlag)
{
    m_eEditBoxInputFlag = inputFlag;
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setInputFlag(inputFlag);
    }
}

void CCEditBox::setReturnType(KeyboardReturnType returnType)
{
    // The return type is only passed on, never stored in m_eKeyboardReturnType.
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setReturnType(returnType);
    }
}

void CCEditBox::setPosition(const CCPoint& pos)
{
    // Each transform setter updates the node first and then mirrors the value onto the platform
    // field, so the field follows the box.
    CCControlButton::setPosition(pos);
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setPosition(pos);
    }
}

void CCEditBox::setVisible(bool visible)
{
    CCControlButton::setVisible(visible);
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setVisible(visible);
    }
}

void CCEditBox::setContentSize(const CCSize& size)
{
    CCControlButton::setContentSize(size);
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setContentSize(size);
    }
}

void CCEditBox::setAnchorPoint(const CCPoint& anchorPoint)
{
    CCControlButton::setAnchorPoint(anchorPoint);
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setAnchorPoint(anchorPoint);
    }
}

void CCEditBox::visit()
{
    CCControlButton::visit();
    if (m_pEditBoxImpl)
    {
        // The field is visited after the button and its backgrounds.
        m_pEditBoxImpl->visit();
    }
}

void CCEditBox::onEnter()
{
    CCControlButton::onEnter();
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->onEnter();
    }
}

void CCEditBox::onExit()
{
    CCControlButton::onExit();
    if (m_pEditBoxImpl)
    {
        // Leaving the scene closes the keyboard; the field gets no exit call of its own.
        m_pEditBoxImpl->closeKeyboard();
    }
}

void CCEditBox::keyboardWillShow(CCIMEKeyboardNotificationInfo& info)
{
    // The box's rectangle in world coordinates. Its origin is lowered by the margin while its
    // height is kept.
    CCRect tracked = CCRectApplyAffineTransform(CCRect(0, 0, getContentSize().width, getContentSize().height),
                                                nodeToWorldTransform());
    tracked.origin.y -= kKeyboardMargin;
    if (!tracked.intersectsRect(info.end))
    {
        return;
    }
    // Example: a box with its bottom at y = 100 and height 40 is tracked from 96 to 136. A
    // keyboard ending at y = 300 gives 300 - 96 = 204, so the box's bottom moves to 304, just
    // above the keyboard.
    m_fAdjustHeight = info.end.getMaxY() - tracked.getMinY();
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->doAnimationWhenKeyboardMove(info.duration, m_fAdjustHeight);
    }
}

void CCEditBox::keyboardDidShow(CCIMEKeyboardNotificationInfo& info)
{
    CC_UNUSED_PARAM(info);
}

void CCEditBox::keyboardWillHide(CCIMEKeyboardNotificationInfo& info)
{
    if (m_pEditBoxImpl)
    {
        // Moves the view back down by the stored amount of the last shift.
        m_pEditBoxImpl->doAnimationWhenKeyboardMove(info.duration, -m_fAdjustHeight);
    }
}

void CCEditBox::keyboardDidHide(CCIMEKeyboardNotificationInfo& info)
{
    CC_UNUSED_PARAM(info);
}

NS_CC_EXT_END
