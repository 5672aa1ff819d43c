/*
 * Implements an on/off switch whose drawing lives in one child CCControlSwitchSprite, while the
 * on/off state and touch tracking live here. Touch began records the finger's offset from the
 * slider, and each move drags the slider by that offset. End and cancel both settle the switch: a
 * tap toggles it, and a drag picks a side from the final finger x. setOn stores the state, moves
 * or tweens the slider to the sprite's on or off position, and sends value-changed.
 */
#include "GUI/CCControlExtension/CCControlSwitch.h"

#include "GUI/CCControlExtension/CCControlSwitchSprite.h"
#include "GUI/CCControlExtension/CCControlUtils.h"
#include "actions/CCActionTween.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouch.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

namespace {

// Seconds the slider tween takes.
const float kSlideDuration = 0.2f;

}

CCControlSwitch::CCControlSwitch() = default;

CCControlSwitch::~CCControlSwitch()
{
    CC_SAFE_RELEASE(m_pSwitchSprite);
}

CCControlSwitch* CCControlSwitch::create(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                         CCSprite* thumbSprite)
{
    return create(maskSprite, onSprite, offSprite, thumbSprite, nullptr, nullptr);
}

CCControlSwitch* CCControlSwitch::create(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                         CCSprite* thumbSprite, CCLabelTTF* onLabel, CCLabelTTF* offLabel)
{
    // On failure the control is deleted directly because it is not yet autoreleased; on success it
    // is autoreleased.
    CCControlSwitch* control = new CCControlSwitch();
    if (!control->initWithMaskSprite(maskSprite, onSprite, offSprite, thumbSprite, onLabel, offLabel))
    {
        delete control;
        return nullptr;
    }
    control->autorelease();
    return control;
}

bool CCControlSwitch::initWithMaskSprite(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                         CCSprite* thumbSprite)
{
    return initWithMaskSprite(maskSprite, onSprite, offSprite, thumbSprite, nullptr, nullptr);
}

bool CCControlSwitch::initWithMaskSprite(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                         CCSprite* thumbSprite, CCLabelTTF* onLabel, CCLabelTTF* offLabel)
{
    if (!CCControl::init())
    {
        return false;
    }
    setTouchEnabled(true);
    // On matches the sprite, whose slider starts at its on position.
    m_bOn = true;

    // The reference from new becomes the one m_pSwitchSprite holds and the destructor releases. On
    // failure it is released here.
    CCControlSwitchSprite* sprite = new CCControlSwitchSprite();
    if (!sprite->initWithMaskSprite(maskSprite, onSprite, offSprite, thumbSprite, onLabel, offLabel))
    {
        sprite->release();
        return false;
    }
    CC_SAFE_RELEASE(m_pSwitchSprite);
    m_pSwitchSprite = sprite;
    CCSize size = sprite->getContentSize();
    // The sprite is centred in the control, and the control takes its size with a centred anchor,
    // so position places the switch's middle.
    sprite->setPosition(CCPoint(size.width / 2, size.height / 2));
    addChild(sprite);

    ignoreAnchorPointForPosition(false);
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    setContentSize(size);
    return true;
}

void CCControlSwitch::setOn(bool isOn)
{
    setOn(isOn, false);
}

void CCControlSwitch::setOn(bool isOn, bool animated)
{
    // State is stored at once, even while an animated slide is still running.
    m_bOn = isOn;
    if (m_pSwitchSprite)
    {
        float target = isOn ? m_pSwitchSprite->getOnPosition() : m_pSwitchSprite->getOffPosition();
        if (animated)
        {
            // The tween drives the key "sliderXPosition", and the sprite's updateTweenAction sets
            // the slider each frame, clamped.
            m_pSwitchSprite->runAction(
                CCActionTween::create(kSlideDuration, "sliderXPosition", m_pSwitchSprite->getSliderXPosition(), target));
        }
        else
        {
            m_pSwitchSprite->setSliderXPosition(target);
        }
    }
    // Sent on every call, even when the state does not change.
    sendActionsForControlEvents(CCControlEventValueChanged);
}

void CCControlSwitch::setEnabled(bool enabled)
{
    m_bEnabled = enabled;
    if (m_pSwitchSprite)
    {
        // Dims the whole switch sprite while disabled.
        m_pSwitchSprite->setOpacity(enabled ? 255 : kControlDisabledOpacity);
    }
}

CCPoint CCControlSwitch::locationFromTouch(CCTouch* touch)
{
    return convertToNodeSpace(touch->getLocation());
}

bool CCControlSwitch::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    if (!isTouchInside(touch) || !isEnabled() || !isVisible() || !m_pSwitchSprite)
    {
        return false;
    }
    m_bMoved = false;
    CCPoint location = locationFromTouch(touch);
    // Offset of the finger from the slider. With the slider at -30 and a touch at x 50, the offset
    // is 80, and a later move to x 60 puts the slider at -20.
    m_fInitialTouchXPosition = location.x - m_pSwitchSprite->getSliderXPosition();
    m_pSwitchSprite->getThumbSprite()->setColor(kControlPressedColour);
    // Re-renders so the pressed thumb tint shows.
    m_pSwitchSprite->needsLayout();
    return true;
}

void CCControlSwitch::ccTouchMoved(CCTouch* touch, CCEvent*)
{
    if (!m_pSwitchSprite)
    {
        return;
    }
    CCPoint location = locationFromTouch(touch);
    // Any move event, however small, turns the release into a drag instead of a tap.
    m_bMoved = true;
    m_pSwitchSprite->setSliderXPosition(location.x - m_fInitialTouchXPosition);
}

void CCControlSwitch::settle(CCTouch* touch)
{
    if (!m_pSwitchSprite)
    {
        return;
    }
    m_pSwitchSprite->getThumbSprite()->setColor(ccWHITE);
    if (m_bMoved)
    {
        CCPoint location = locationFromTouch(touch);
        // The side is chosen by where the finger lifted, not by the slider position. With width
        // 100, lifting at x 50 turns the switch on and at x 49 turns it off.
        setOn(location.x >= m_pSwitchSprite->getContentSize().width / 2, true);
    }
    else
    {
        setOn(!m_bOn, true);
    }
}

void CCControlSwitch::ccTouchEnded(CCTouch* touch, CCEvent*)
{
    settle(touch);
}

void CCControlSwitch::ccTouchCancelled(CCTouch* touch, CCEvent*)
{
    // A cancelled touch settles exactly like an ended one, so a tap cancel still toggles.
    settle(touch);
}

NS_CC_EXT_END
