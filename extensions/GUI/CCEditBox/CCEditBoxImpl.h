#ifndef LANTERN_EXT_CCEDITBOXIMPL_H
#define LANTERN_EXT_CCEDITBOXIMPL_H

// The platform side of an edit box: the system text field the box opens for editing, and the
// labels that show its text while it is closed. One implementation per platform, made by
// __createSystemEditBox.

#include "GUI/CCEditBox/CCEditBox.h"

NS_CC_EXT_BEGIN

class CC_DLL CCEditBoxImpl
{
public:
    explicit CCEditBoxImpl(CCEditBox* pEditBox) : m_pDelegate(nullptr), m_pEditBox(pEditBox) {}
    virtual ~CCEditBoxImpl() {}

    virtual bool initWithSize(const lantern::CCSize& size) = 0;
    virtual void setFont(const char* pFontName, int fontSize) = 0;
    virtual void setFontColor(const lantern::ccColor3B& color) = 0;
    virtual void setPlaceholderFont(const char* pFontName, int fontSize) = 0;
    virtual void setPlaceholderFontColor(const lantern::ccColor3B& color) = 0;
    virtual void setInputMode(EditBoxInputMode inputMode) = 0;
    virtual void setInputFlag(EditBoxInputFlag inputFlag) = 0;
    virtual void setMaxLength(int maxLength) = 0;
    virtual int getMaxLength() = 0;
    virtual void setReturnType(KeyboardReturnType returnType) = 0;
    virtual bool isEditing() = 0;
    virtual void setText(const char* pText) = 0;
    virtual const char* getText() = 0;
    virtual void setPlaceHolder(const char* pText) = 0;
    virtual void doAnimationWhenKeyboardMove(float duration, float distance) = 0;
    virtual void openKeyboard() = 0;
    virtual void closeKeyboard() = 0;
    virtual void setPosition(const lantern::CCPoint& pos) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setContentSize(const lantern::CCSize& size) = 0;
    virtual void setAnchorPoint(const lantern::CCPoint& anchorPoint) = 0;
    virtual void visit() = 0;
    virtual void onEnter() = 0;
    virtual void onEndEditing() = 0;

    void setDelegate(CCEditBoxDelegate* pDelegate) { m_pDelegate = pDelegate; }
    CCEditBoxDelegate* getDelegate() { return m_pDelegate; }
    CCEditBox* getCCEditBox() { return m_pEditBox; }

protected:
    CCEditBoxDelegate* m_pDelegate;
    CCEditBox* m_pEditBox;
};

// The platform's implementation for the box; owned by the box.
extern CCEditBoxImpl* __createSystemEditBox(CCEditBox* pEditBox);

NS_CC_EXT_END

#endif
