#include "GUI/CCEditBox/linux/CustomUITextField.h"

#include <algorithm>
#include <cmath>

#include "CCDirector.h"
#include "GUI/CCEditBox/linux/CustomUITextFieldDelegate.h"
#include "base_nodes/CCNode.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCCommon.h"
#include "platform/CCImage.h"
#include "platform/CCImageTextRenderer.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/EAGLView.h"
#include "support/CCPointExtension.h"
#include "support/ccUTF8.h"
#include "textures/CCTexture2D.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

namespace {

// EAGLView finds the field that holds the keyboard by this name.
const char* const kClassName = "CustomUITextField";
const char* const kDefaultFontName = "Helvetica";
const char* const kBullet = "\xE2\x97\x8F";
const char* const kCaret = "|";
// Insets, in design points, scaled to view points like the rest of the field.
const float kTextInsetPoints = 5.0f;
const float kMinFontSize = 1.0f;

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The character at text[i]: its bytes (0 when malformed) and its code point.
size_t decodeAt(const std::string& text, size_t i, unsigned int* codePoint)
{
    return cc_utf8_decode(text.data() + i, text.size() - i, codePoint);
}

// The byte where the last character of valid UTF-8 text starts.
size_t lastCharacterStart(const std::string& text)
{
    size_t start = text.size() - 1;
    while (start > 0 && isContinuation(static_cast<unsigned char>(text[start])))
    {
        --start;
    }
    return start;
}

std::string bulletsPerCharacter(const std::string& text)
{
    std::string bullets;
    unsigned int codePoint = 0;
    for (size_t i = 0; i < text.size();)
    {
        const size_t length = decodeAt(text, i, &codePoint);
        i += std::max<size_t>(length, 1);
        bullets += kBullet;
    }
    return bullets;
}

float viewScaleX()
{
    return CCEGLView::sharedOpenGLView()->getScaleX();
}

float contentScale()
{
    EAGLView* view = EAGLView::sharedEGLView();
    return view ? view->getContentScaleFactor() : 1.0f;
}

// The width of the label's whole bitmap, in points: it may show only part of it.
float wholeWidth(CCLabelTTF* label)
{
    return label->getTexture() ? label->getTexture()->getContentSize().width : 0.0f;
}

// Shows the label's columns from x, at most width points of them.
void showColumns(CCLabelTTF* label, float x, float width)
{
    const CCRect rect = label->getTextureRect();
    label->setTextureRect(CCRect(x, rect.origin.y, std::min(width, wholeWidth(label) - x), rect.size.height));
}

// Where the label's last character lies in its bitmap, in points.
CCTextEnd lastCharacterOf(CCLabelTTF* label)
{
    const ccFontDefinition font = label->_prepareTextDefinition(true);
    CCTextEnd end;
    CCImage::lastCharacterOfString(label->getString(), font.m_fontName.c_str(), font.m_fontSize, end);
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    for (float* columns : {&end.left, &end.right, &end.inkLeft, &end.inkRight, &end.nextInk})
    {
        *columns /= scale;
    }
    return end;
}

// Beside text of the other direction the caret's usual gap may reach over that text's nearest
// letter (a narrow space between them): its bar stands no farther out than midway between the
// two letters' ink, on a whole pixel.
float caretBesideNextInk(const CCTextEnd& end, float caretLeft, CCLabelTTF* caret)
{
    if (!end.inkBeside)
    {
        return caretLeft;
    }
    const CCTextEnd bar = lastCharacterOf(caret);
    const float barMiddle = (bar.inkLeft + bar.inkRight) / 2;
    const float midway = end.rightToLeft ? (end.nextInk + end.inkLeft) / 2 : (end.inkRight + end.nextInk) / 2;
    const float usual = caretLeft + barMiddle;
    const float middle = end.rightToLeft ? std::max(usual, midway) : std::min(usual, midway);
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    return std::round((middle - barMiddle) * scale) / scale;
}

}

CustomUITextField::CustomUITextField(const CCRect& frame)
    : m_frame(frame),
      m_fontName(kDefaultFontName),
      m_fontSize(std::max(kMinFontSize, frame.size.height * 2 / 3)),
      m_textColor(ccWHITE),
      m_bSecure(false),
      m_bHidden(true),
      m_bFirstResponder(false),
      m_nKeyboardType(0),
      m_nReturnKeyType(0),
      m_nAutocorrectionType(0),
      m_nAutocapitalizationType(0),
      m_pDelegate(nullptr),
      m_pSuperview(nullptr),
      m_pDisplay(CCNode::create()),
      m_pTextLabel(CCLabelTTF::create("", m_fontName.c_str(), m_fontSize)),
      m_pCaret(CCLabelTTF::create(kCaret, m_fontName.c_str(), m_fontSize))
{
    // The display is the edit box's child, and the labels the display's: a script may remove
    // any of them, so the field keeps its own references.
    m_pDisplay->retain();
    m_pTextLabel->retain();
    m_pCaret->retain();
    m_pTextLabel->setAnchorPoint(ccp(0, 0.5f));
    m_pCaret->setAnchorPoint(ccp(0, 0.5f));
    m_pDisplay->addChild(m_pTextLabel);
    m_pDisplay->addChild(m_pCaret);
    refreshDisplay();
}

CustomUITextField::~CustomUITextField()
{
    // Going away is no end of editing that anyone is told of.
    m_pDelegate = nullptr;
    removeFromSuperview();
    m_pDisplay->removeFromParentAndCleanup(true);
    m_pDisplay->release();
    m_pTextLabel->release();
    m_pCaret->release();
}

int CustomUITextField::utf16Length(const std::string& text)
{
    int units = 0;
    unsigned int codePoint = 0;
    for (size_t i = 0; i < text.size();)
    {
        const size_t length = decodeAt(text, i, &codePoint);
        if (length == 0)
        {
            return -1;
        }
        units += codePoint > 0xFFFF ? 2 : 1;
        i += length;
    }
    return units;
}

const char* CustomUITextField::className() const
{
    return kClassName;
}

bool CustomUITextField::becomeFirstResponder()
{
    if (m_bFirstResponder)
    {
        return true;
    }
    if (!m_pSuperview || (m_pDelegate && !m_pDelegate->textFieldShouldBeginEditing(this)))
    {
        return false;
    }
    // The delegate's handlers may have taken the field off its view (a script removing its
    // box when editing begins) or begun editing themselves.
    if (!m_pSuperview || m_bFirstResponder)
    {
        return m_bFirstResponder;
    }
    m_bFirstResponder = true;
    m_pSuperview->subviewDidBecomeFirstResponder(this, m_frame);
    refreshDisplay();
    return true;
}

void CustomUITextField::resignFirstResponder()
{
    if (!m_bFirstResponder)
    {
        return;
    }
    // Cleared first: whatever the delegate does while editing ends cannot end it twice.
    m_bFirstResponder = false;
    if (m_pDelegate && !m_pDelegate->textFieldShouldEndEditing(this))
    {
        m_bFirstResponder = true;
        return;
    }
    if (m_pSuperview)
    {
        m_pSuperview->subviewDidResignFirstResponder(this);
    }
    refreshDisplay();
}

void CustomUITextField::insertText(const char* text)
{
    if (!m_bFirstResponder || !text || !*text)
    {
        return;
    }
    const std::string replacement(text);
    if (utf16Length(replacement) < 0)
    {
        CCLog("CustomUITextField: typed text that is not valid UTF-8 refused");
        return;
    }
    replaceCharacters(utf16Length(m_text), 0, replacement);
}

void CustomUITextField::deleteBackward()
{
    if (!m_bFirstResponder || m_text.empty())
    {
        return;
    }
    const std::string last = m_text.substr(lastCharacterStart(m_text));
    const int units = utf16Length(last);
    replaceCharacters(utf16Length(m_text) - units, units, "");
}

void CustomUITextField::insertReturn()
{
    // A single-line field takes no newline: the key only asks the delegate.
    if (m_bFirstResponder && m_pDelegate)
    {
        m_pDelegate->textFieldShouldReturn(this);
    }
}

void CustomUITextField::replaceCharacters(int location, int length, const std::string& replacement)
{
    if (m_pDelegate && !m_pDelegate->textFieldShouldChangeCharacters(this, location, length, replacement))
    {
        return;
    }
    // Edits come from the keyboard at the end of the text only.
    if (length > 0)
    {
        m_text.erase(lastCharacterStart(m_text));
    }
    m_text += replacement;
    refreshDisplay();
    if (m_pDelegate)
    {
        m_pDelegate->textFieldTextChanged(this);
    }
}

void CustomUITextField::addToSuperview(EAGLView* pView)
{
    if (pView == m_pSuperview)
    {
        return;
    }
    removeFromSuperview();
    if (!pView)
    {
        return;
    }
    m_pSuperview = pView;
    pView->addSubview(this);
}

void CustomUITextField::removeFromSuperview()
{
    if (!m_pSuperview)
    {
        return;
    }
    resignFirstResponder();
    // A view torn down before the field is no longer the shared one: nothing to tell it.
    if (m_pSuperview == EAGLView::sharedEGLView())
    {
        m_pSuperview->removeSubview(this);
    }
    m_pSuperview = nullptr;
}

void CustomUITextField::setText(const std::string& text)
{
    if (utf16Length(text) < 0)
    {
        CCLog("CustomUITextField: text that is not valid UTF-8 refused");
        return;
    }
    m_text = text;
    refreshDisplay();
}

void CustomUITextField::setPlaceholder(const std::string& placeholder)
{
    if (utf16Length(placeholder) < 0)
    {
        CCLog("CustomUITextField: placeholder that is not valid UTF-8 refused");
        return;
    }
    m_placeholder = placeholder;
    refreshDisplay();
}

void CustomUITextField::setFont(const std::string& name, float size)
{
    m_fontName = name.empty() ? kDefaultFontName : name;
    m_fontSize = std::max(kMinFontSize, size);
    for (CCLabelTTF* label : {m_pTextLabel, m_pCaret})
    {
        label->setFontName(m_fontName.c_str());
        label->setFontSize(m_fontSize);
    }
    refreshDisplay();
}

void CustomUITextField::setTextColor(const ccColor3B& color)
{
    m_textColor = color;
    refreshDisplay();
}

void CustomUITextField::setSecureTextEntry(bool secure)
{
    m_bSecure = secure;
    refreshDisplay();
}

void CustomUITextField::setHidden(bool hidden)
{
    m_bHidden = hidden;
    refreshDisplay();
}

void CustomUITextField::setFrame(const CCRect& frame)
{
    m_frame = frame;
    refreshDisplay();
}

const char* CustomUITextField::getShownText() const
{
    return m_pTextLabel->isVisible() ? m_pTextLabel->getString() : "";
}

float CustomUITextField::getCaretX() const
{
    return m_pCaret->getPositionX();
}

float CustomUITextField::textInset()
{
    return viewScaleX() * kTextInsetPoints / contentScale();
}

void CustomUITextField::refreshDisplay()
{
    m_pDisplay->setVisible(!m_bHidden);
    const bool empty = m_text.empty();
    const std::string shown = empty ? m_placeholder : (m_bSecure ? bulletsPerCharacter(m_text) : m_text);
    // Nothing to show is no text to render: the label is only hidden.
    m_pTextLabel->setVisible(!shown.empty());
    if (!shown.empty())
    {
        m_pTextLabel->setString(shown.c_str());
    }
    m_pTextLabel->setColor(empty ? ccGRAY : m_textColor);
    m_pCaret->setColor(m_textColor);
    m_pCaret->setVisible(m_bFirstResponder);

    const float inset = textInset();
    const float middle = m_frame.size.height / 2;
    const float caretWidth = m_pCaret->getContentSize().width;
    const float room = m_frame.size.width - 2 * inset - caretWidth;
    if (empty)
    {
        // A placeholder shows its start; the caret waits at the left for the first letter,
        // in room of its own beside a placeholder read right to left, as beside such text.
        const bool rightToLeft = !shown.empty() && showStart(m_pTextLabel, room);
        m_pTextLabel->setPosition(ccp(inset + (rightToLeft ? caretWidth : 0.0f), middle));
        m_pCaret->setPosition(ccp(inset, middle));
        return;
    }
    // The caret goes after the last character typed, wherever reordering put its run (a Latin
    // word or a number closing a right-to-left text stands at the left of the text before
    // it): beside it on the side the text goes on. The caret's room is kept where the
    // paragraph ends, so the text does not move when the caret comes to the end.
    const float width = wholeWidth(m_pTextLabel);
    CCTextEnd end;
    if (shown.find('\n') == std::string::npos)
    {
        end = lastCharacterOf(m_pTextLabel);
    }
    else
    {
        // Beside its last line the caret would stand over the middle line's letters: it stands
        // beside the whole text, on the side where the last line ends.
        const bool atLeft = CCImageTextRenderer::endsRightToLeft(shown);
        end.left = end.right = atLeft ? 0.0f : width;
        end.rightToLeft = end.paragraphRightToLeft = atLeft;
    }
    const float caretLeft =
        caretBesideNextInk(end, end.rightToLeft ? end.caret() - caretWidth : end.caret(), m_pCaret);
    // A right-to-left run at the start of a left-to-right line (after a mark, say) needs the
    // caret's room at the left too.
    const float roomLeft = end.paragraphRightToLeft ? caretWidth : std::max(0.0f, -caretLeft);
    float shownX = 0.0f;
    if (room > 0.0f && width > room)
    {
        // The shown columns keep the paragraph's end in view, moved as far as the character
        // and the caret beside it need to be in the field.
        const float least = std::max(end.right, caretLeft + roomLeft) - room;
        const float most = std::min(end.left, caretLeft + roomLeft);
        const float preferred = end.paragraphRightToLeft ? 0.0f : width - room;
        shownX = std::min(std::max(std::min(std::max(preferred, least), most), 0.0f), width - room);
        showColumns(m_pTextLabel, shownX, room);
    }
    else
    {
        showColumns(m_pTextLabel, 0.0f, width);
    }
    const float labelX = inset + roomLeft;
    m_pTextLabel->setPosition(ccp(labelX, middle));
    m_pCaret->setPosition(ccp(labelX + caretLeft - shownX, middle));
}

bool CustomUITextField::showStart(CCLabelTTF* label, float width)
{
    const float whole = wholeWidth(label);
    // A text read right to left starts at its right.
    const bool rightToLeft = CCImageTextRenderer::endsRightToLeft(label->getString());
    if (width <= 0.0f || whole <= width)
    {
        showColumns(label, 0.0f, whole);
    }
    else
    {
        showColumns(label, rightToLeft ? whole - width : 0.0f, width);
    }
    return rightToLeft;
}

NS_CC_EXT_END
