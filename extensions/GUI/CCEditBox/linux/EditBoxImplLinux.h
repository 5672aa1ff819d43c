#ifndef LANTERN_EXT_EDITBOXIMPLLINUX_H
#define LANTERN_EXT_EDITBOXIMPLLINUX_H

// Drives an edit box's text field: opens and closes it over the GL view, keeps whether it is
// being edited, and turns the field's editing cycle into the box's delegate calls and script
// events ("began", "changed", "ended" then "return").

#include <memory>

#include "GUI/CCEditBox/linux/CustomUITextFieldDelegate.h"
#include "cocoa/CCGeometry.h"

NS_CC_EXT_BEGIN

class CCEditBoxImplLinux;
class CustomUITextField;

class CC_DLL EditBoxImplLinux : public CustomUITextFieldDelegate
{
public:
    // A hidden field with the frame (view points, origin top left).
    EditBoxImplLinux(const lantern::CCRect& frame, CCEditBoxImplLinux* pEditBox);
    ~EditBoxImplLinux() override;
    EditBoxImplLinux(const EditBoxImplLinux&) = delete;
    EditBoxImplLinux& operator=(const EditBoxImplLinux&) = delete;

    CustomUITextField* getTextField() const { return m_textField.get(); }
    bool getEditState() const { return m_bEditState; }

    // Puts the field on the shared GL view and gives it the keyboard.
    void openKeyboard();
    // The field gives the keyboard up and leaves the view.
    void closeKeyboard();

    bool textFieldShouldBeginEditing(CustomUITextField* textField) override;
    bool textFieldShouldEndEditing(CustomUITextField* textField) override;
    bool textFieldShouldChangeCharacters(CustomUITextField* textField, int location, int length,
                                         const std::string& replacement) override;
    void textFieldTextChanged(CustomUITextField* textField) override;
    bool textFieldShouldReturn(CustomUITextField* textField) override;

private:
    void sendScriptEvent(const char* name);

    std::unique_ptr<CustomUITextField> m_textField;
    bool m_bEditState;
    // The keyboard was up when this field began: the view's shift is computed again for it.
    bool m_bRepostKeyboard;
    CCEditBoxImplLinux* m_pEditBox;
};

NS_CC_EXT_END

#endif
