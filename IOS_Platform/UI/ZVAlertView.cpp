/*
 * Builds a centred alert. viewDidLoad dims the view, lays out the wrapped message, then sets a
 * panel at most 540 pixels wide with the message box above the buttons. Up to two buttons share
 * one row, and more are stacked with the first on top. Taps go through makeButton to the base's
 * choose. A tap beside the panel does nothing, since backgroundTapped keeps the base's empty
 * version.
 */
#include "ZVAlertView.h"

#include <algorithm>

#include "OverlayControl.h"
#include "OverlayStyle.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"

USING_NS_CC;

namespace {

const float kPanelWidth = 540.0f;
const float kMessageMargin = 40.0f;
const float kSeparator = 1.0f;
// More buttons than this stand one above the other.
const size_t kButtonsInARow = 2;

}

ZVAlertView::ZVAlertView(int tag, const std::string& message, const std::vector<std::string>& buttons, Answer answer)
    : ZVChoiceView(tag, buttons, std::move(answer)), m_message(message)
{
}

void ZVAlertView::viewDidLoad()
{
    CCNode* root = view();
    const CCSize size = root->getContentSize();
    root->addChild(CCLayerColor::create(OverlayStyle::kBackdrop, size.width, size.height));

    const float panelWidth = std::min(kPanelWidth, size.width);
    // The label wraps to the panel width less both margins. Its height is read back after layout
    // to size the message box.
    CCLabelTTF* message =
        CCLabelTTF::create(m_message.c_str(), OverlayStyle::kFontName, OverlayStyle::kTextSize,
                           CCSize(panelWidth - 2 * kMessageMargin, 0), kCCTextAlignmentCenter);
    const float messageHeight = message->getContentSize().height + 2 * kMessageMargin;
    const bool row = buttons().size() <= kButtonsInARow;
    // Row mode needs one row, or none without buttons. Stacked mode needs one row per button.
    const size_t rows = row ? (buttons().empty() ? 0 : 1) : buttons().size();
    const float buttonsHeight = rows * (OverlayStyle::kButtonHeight + kSeparator);
    const float panelHeight = messageHeight + buttonsHeight;

    CCLayerColor* panel = CCLayerColor::create(OverlayStyle::kSeparator, panelWidth, panelHeight);
    panel->setPosition(CCPoint((size.width - panelWidth) / 2, (size.height - panelHeight) / 2));
    root->addChild(panel);
    CCLayerColor* messageBox = CCLayerColor::create(OverlayStyle::kPanel, panelWidth, messageHeight);
    messageBox->setPosition(CCPoint(0, buttonsHeight));
    panel->addChild(messageBox);
    message->setColor(OverlayStyle::kText);
    message->setPosition(CCPoint(panelWidth / 2, messageHeight / 2));
    messageBox->addChild(message);

    // In a row the width is split around the one-pixel separators. Two buttons on a 540 panel get
    // (540 − 1) / 2 = 269.5 each, at x = 0 and 270.5.
    const float buttonWidth = row && !buttons().empty() ? (panelWidth - (buttons().size() - 1) * kSeparator) /
                                                               buttons().size()
                                                         : panelWidth;
    for (size_t i = 0; i < buttons().size(); ++i)
    {
        OverlayControl* button = makeButton(i, CCSize(buttonWidth, OverlayStyle::kButtonHeight));
        const float x = row ? i * (buttonWidth + kSeparator) : 0.0f;
        // Stacked buttons fill from the top. With three, button 0 sits at y = 2(H+1) and button 2
        // at 0.
        const float y = row ? 0.0f : (buttons().size() - 1 - i) * (OverlayStyle::kButtonHeight + kSeparator);
        button->setPosition(CCPoint(x, y));
        panel->addChild(button);
    }
}
