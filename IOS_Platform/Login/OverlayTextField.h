#ifndef TALVOK_OVERLAYTEXTFIELD_H
#define TALVOK_OVERLAYTEXTFIELD_H

// A text field of a platform view: the edit box's text field of this platform (SDL text
// input, bullets when secure, the simulated keyboard) drawn where the control lies; a tap
// gives it the keyboard. Its text is never logged.

#include <memory>
#include <string>

#include "OverlayControl.h"

namespace lantern {
namespace extension {
class CustomUITextField;
}
}

class OverlayTextField : public OverlayControl
{
public:
    typedef lantern::extension::CustomUITextField TextField;

    // Autoreleased; size and font size in pixels of the view.
    static OverlayTextField* create(const std::string& name, const std::string& placeholder,
                                    const lantern::CCSize& size, float fontSize);
    ~OverlayTextField() override;

    TextField* field() const { return m_field.get(); }
    std::string title() const override;
    // Takes the keyboard, its frame brought to where the control is on screen first.
    void activate() override;
    // The control's rectangle in view points of the platform view, origin top left.
    lantern::CCRect screenFrame();

private:
    bool init(const std::string& name, const std::string& placeholder, const lantern::CCSize& size, float fontSize);

    std::unique_ptr<TextField> m_field;
};

#endif
