#ifndef TALVOK_OVERLAYCONTROL_H
#define TALVOK_OVERLAYCONTROL_H

// Something a player taps on a platform view: a button, a text field. It has the outlet name
// the code knows it by and the title the player reads, so that scripted input can find it by
// either; a tap that starts and ends on it activates it.

#include <string>

#include "base_nodes/CCNode.h"

class OverlayControl : public lantern::CCNode
{
public:
    const std::string& name() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    virtual std::string title() const { return std::string(); }

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    virtual void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    bool isHighlighted() const { return m_highlighted; }

    // Visible itself and through every ancestor.
    bool isShownOnScreen();
    // Shown and the world point inside its rectangle.
    bool containsWorldPoint(const lantern::CCPoint& world);
    // The centre of its rectangle in world coordinates.
    lantern::CCPoint worldCentre();

    // A completed tap.
    virtual void activate() = 0;

private:
    std::string m_name;
    bool m_enabled = true;
    bool m_highlighted = false;
};

#endif
