#ifndef TALVOK_ZVCHOICEVIEW_H
#define TALVOK_ZVCHOICEVIEW_H

// A modal view that asks the player to choose one of its buttons (an alert, a sheet): the
// choice takes the view away, then answers once with the button's index.

#include <functional>
#include <string>
#include <vector>

#include "ZVViewController.h"

class ZVChoiceView : public ZVViewController
{
public:
    typedef std::function<void(int)> Answer;

    ZVChoiceView(int tag, const std::vector<std::string>& buttons, Answer answer);

    int tag() const { return m_tag; }
    const std::vector<std::string>& buttons() const { return m_buttons; }

protected:
    // The button of that index with the overlay's look, choosing its index when tapped.
    OverlayControl* makeButton(size_t index, const lantern::CCSize& size);
    void choose(int index);

private:
    int m_tag;
    std::vector<std::string> m_buttons;
    Answer m_answer;
};

#endif
