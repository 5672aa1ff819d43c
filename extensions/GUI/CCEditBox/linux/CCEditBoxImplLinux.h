#ifndef LANTERN_EXT_CCEDITBOXIMPLLINUX_H
#define LANTERN_EXT_CCEDITBOXIMPLLINUX_H

// The edit box on this platform: two engine labels show the text (bullets for a password) or
// the placeholder while the box is closed; editing opens our own text field over the GL view
// at the box's place, which draws itself over the box.

#include <memory>
#include <string>

#include "GUI/CCEditBox/CCEditBoxImpl.h"

namespace lantern {
class CCLabelTTF;
}

NS_CC_EXT_BEGIN

class CustomUITextField;
class EditBoxImplLinux;

class CC_DLL CCEditBoxImplLinux : public CCEditBoxImpl
{
public:
    explicit CCEditBoxImplLinux(CCEditBox* pEditBox);
    ~CCEditBoxImplLinux() override;

    // False, with a log line, when there is no GL view to put a text field on.
    bool initWithSize(const lantern::CCSize& size) override;
    void setFont(const char* pFontName, int fontSize) override;
    void setFontColor(const lantern::ccColor3B& color) override;
    void setPlaceholderFont(const char* pFontName, int fontSize) override;
    void setPlaceholderFontColor(const lantern::ccColor3B& color) override;
    void setInputMode(EditBoxInputMode inputMode) override;
    void setInputFlag(EditBoxInputFlag inputFlag) override;
    void setMaxLength(int maxLength) override;
    int getMaxLength() override;
    void setReturnType(KeyboardReturnType returnType) override;
    bool isEditing() override;
    void setText(const char* pText) override;
    const char* getText() override;
    void setPlaceHolder(const char* pText) override;
    void doAnimationWhenKeyboardMove(float duration, float distance) override;
    void openKeyboard() override;
    void closeKeyboard() override;
    void setPosition(const lantern::CCPoint& pos) override;
    void setVisible(bool visible) override;
    void setContentSize(const lantern::CCSize& size) override;
    void setAnchorPoint(const lantern::CCPoint& anchorPoint) override;
    void visit() override;
    void onEnter() override;
    void onEndEditing() override;

    // Null before initWithSize succeeds.
    CustomUITextField* getTextField() const;
    lantern::CCLabelTTF* getLabel() const { return m_pLabel; }
    lantern::CCLabelTTF* getLabelPlaceHolder() const { return m_pLabelPlaceHolder; }

private:
    void initInactiveLabels(const lantern::CCSize& size);
    void setInactiveText(const char* pText);
    // Cuts the labels shown at rest to the box.
    void clipInactiveLabels();
    void adjustTextFieldPosition();
    // Design points to the field's view points.
    float scaleToView(float value, float glScale) const;

    lantern::CCLabelTTF* m_pLabel;
    lantern::CCLabelTTF* m_pLabelPlaceHolder;
    lantern::CCSize m_tContentSize;
    lantern::CCPoint m_obPosition;
    lantern::CCPoint m_obAnchorPoint;
    std::unique_ptr<EditBoxImplLinux> m_systemControl;
    int m_nMaxTextLength;
    bool m_bInRetinaMode;
};

NS_CC_EXT_END

#endif
