#ifndef TALVOK_OVERLAYBUTTON_H
#define TALVOK_OVERLAYBUTTON_H

// A flat button of a platform view: a coloured rectangle with a centred title, darker while
// pressed, its title greyed while disabled. A completed tap runs its action.

#include <functional>
#include <string>

#include "OverlayControl.h"
#include "ccTypes.h"

namespace lantern {
class CCLabelTTF;
class CCLayerColor;
}

class OverlayButton : public OverlayControl
{
public:
    typedef std::function<void()> Action;

    // Autoreleased. The title is drawn in the overlay's font at fontSize pixels.
    static OverlayButton* create(const std::string& name, const std::string& title, const lantern::CCSize& size,
                                 float fontSize);

    std::string title() const override { return m_title; }
    void setTitle(const std::string& title);
    void setAction(Action action) { m_action = std::move(action); }
    void setBackgroundColor(const lantern::ccColor4B& color);
    void setTitleColor(const lantern::ccColor3B& color);

    void setEnabled(bool enabled) override;
    void setHighlighted(bool highlighted) override;
    void activate() override;

private:
    bool init(const std::string& name, const std::string& title, const lantern::CCSize& size, float fontSize);
    void updateLook();

    std::string m_title;
    Action m_action;
    lantern::ccColor4B m_background = {255, 255, 255, 255};
    lantern::ccColor3B m_titleColor = {0, 122, 255};
    lantern::CCLayerColor* m_backgroundLayer = nullptr;
    lantern::CCLabelTTF* m_label = nullptr;
};

#endif
