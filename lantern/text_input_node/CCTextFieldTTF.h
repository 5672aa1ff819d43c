#ifndef LANTERN_CCTEXTFIELDTTF_H
#define LANTERN_CCTEXTFIELDTTF_H

// An editable TTF label: it shows the typed text (bullets with secure entry) or a grey
// placeholder, attaches itself to the keyboard, and lets an optional delegate veto each step.
// Main thread only.

#include <string>

#include "label_nodes/CCLabelTTF.h"
#include "text_input_node/CCIMEDelegate.h"

NS_CC_BEGIN

class CCTextFieldTTF;

class CC_DLL CCTextFieldDelegate
{
public:
    // Each returns true to refuse.
    virtual bool vetoAttachWithIME(CCTextFieldTTF* sender) { return false; }
    virtual bool vetoDetachWithIME(CCTextFieldTTF* sender) { return false; }
    virtual bool vetoInsertText(CCTextFieldTTF* sender, const char* text, int nLen) { return false; }
    virtual bool vetoDeleteBackward(CCTextFieldTTF* sender, const char* delText, int nLen) { return false; }
    // True when the delegate drew the field itself.
    virtual bool vetoDraw(CCTextFieldTTF* sender) { return false; }

protected:
    ~CCTextFieldDelegate() = default;
};

class CC_DLL CCTextFieldTTF : public CCLabelTTF, public CCIMEDelegate
{
public:
    CCTextFieldTTF();
    // Destroyed while attached, it closes the keyboard.
    ~CCTextFieldTTF() override;

    static CCTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const CCSize& dimensions,
                                                    CCTextAlignment alignment, const char* fontName,
                                                    float fontSize);
    static CCTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize);
    bool initWithPlaceHolder(const char* placeholder, const CCSize& dimensions, CCTextAlignment alignment,
                             const char* fontName, float fontSize);
    bool initWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize);

    // Attached, the keyboard opens; detached, it closes.
    bool attachWithIME() override;
    bool detachWithIME() override;

    virtual CCTextFieldDelegate* getDelegate() { return m_pDelegate; }
    virtual void setDelegate(CCTextFieldDelegate* delegate) { m_pDelegate = delegate; }
    virtual int getCharCount() { return m_nCharCount; }
    virtual const ccColor3B& getColorSpaceHolder() { return m_ColorSpaceHolder; }
    virtual void setColorSpaceHolder(const ccColor3B& color) { m_ColorSpaceHolder = color; }

    void setString(const char* text) override;
    const char* getString() override;
    virtual void setPlaceHolder(const char* text);
    virtual const char* getPlaceHolder();
    virtual void setSecureTextEntry(bool value);
    virtual bool isSecureTextEntry();

    void draw() override;

protected:
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void insertText(const char* text, int len) override;
    void deleteBackward() override;
    const char* getContentText() override;

    CCTextFieldDelegate* m_pDelegate;
    int m_nCharCount;
    std::string m_pInputText;
    std::string m_pPlaceHolder;
    ccColor3B m_ColorSpaceHolder;
    bool m_bSecureTextEntry;
};

NS_CC_END

#endif
