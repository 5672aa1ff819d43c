#ifndef TALVOK_ZVACTIONSHEET_H
#define TALVOK_ZVACTIONSHEET_H

// A modal sheet of choices at the bottom of a dimmed screen: its title, then a button per
// choice, the last one (cancel) set apart. A tap on a button, or anywhere off the sheet's
// panel (which answers as cancel), takes the sheet away, then answers once with the index.

#include <string>
#include <vector>

#include "ZVChoiceView.h"

class ZVActionSheet : public ZVChoiceView
{
public:
    ZVActionSheet(int tag, const std::string& title, const std::vector<std::string>& buttons, Answer answer);

    const std::string& title() const { return m_title; }
    // The last button's index; -1 without buttons.
    int cancelButtonIndex() const { return static_cast<int>(buttons().size()) - 1; }

    void viewDidLoad() override;

protected:
    void backgroundTapped(const lantern::CCPoint& world) override;

private:
    std::string m_title;
    lantern::CCNode* m_panel = nullptr;
};

#endif
