#ifndef TALVOK_OVERLAYTIP_H
#define TALVOK_OVERLAYTIP_H

// The overlay a view controller puts over its view for a tip: a dark box with a line of
// text in the middle of the view, in its busy form with a spinner turning above the text.
// The spinner turns by an engine action, so on the director's frame clock.

#include <string>

#include "base_nodes/CCNode.h"

class OverlayTip : public lantern::CCNode
{
public:
    // Autoreleased; covers a view of that size.
    static OverlayTip* create(const std::string& text, bool busy, const lantern::CCSize& viewSize);

    const std::string& text() const { return m_text; }
    bool isBusy() const { return m_spinner != nullptr; }
    // The spinner's current turn in degrees; 0 without one.
    float spinnerRotation();

private:
    bool init(const std::string& text, bool busy, const lantern::CCSize& viewSize);

    std::string m_text;
    lantern::CCNode* m_spinner = nullptr;
};

#endif
