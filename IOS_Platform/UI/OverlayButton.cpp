/*
 * Builds a button node from a colour layer and a centred label, and keeps their look in step with
 * its state. Each setter for colour, enabled or highlight stores the value and then calls
 * updateLook, which recomputes both children's colours from the stored background, the title
 * colour and the two flags. create runs init and returns either an autoreleased button or null.
 * activate runs the stored action only while the button is enabled.
 */
#include "OverlayButton.h"

#include "OverlayStyle.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"

USING_NS_CC;

namespace {

// A pressed button's background, as a share of its colour.
const float kHighlightShade = 0.8f;
// The title colour while disabled; it is used in place of m_titleColor, whatever that has been set
// to.
const ccColor3B kDisabledTitle = {160, 160, 160};

}

OverlayButton* OverlayButton::create(const std::string& name, const std::string& title, const CCSize& size,
                                     float fontSize)
{
    // If init fails, the button is deleted here, because nothing retains it yet; only a button
    // that initialised successfully is autoreleased.
    OverlayButton* button = new OverlayButton();
    if (!button->init(name, title, size, fontSize))
    {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

bool OverlayButton::init(const std::string& name, const std::string& title, const CCSize& size, float fontSize)
{
    if (!CCNode::init())
    {
        return false;
    }
    setName(name);
    m_title = title;
    setContentSize(size);
    // The layer starts with the stored background, which is white unless changed; the call to
    // updateLook at the end applies the state's shading.
    m_backgroundLayer = CCLayerColor::create(m_background, size.width, size.height);
    addChild(m_backgroundLayer);
    m_label = CCLabelTTF::create(title.c_str(), OverlayStyle::kFontName, fontSize, size, kCCTextAlignmentCenter,
                                 kCCVerticalTextAlignmentCenter);
    if (!m_backgroundLayer || !m_label)
    {
        return false;
    }
    // The label's box spans the whole button and its text is centred in it, so placing the label
    // at the button's centre centres the title.
    m_label->setPosition(CCPoint(size.width / 2, size.height / 2));
    addChild(m_label);
    // Gives the children the colours of the starting state, which is enabled and not highlighted.
    updateLook();
    return true;
}

void OverlayButton::setTitle(const std::string& title)
{
    m_title = title;
    m_label->setString(title.c_str());
}

void OverlayButton::setBackgroundColor(const ccColor4B& color)
{
    m_background = color;
    updateLook();
}

void OverlayButton::setTitleColor(const ccColor3B& color)
{
    m_titleColor = color;
    updateLook();
}

void OverlayButton::setEnabled(bool enabled)
{
    OverlayControl::setEnabled(enabled);
    updateLook();
}

void OverlayButton::setHighlighted(bool highlighted)
{
    OverlayControl::setHighlighted(highlighted);
    updateLook();
}

void OverlayButton::activate()
{
    if (isEnabled() && m_action)
    {
        // The action may drop the last hold on this button (its view goes away).
        Action action = m_action;
        action();
    }
}

void OverlayButton::updateLook()
{
    // Pressed, a background of (200, 100, 50) is drawn as (160, 80, 40); each channel is cut off
    // to a byte after scaling.
    const float shade = isHighlighted() ? kHighlightShade : 1.0f;
    m_backgroundLayer->setColor(ccc3(static_cast<GLubyte>(m_background.r * shade),
                                     static_cast<GLubyte>(m_background.g * shade),
                                     static_cast<GLubyte>(m_background.b * shade)));
    // Alpha is never shaded; only r, g and b darken.
    m_backgroundLayer->setOpacity(m_background.a);
    // Only the enabled flag changes the title; highlighting leaves it alone.
    m_label->setColor(isEnabled() ? m_titleColor : kDisabledTitle);
}
