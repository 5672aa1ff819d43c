/*
 * Shared base of the alert and the sheet. It keeps the titles and the one-shot answer, and builds
 * each button so a tap reports its index. choose takes the view away before handing that index to
 * the answer.
 */
#include "ZVChoiceView.h"

#include "OverlayButton.h"
#include "OverlayStyle.h"

USING_NS_CC;

ZVChoiceView::ZVChoiceView(int tag, const std::vector<std::string>& buttons, Answer answer)
    : m_tag(tag), m_buttons(buttons), m_answer(std::move(answer))
{
}

OverlayControl* ZVChoiceView::makeButton(size_t index, const CCSize& size)
{
    OverlayButton* button =
        OverlayButton::create("button" + std::to_string(index), m_buttons[index], size, OverlayStyle::kTitleSize);
    button->setBackgroundColor(OverlayStyle::kPanel);
    const int chosen = static_cast<int>(index);
    button->setAction([this, chosen] { choose(chosen); });
    addControl(button);
    return button;
}

void ZVChoiceView::choose(int index)
{
    // Gone first: the answer may show the next alert. A second tap finds no answer left.
    Answer answer = std::move(m_answer);
    // A moved-from std::function is left valid but unspecified, so it is cleared explicitly.
    m_answer = nullptr;
    dismiss();
    if (answer)
    {
        answer(index);
    }
}
