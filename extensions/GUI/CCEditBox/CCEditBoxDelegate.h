#ifndef LANTERN_EXT_CCEDITBOXDELEGATE_H
#define LANTERN_EXT_CCEDITBOXDELEGATE_H

// Hears an edit box's editing cycle: begin, each change of the text, end, then return.

#include <string>

#include "CCPlatformMacros.h"

NS_CC_EXT_BEGIN

class CCEditBox;

class CC_DLL CCEditBoxDelegate
{
public:
    virtual ~CCEditBoxDelegate() {}

    virtual void editBoxEditingDidBegin(CCEditBox* editBox) {}
    virtual void editBoxEditingDidEnd(CCEditBox* editBox) {}
    virtual void editBoxTextChanged(CCEditBox* editBox, const std::string& text) {}
    // Comes right after editBoxEditingDidEnd, whatever ended the editing.
    virtual void editBoxReturn(CCEditBox* editBox) = 0;
};

NS_CC_EXT_END

#endif
