/*
 * Connects an edit box to its text field. The box's implementation opens and closes the field on
 * the shared GL view, and the field calls back into this object as its delegate. The begin, change
 * and end callbacks each keep the box alive to the frame's end, call the box's delegate, then send
 * the matching script event. Ending an edit also copies the field's text into the box and calls
 * the box's end-of-editing hook. Length limits are checked in UTF-16 units before each user edit.
 */
#include "GUI/CCEditBox/linux/EditBoxImplLinux.h"

#include "GUI/CCEditBox/CCEditBoxDelegate.h"
#include "GUI/CCEditBox/linux/CCEditBoxImplLinux.h"
#include "GUI/CCEditBox/linux/CustomUITextField.h"
#include "platform/CCCommon.h"
#include "platform/linux/EAGLView.h"
#include "script_support/CCScriptEngineManager.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

namespace {

// Keeps the box alive to the end of the frame: a delegate or script may remove it from the
// scene while its field is still reporting.
void holdUntilFrameEnd(CCEditBox* box)
{
    box->retain();
    box->autorelease();
}

}

EditBoxImplLinux::EditBoxImplLinux(const CCRect& frame, CCEditBoxImplLinux* pEditBox)
    : m_textField(new CustomUITextField(frame)),
      m_bEditState(false),
      m_bRepostKeyboard(false),
      m_pEditBox(pEditBox)
{
    m_textField->setTextColor(ccWHITE);
    // The font is two thirds of the frame's height, so a 30-point frame gives 20-point text.
    m_textField->setFont("", frame.size.height * 2 / 3);
    // The field's editing cycle now reaches the callbacks below.
    m_textField->setDelegate(this);
    m_textField->setHidden(true);
    m_textField->setReturnKeyType(0);
}

EditBoxImplLinux::~EditBoxImplLinux()
{
    // Cleared before the unique_ptr destroys the field, so nothing the field does while it is torn
    // down calls back into this half-destroyed delegate.
    m_textField->setDelegate(nullptr);
}

void EditBoxImplLinux::openKeyboard()
{
    EAGLView* view = EAGLView::sharedEGLView();
    // Without a shared view no keyboard opens and the field's state is left as it was.
    if (!view)
    {
        CCLog("EditBoxImplLinux: no GL view to open the text field on");
        return;
    }
    // The field goes on the view first, because becomeFirstResponder needs a superview.
    m_textField->addToSuperview(view);
    m_textField->becomeFirstResponder();
    // After the field that held the keyboard has ended: the kept keyboard notice is posted
    // again, so that this box moves the view for itself.
    if (m_bRepostKeyboard)
    {
        m_bRepostKeyboard = false;
        view->doAnimationWhenAnotherEditBeClicked();
    }
}

void EditBoxImplLinux::closeKeyboard()
{
    // This is the reverse of openKeyboard: the field gives up the keyboard, then leaves the view.
    m_textField->resignFirstResponder();
    m_textField->removeFromSuperview();
}

bool EditBoxImplLinux::textFieldShouldBeginEditing(CustomUITextField* textField)
{
    CC_UNUSED_PARAM(textField);
    m_bEditState = true;
    EAGLView* view = EAGLView::sharedEGLView();
    // Whether another field's keyboard is already up. openKeyboard reads it right after
    // becomeFirstResponder returns.
    m_bRepostKeyboard = view && view->isKeyboardShown();
    CCEditBox* box = m_pEditBox->getCCEditBox();
    // The box is held before any delegate or script call, because either may remove it.
    holdUntilFrameEnd(box);
    if (CCEditBoxDelegate* delegate = m_pEditBox->getDelegate())
    {
        delegate->editBoxEditingDidBegin(box);
    }
    sendScriptEvent("began");
    // Beginning is always allowed; the box's delegate is only told of it.
    return true;
}

bool EditBoxImplLinux::textFieldShouldEndEditing(CustomUITextField* textField)
{
    m_bEditState = false;
    // The box takes the field's final text before its delegate and scripts hear of the end.
    m_pEditBox->setText(textField->getText().c_str());
    CCEditBox* box = m_pEditBox->getCCEditBox();
    holdUntilFrameEnd(box);
    if (CCEditBoxDelegate* delegate = m_pEditBox->getDelegate())
    {
        delegate->editBoxEditingDidEnd(box);
        // Ending always counts as a return too, so editBoxReturn and the "return" event follow
        // "ended" every time.
        delegate->editBoxReturn(box);
    }
    sendScriptEvent("ended");
    sendScriptEvent("return");
    m_pEditBox->onEndEditing();
    return true;
}

bool EditBoxImplLinux::textFieldShouldChangeCharacters(CustomUITextField* textField, int location, int length,
                                                       const std::string& replacement)
{
    CC_UNUSED_PARAM(location);
    const int limit = m_pEditBox->getMaxLength();
    // A limit never keeps the user from deleting, even when a program set a longer text.
    if (limit < 0 || replacement.empty())
    {
        return true;
    }
    const int oldLength = CustomUITextField::utf16Length(textField->getText());
    const int added = CustomUITextField::utf16Length(replacement);
    // Example: limit 5 and text "abcd" (4 units). Replacing 1 unit with "xy" gives 4 - 1 + 2 = 5,
    // which is allowed; "xyz" gives 6, which is refused. A replacement that is not valid UTF-8
    // counts -1 and is refused.
    return added >= 0 && oldLength - length + added <= limit;
}

void EditBoxImplLinux::textFieldTextChanged(CustomUITextField* textField)
{
    CCEditBox* box = m_pEditBox->getCCEditBox();
    holdUntilFrameEnd(box);
    if (CCEditBoxDelegate* delegate = m_pEditBox->getDelegate())
    {
        delegate->editBoxTextChanged(box, textField->getText());
    }
    sendScriptEvent("changed");
}

bool EditBoxImplLinux::textFieldShouldReturn(CustomUITextField* textField)
{
    // The return key ends editing. The false answer keeps a return character out of the text.
    textField->resignFirstResponder();
    return false;
}

void EditBoxImplLinux::sendScriptEvent(const char* name)
{
    CCEditBox* box = m_pEditBox->getCCEditBox();
    const int handler = box->getScriptEditBoxHandler();
    CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
    // A handler id of 0 is treated as none; with no script engine the event is dropped.
    if (handler != 0 && engine)
    {
        engine->executeEvent(handler, name, box);
    }
}

NS_CC_EXT_END
