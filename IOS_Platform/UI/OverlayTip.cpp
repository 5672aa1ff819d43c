/*
 * Builds a tip node that covers a view. It measures a label first, sizes a dark box around it and,
 * for a busy tip, places a spinner of fading spokes above the text, turned forever by a rotate
 * action. The box is at least kMinBoxWidth wide and grows with the text; a busy tip adds room for
 * the spinner's diameter plus half a padding. spinnerRotation reads the rotation the action has
 * reached.
 */
#include "OverlayTip.h"

#include <cmath>

#include "OverlayStyle.h"
#include "actions/CCRepeatForever.h"
#include "actions/CCRotateBy.h"
#include "draw_nodes/CCDrawNode.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"

USING_NS_CC;

namespace {

const float kBoxPadding = 32.0f;
const float kMinBoxWidth = 200.0f;
const float kSpinnerRadius = 28.0f;
const int kSpinnerSpokes = 12;
const float kSpinnerTurnSeconds = 1.0f;
const float kPi = 3.14159265f;

// Spokes fading round the circle, the way a busy indicator looks.
CCDrawNode* makeSpinner()
{
    CCDrawNode* spinner = CCDrawNode::create();
    for (int i = 0; i < kSpinnerSpokes; ++i)
    {
        // Spoke 3 of 12 lies at 2π·3/12 = π/2, pointing straight up.
        const float angle = 2.0f * kPi * static_cast<float>(i) / kSpinnerSpokes;
        const CCPoint inner(std::cos(angle) * kSpinnerRadius * 0.5f, std::sin(angle) * kSpinnerRadius * 0.5f);
        const CCPoint outer(std::cos(angle) * kSpinnerRadius, std::sin(angle) * kSpinnerRadius);
        // Spoke 0 is drawn at 0.25 and spoke 11 at 1.0, rising evenly in between.
        const float alpha = 0.25f + 0.75f * static_cast<float>(i) / (kSpinnerSpokes - 1);
        spinner->drawSegment(inner, outer, 3.0f, ccc4f(alpha, alpha, alpha, alpha));
    }
    return spinner;
}

}

OverlayTip* OverlayTip::create(const std::string& text, bool busy, const CCSize& viewSize)
{
    OverlayTip* tip = new OverlayTip();
    if (!tip->init(text, busy, viewSize))
    {
        delete tip;
        return nullptr;
    }
    tip->autorelease();
    return tip;
}

bool OverlayTip::init(const std::string& text, bool busy, const CCSize& viewSize)
{
    if (!CCNode::init())
    {
        return false;
    }
    m_text = text;
    setContentSize(viewSize);
    CCLabelTTF* label = CCLabelTTF::create(text.c_str(), OverlayStyle::kFontName, OverlayStyle::kTextSize);
    if (!label)
    {
        return false;
    }
    const CCSize textSize = label->getContentSize();
    // Text measuring 100 by 30 in a busy tip gives a spinner height of 56 + 16 = 72, a width of
    // max(200, 164) = 200 and a height of 30 + 72 + 64 = 166.
    const float spinnerHeight = busy ? 2.0f * kSpinnerRadius + kBoxPadding / 2 : 0.0f;
    const float width = std::max(kMinBoxWidth, textSize.width + 2 * kBoxPadding);
    const float height = textSize.height + spinnerHeight + 2 * kBoxPadding;
    const CCPoint centre(viewSize.width / 2, viewSize.height / 2);

    CCLayerColor* box = CCLayerColor::create(OverlayStyle::kTipBox, width, height);
    box->setPosition(CCPoint(centre.x - width / 2, centre.y - height / 2));
    addChild(box);

    // The label's centre sits one padding above the box's bottom edge plus half the text height.
    const float labelY = centre.y - height / 2 + kBoxPadding + textSize.height / 2;
    label->setPosition(CCPoint(centre.x, labelY));
    label->setColor(ccWHITE);
    addChild(label);

    if (busy)
    {
        m_spinner = makeSpinner();
        // The spinner's bottom sits half a padding above the top of the text; one full padding is
        // left between the spinner's top and the box's top.
        m_spinner->setPosition(CCPoint(centre.x, labelY + textSize.height / 2 + kBoxPadding / 2 + kSpinnerRadius));
        addChild(m_spinner);
        m_spinner->runAction(CCRepeatForever::create(CCRotateBy::create(kSpinnerTurnSeconds, 360.0f)));
    }
    return true;
}

float OverlayTip::spinnerRotation()
{
    return m_spinner ? m_spinner->getRotation() : 0.0f;
}
