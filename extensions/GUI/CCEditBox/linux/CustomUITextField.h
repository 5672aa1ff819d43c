#ifndef LANTERN_EXT_CUSTOMUITEXTFIELD_H
#define LANTERN_EXT_CUSTOMUITEXTFIELD_H

// The edit box's text field on this platform: a control over the GL view that takes the
// keyboard as first responder (SDL text input at its frame, the simulated keyboard shown),
// keeps its text as UTF-8 and draws it with engine labels: the text (bullets when secure) or
// the placeholder, and a caret while it holds the keyboard. Keyboard kinds, return keys,
// autocorrection and capitalisation are kept as values for the platform's keyboard.

#include <string>

#include "cocoa/CCGeometry.h"
#include "ccTypes.h"
#include "platform/linux/EAGLSubview.h"

namespace lantern {
class CCEGLView;
class CCLabelTTF;
class CCNode;
class EAGLView;
}

NS_CC_EXT_BEGIN

class CustomUITextFieldDelegate;

class CC_DLL CustomUITextField : public lantern::EAGLSubview
{
public:
    // frame in view points, origin top left.
    explicit CustomUITextField(const lantern::CCRect& frame);
    ~CustomUITextField() override;
    CustomUITextField(const CustomUITextField&) = delete;
    CustomUITextField& operator=(const CustomUITextField&) = delete;

    // UTF-16 units of valid UTF-8 text (two for a character past U+FFFF); -1 when the text is
    // not valid UTF-8.
    static int utf16Length(const std::string& text);

    const char* className() const override;
    bool isFirstResponder() const override { return m_bFirstResponder; }
    // Asks the delegate, then takes the keyboard from the view. Needs a superview.
    bool becomeFirstResponder();
    void resignFirstResponder() override;
    // Typed text: invalid UTF-8 is refused; the delegate may refuse the edit.
    void insertText(const char* text) override;
    // Removes the last character.
    void deleteBackward() override;
    void insertReturn() override;

    void addToSuperview(lantern::EAGLView* pView);
    void removeFromSuperview();
    lantern::EAGLView* getSuperview() const { return m_pSuperview; }

    // Not owned; null stops every call to it.
    void setDelegate(CustomUITextFieldDelegate* pDelegate) { m_pDelegate = pDelegate; }

    // Set by the program: no delegate call. Invalid UTF-8 is refused.
    void setText(const std::string& text);
    const std::string& getText() const { return m_text; }
    void setPlaceholder(const std::string& placeholder);
    const std::string& getPlaceholder() const { return m_placeholder; }
    // Size in view points.
    void setFont(const std::string& name, float size);
    const std::string& getFontName() const { return m_fontName; }
    float getFontSize() const { return m_fontSize; }
    void setTextColor(const lantern::ccColor3B& color);
    void setSecureTextEntry(bool secure);
    bool isSecureTextEntry() const { return m_bSecure; }
    void setHidden(bool hidden);
    bool isHidden() const { return m_bHidden; }
    const lantern::CCRect& getFrame() const { return m_frame; }
    void setFrame(const lantern::CCRect& frame);

    void setKeyboardType(int type) { m_nKeyboardType = type; }
    int getKeyboardType() const { return m_nKeyboardType; }
    void setReturnKeyType(int type) { m_nReturnKeyType = type; }
    int getReturnKeyType() const { return m_nReturnKeyType; }
    void setAutocorrectionType(int type) { m_nAutocorrectionType = type; }
    int getAutocorrectionType() const { return m_nAutocorrectionType; }
    void setAutocapitalizationType(int type) { m_nAutocapitalizationType = type; }
    int getAutocapitalizationType() const { return m_nAutocapitalizationType; }

    // What the field draws, laid out in its frame's points with the origin bottom left; the
    // owner places it over the box it edits. Retained by the field.
    lantern::CCNode* getDisplayNode() const { return m_pDisplay; }
    // What the text label shows now (the text, bullets or the placeholder).
    const char* getShownText() const;
    // The caret's x in frame points, from the field's left edge.
    float getCaretX() const;

    // Shows at most width points of the label, from its text's start: its left end, or its
    // right end in a text read right to left (the answer).
    static bool showStart(lantern::CCLabelTTF* label, float width);

private:
    // The text's inset on each side, in view points.
    static float textInset();
    void replaceCharacters(int location, int length, const std::string& replacement);
    void refreshDisplay();

    lantern::CCRect m_frame;
    std::string m_text;
    std::string m_placeholder;
    std::string m_fontName;
    float m_fontSize;
    lantern::ccColor3B m_textColor;
    bool m_bSecure;
    bool m_bHidden;
    bool m_bFirstResponder;
    int m_nKeyboardType;
    int m_nReturnKeyType;
    int m_nAutocorrectionType;
    int m_nAutocapitalizationType;
    CustomUITextFieldDelegate* m_pDelegate;
    lantern::EAGLView* m_pSuperview;
    lantern::CCNode* m_pDisplay;
    lantern::CCLabelTTF* m_pTextLabel;
    lantern::CCLabelTTF* m_pCaret;
};

NS_CC_EXT_END

#endif
