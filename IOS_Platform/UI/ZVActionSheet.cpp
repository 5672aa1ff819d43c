/*
 * Builds a bottom action sheet on ZVChoiceView. viewDidLoad dims the whole view, then stacks the
 * title, one row per choice and the last button (cancel) into one panel at the view's bottom edge.
 * Buttons come from makeButton, so taps reach choose through the base's touch handling.
 * backgroundTapped turns a touch that hit no control into the cancel index when it lands off the
 * panel.
 */
#include "ZVActionSheet.h"

#include "OverlayControl.h"
#include "OverlayStyle.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"

USING_NS_CC;

namespace {

const float kTitleHeight = 80.0f;
const float kSeparator = 1.0f;
// Between the choices and the cancel button.
const float kCancelGap = 16.0f;
const ccColor3B kTitleColor = {128, 128, 128};

}

ZVActionSheet::ZVActionSheet(int tag, const std::string& title, const std::vector<std::string>& buttons,
                             Answer answer)
    : ZVChoiceView(tag, buttons, std::move(answer)), m_title(title)
{
}

void ZVActionSheet::viewDidLoad()
{
    CCNode* root = view();
    const CCSize size = root->getContentSize();
    root->addChild(CCLayerColor::create(OverlayStyle::kBackdrop, size.width, size.height));

    // Each choice row is a button plus a one-pixel gap that shows the panel's separator colour.
    // With three buttons and button height H there are two choice rows, so panelHeight = 80 +
    // 2(H+1) + H + 16.
    const float rowHeight = OverlayStyle::kButtonHeight + kSeparator;
    const size_t choices = buttons().empty() ? 0 : buttons().size() - 1;
    const float cancelHeight = buttons().empty() ? 0.0f : OverlayStyle::kButtonHeight + kCancelGap;
    const float panelHeight = kTitleHeight + choices * rowHeight + cancelHeight;

    // The panel is never positioned, so it stays at the root's origin, the bottom edge.
    CCLayerColor* panel = CCLayerColor::create(OverlayStyle::kSeparator, size.width, panelHeight);
    m_panel = panel;
    root->addChild(panel);

    CCLayerColor* titleBox = CCLayerColor::create(OverlayStyle::kPanel, size.width, kTitleHeight);
    titleBox->setPosition(CCPoint(0, panelHeight - kTitleHeight));
    panel->addChild(titleBox);
    CCLabelTTF* title = CCLabelTTF::create(m_title.c_str(), OverlayStyle::kFontName, OverlayStyle::kTextSize);
    title->setColor(kTitleColor);
    title->setPosition(CCPoint(size.width / 2, kTitleHeight / 2));
    titleBox->addChild(title);

    for (size_t i = 0; i < buttons().size(); ++i)
    {
        const bool cancel = i + 1 == buttons().size();
        OverlayControl* button = makeButton(i, CCSize(size.width, OverlayStyle::kButtonHeight));
        // Choices run down from just under the title, and cancel sits at y 0. With three buttons,
        // choice 0 lies at 2H+17 and choice 1 at H+16, which leaves the 16-pixel gap above cancel.
        const float y = cancel ? 0.0f : panelHeight - kTitleHeight - (i + 1) * rowHeight;
        button->setPosition(CCPoint(0, y));
        panel->addChild(button);
    }
}

void ZVActionSheet::backgroundTapped(const CCPoint& world)
{
    const CCPoint local = m_panel->convertToNodeSpace(world);
    const CCSize& size = m_panel->getContentSize();
    // A half-open bounds test in the panel's own space. A tap on the title lies on the panel and
    // does nothing.
    const bool onPanel = local.x >= 0 && local.y >= 0 && local.x < size.width && local.y < size.height;
    if (!onPanel)
    {
        choose(cancelButtonIndex());
    }
}
