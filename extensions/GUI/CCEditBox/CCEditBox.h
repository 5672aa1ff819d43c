#ifndef LANTERN_EXT_CCEDITBOX_H
#define LANTERN_EXT_CCEDITBOX_H

// A single-line text input in the scene graph: a button over a nine-slice background that
// shows its text (or a grey placeholder) in labels, and opens the platform's text field in its
// place when tapped. While the keyboard covers the box being edited the view slides up. Scripts
// hear "began", "changed", "ended" and "return". Main thread only.

#include <string>

#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCEditBox/CCEditBoxDelegate.h"
#include "text_input_node/CCIMEDelegate.h"

NS_CC_EXT_BEGIN

class CCEditBoxImpl;
class CCScale9Sprite;

enum KeyboardReturnType
{
    kKeyboardReturnTypeDefault = 0,
    kKeyboardReturnTypeDone,
    kKeyboardReturnTypeSend,
    kKeyboardReturnTypeSearch,
    kKeyboardReturnTypeGo,
};

enum EditBoxInputMode
{
    kEditBoxInputModeAny = 0,
    kEditBoxInputModeEmailAddr,
    kEditBoxInputModeNumeric,
    kEditBoxInputModePhoneNumber,
    kEditBoxInputModeUrl,
    kEditBoxInputModeDecimal,
    kEditBoxInputModeSingleLine,
};

enum EditBoxInputFlag
{
    kEditBoxInputFlagPassword = 0,
    kEditBoxInputFlagSensitive,
    kEditBoxInputFlagInitialCapsWord,
    kEditBoxInputFlagInitialCapsSentence,
    kEditBoxInputFlagInitialCapsAllCharacters,
};

class CC_DLL CCEditBox : public CCControlButton, public lantern::CCIMEDelegate
{
public:
    CCEditBox();
    ~CCEditBox() override;

    // Null when the button cannot be made, or the platform has no text field for it.
    static CCEditBox* create(const lantern::CCSize& size, CCScale9Sprite* pNormal9SpriteBg,
                             CCScale9Sprite* pPressed9SpriteBg = nullptr,
                             CCScale9Sprite* pDisabled9SpriteBg = nullptr);
    // False when the button fails; a box whose text field could not be made still reports
    // true (create refuses it).
    virtual bool initWithSizeAndBackgroundSprite(const lantern::CCSize& size, CCScale9Sprite* pNormal9SpriteBg);

    // Not retained.
    void setDelegate(CCEditBoxDelegate* pDelegate);
    CCEditBoxDelegate* getDelegate() { return m_pDelegate; }
    void registerScriptEditBoxHandler(int handler);
    void unregisterScriptEditBoxHandler();
    int getScriptEditBoxHandler() { return m_nScriptEditBoxHandler; }

    void setText(const char* pText);
    const char* getText();
    void setFont(const char* pFontName, int fontSize);
    void setFontName(const char* pFontName);
    void setFontSize(int fontSize);
    void setFontColor(const lantern::ccColor3B& color);
    void setPlaceholderFont(const char* pFontName, int fontSize);
    void setPlaceholderFontName(const char* pFontName);
    void setPlaceholderFontSize(int fontSize);
    void setPlaceholderFontColor(const lantern::ccColor3B& color);
    void setPlaceHolder(const char* pText);
    const char* getPlaceHolder();
    void setInputMode(EditBoxInputMode inputMode);
    void setMaxLength(int maxLength);
    int getMaxLength();
    void setInputFlag(EditBoxInputFlag inputFlag);
    void setReturnType(KeyboardReturnType returnType);

    using CCControlButton::setPosition;
    void setPosition(const lantern::CCPoint& pos) override;
    void setVisible(bool visible) override;
    void setContentSize(const lantern::CCSize& size) override;
    void setAnchorPoint(const lantern::CCPoint& anchorPoint) override;
    void visit() override;
    void onEnter() override;
    void onExit() override;

    void keyboardWillShow(lantern::CCIMEKeyboardNotificationInfo& info) override;
    void keyboardDidShow(lantern::CCIMEKeyboardNotificationInfo& info) override;
    void keyboardWillHide(lantern::CCIMEKeyboardNotificationInfo& info) override;
    void keyboardDidHide(lantern::CCIMEKeyboardNotificationInfo& info) override;

    // The box's reaction to a tap: opens the keyboard.
    void touchDownAction(lantern::CCObject* pSender, CCControlEvent controlEvent);

    // The platform side; null for a box made by new and not initialised.
    CCEditBoxImpl* getImpl() { return m_pEditBoxImpl; }
    EditBoxInputMode getInputMode() const { return m_eEditBoxInputMode; }
    EditBoxInputFlag getInputFlag() const { return m_eEditBoxInputFlag; }
    float getAdjustHeight() const { return m_fAdjustHeight; }

private:
    CCEditBoxImpl* m_pEditBoxImpl;
    CCEditBoxDelegate* m_pDelegate;
    EditBoxInputMode m_eEditBoxInputMode;
    EditBoxInputFlag m_eEditBoxInputFlag;
    KeyboardReturnType m_eKeyboardReturnType;
    std::string m_strText;
    std::string m_strPlaceHolder;
    std::string m_strFontName;
    std::string m_strPlaceholderFontName;
    int m_nFontSize;
    int m_nPlaceholderFontSize;
    lantern::ccColor3B m_colText;
    lantern::ccColor3B m_colPlaceHolder;
    int m_nMaxLength;
    float m_fAdjustHeight;
    int m_nScriptEditBoxHandler;
    // Whether the platform could make the text field; create refuses a box without one.
    bool m_bHasTextField;
};

NS_CC_EXT_END

#endif
