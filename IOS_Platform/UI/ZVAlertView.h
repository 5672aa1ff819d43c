#ifndef TALVOK_ZVALERTVIEW_H
#define TALVOK_ZVALERTVIEW_H

// A modal alert without title: the message over a dimmed screen and a row of buttons (one
// above the other when there are more than two). A tap on a button takes the alert away,
// then answers once with the button's index.

#include <string>
#include <vector>

#include "ZVChoiceView.h"

class ZVAlertView : public ZVChoiceView
{
public:
    ZVAlertView(int tag, const std::string& message, const std::vector<std::string>& buttons, Answer answer);

    const std::string& message() const { return m_message; }

    void viewDidLoad() override;

private:
    std::string m_message;
};

#endif
