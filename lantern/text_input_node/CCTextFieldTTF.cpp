/*
 * A TTF label that edits text typed on the keyboard: the dispatcher feeds it inserted text and
 * backspaces, and it keeps the input in m_pInputText. The label shows that input, or bullets when
 * secure entry is on, or the placeholder in m_ColorSpaceHolder when the input is empty. An
 * optional delegate can veto attaching, detaching, each insertion, each deletion and drawing. A
 * successful attach or detach also opens or closes the platform keyboard.
 */
#include "text_input_node/CCTextFieldTTF.h"

#include <cstring>

#include "CCDirector.h"
#include "platform/linux/CCEGLView.h"
#include "text_input_node/CCIMEDispatcher.h"

NS_CC_BEGIN

namespace {

const char* const kBullet = "\xe2\x80\xa2";
const ccColor3B kPlaceholderColor = {127, 127, 127};

bool isContinuationByte(unsigned char c)
{
    return c >= 0x80 && c <= 0xBF;
}

// Counts UTF-8 characters by skipping continuation bytes: the bytes 0x61 0xC3 0xA9 count as 2.
int charactersIn(const char* text, size_t length)
{
    int count = 0;
    for (size_t i = 0; i < length; ++i)
    {
        count += isContinuationByte(static_cast<unsigned char>(text[i])) ? 0 : 1;
    }
    return count;
}

void setKeyboardOpen(bool open)
{
    if (CCEGLView* view = CCDirector::sharedDirector()->getOpenGLView())
    {
        view->setIMEKeyboardState(open);
    }
}

}

CCTextFieldTTF::CCTextFieldTTF()
    : m_pDelegate(nullptr)
    , m_nCharCount(0)
    , m_ColorSpaceHolder(kPlaceholderColor)
    , m_bSecureTextEntry(false)
{
}

// This body runs before ~CCIMEDelegate, whose removeDelegate clears the attachment, so the check
// must be made here.
CCTextFieldTTF::~CCTextFieldTTF()
{
    // Otherwise the keyboard would stay open with nothing attached, and the view would drop
    // every touch while it shows.
    if (CCIMEDispatcher::sharedDispatcher()->isAttached(this))
    {
        setKeyboardOpen(false);
    }
}

CCTextFieldTTF* CCTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder, const CCSize& dimensions,
                                                         CCTextAlignment alignment, const char* fontName,
                                                         float fontSize)
{
    CCTextFieldTTF* field = new CCTextFieldTTF();
    // The label starts as an empty string; setPlaceHolder below then shows the placeholder because
    // there is no input yet, and a null placeholder leaves the label empty.
    if (!field->initWithPlaceHolder("", dimensions, alignment, fontName, fontSize))
    {
        delete field;
        return nullptr;
    }
    field->autorelease();
    if (placeholder)
    {
        field->setPlaceHolder(placeholder);
    }
    return field;
}

CCTextFieldTTF* CCTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder, const char* fontName,
                                                         float fontSize)
{
    CCTextFieldTTF* field = new CCTextFieldTTF();
    if (!field->initWithString("", fontName, fontSize))
    {
        delete field;
        return nullptr;
    }
    field->autorelease();
    if (placeholder)
    {
        field->setPlaceHolder(placeholder);
    }
    return field;
}

bool CCTextFieldTTF::initWithPlaceHolder(const char* placeholder, const CCSize& dimensions,
                                         CCTextAlignment alignment, const char* fontName, float fontSize)
{
    if (placeholder)
    {
        m_pPlaceHolder = placeholder;
    }
    return CCLabelTTF::initWithString(m_pPlaceHolder.c_str(), fontName, fontSize, dimensions, alignment);
}

bool CCTextFieldTTF::initWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize)
{
    if (placeholder)
    {
        m_pPlaceHolder = placeholder;
    }
    return CCLabelTTF::initWithString(m_pPlaceHolder.c_str(), fontName, fontSize);
}

bool CCTextFieldTTF::attachWithIME()
{
    bool attached = CCIMEDelegate::attachWithIME();
    if (attached)
    {
        // The keyboard opens only when the dispatcher accepted the attach; a vetoed attach leaves
        // it as it was.
        setKeyboardOpen(true);
    }
    return attached;
}

bool CCTextFieldTTF::detachWithIME()
{
    bool detached = CCIMEDelegate::detachWithIME();
    if (detached)
    {
        setKeyboardOpen(false);
    }
    return detached;
}

bool CCTextFieldTTF::canAttachWithIME()
{
    // With no delegate set, attaching and detaching are always allowed.
    return m_pDelegate ? !m_pDelegate->vetoAttachWithIME(this) : true;
}

bool CCTextFieldTTF::canDetachWithIME()
{
    return m_pDelegate ? !m_pDelegate->vetoDetachWithIME(this) : true;
}

void CCTextFieldTTF::insertText(const char* text, int len)
{
    if (!text || len <= 0)
    {
        return;
    }
    std::string insert(text, static_cast<size_t>(len));
    // Only text before the first newline is inserted: for "ab\ncd" the field gains "ab", the
    // newline ends input, and "cd" is dropped.
    size_t newline = insert.find('\n');
    if (newline != std::string::npos)
    {
        insert.resize(newline);
    }
    if (!insert.empty())
    {
        // A veto on the text returns before the newline is offered, so the field then stays
        // attached.
        if (m_pDelegate &&
            m_pDelegate->vetoInsertText(this, insert.c_str(), static_cast<int>(insert.size())))
        {
            return;
        }
        std::string sText = m_pInputText + insert;
        setString(sText.c_str());
    }
    if (newline == std::string::npos)
    {
        return;
    }
    // A newline ends the input.
    if (m_pDelegate && m_pDelegate->vetoInsertText(this, "\n", 1))
    {
        return;
    }
    detachWithIME();
}

void CCTextFieldTTF::deleteBackward()
{
    size_t len = m_pInputText.length();
    if (len == 0)
    {
        return;
    }
    size_t deleteLen = 1;
    // Walks back over continuation bytes to the start of the last character: for 0x61 0xC3 0xA9 it
    // stops at 0xC3, deleting 2 bytes and leaving "a".
    while (deleteLen < len && isContinuationByte(static_cast<unsigned char>(m_pInputText[len - deleteLen])))
    {
        ++deleteLen;
    }
    if (m_pDelegate &&
        m_pDelegate->vetoDeleteBackward(this, m_pInputText.c_str() + len - deleteLen,
                                               static_cast<int>(deleteLen)))
    {
        return;
    }
    // Deleting the whole input shows the placeholder again and resets the count.
    if (deleteLen >= len)
    {
        m_pInputText.clear();
        m_nCharCount = 0;
        CCLabelTTF::setString(m_pPlaceHolder.c_str());
        return;
    }
    std::string sText(m_pInputText.c_str(), len - deleteLen);
    setString(sText.c_str());
}

const char* CCTextFieldTTF::getContentText()
{
    return m_pInputText.c_str();
}

void CCTextFieldTTF::draw()
{
    if (m_pDelegate && m_pDelegate->vetoDraw(this))
    {
        return;
    }
    if (!m_pInputText.empty())
    {
        CCLabelTTF::draw();
        return;
    }
    // An empty field draws the placeholder in m_ColorSpaceHolder, then restores the label color so
    // getColor still reports it unchanged.
    ccColor3B color = getColor();
    setColor(m_ColorSpaceHolder);
    CCLabelTTF::draw();
    setColor(color);
}

void CCTextFieldTTF::setString(const char* text)
{
    m_pInputText = text ? text : "";
    std::string displayText = m_pInputText;
    if (m_bSecureTextEntry)
    {
        displayText.clear();
        for (size_t i = 0; i < m_pInputText.length(); ++i)
        {
            displayText += kBullet;
        }
    }
    // The label shows the placeholder whenever the input is empty; m_nCharCount counts the input's
    // characters, not the displayed bullets.
    CCLabelTTF::setString(m_pInputText.empty() ? m_pPlaceHolder.c_str() : displayText.c_str());
    m_nCharCount = charactersIn(m_pInputText.c_str(), m_pInputText.length());
}

const char* CCTextFieldTTF::getString()
{
    return m_pInputText.c_str();
}

void CCTextFieldTTF::setPlaceHolder(const char* text)
{
    m_pPlaceHolder = text ? text : "";
    // While there is input the label shows that input, so only the stored placeholder changes.
    if (m_pInputText.empty())
    {
        CCLabelTTF::setString(m_pPlaceHolder.c_str());
    }
}

const char* CCTextFieldTTF::getPlaceHolder()
{
    return m_pPlaceHolder.c_str();
}

void CCTextFieldTTF::setSecureTextEntry(bool value)
{
    if (m_bSecureTextEntry == value)
    {
        return;
    }
    m_bSecureTextEntry = value;
    // Passes the current input through setString again so the label switches between bullets and
    // plain text.
    std::string text = m_pInputText;
    setString(text.c_str());
}

bool CCTextFieldTTF::isSecureTextEntry()
{
    return m_bSecureTextEntry;
}

NS_CC_END
