#ifndef LANTERN_EXT_CUSTOMUITEXTFIELDDELEGATE_H
#define LANTERN_EXT_CUSTOMUITEXTFIELDDELEGATE_H

// What a text field asks and tells while it is edited, in the order a phone's text field does.

#include <string>

#include "CCPlatformMacros.h"

NS_CC_EXT_BEGIN

class CustomUITextField;

class CC_DLL CustomUITextFieldDelegate
{
public:
    virtual ~CustomUITextFieldDelegate() {}

    // Before the field takes the keyboard; false keeps it from editing.
    virtual bool textFieldShouldBeginEditing(CustomUITextField* textField) = 0;
    // Before the field gives up the keyboard.
    virtual bool textFieldShouldEndEditing(CustomUITextField* textField) = 0;
    // Before an edit replaces the range (in UTF-16 units) with the replacement (UTF-8).
    virtual bool textFieldShouldChangeCharacters(CustomUITextField* textField, int location, int length,
                                                 const std::string& replacement) = 0;
    // After each edit made by the user.
    virtual void textFieldTextChanged(CustomUITextField* textField) = 0;
    // The return key; the answer says whether the key is typed into the field.
    virtual bool textFieldShouldReturn(CustomUITextField* textField) = 0;
};

NS_CC_EXT_END

#endif
