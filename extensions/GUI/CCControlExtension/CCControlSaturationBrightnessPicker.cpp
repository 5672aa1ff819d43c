/*
 * Turns a point on a round colour disc into saturation and brightness, and the reverse.
 * updateWithHSV tints the background with the pure hue. checkSliderPosition accepts touches within
 * the disc's radius of the background's centre and passes them to updateSliderPosition, then sends
 * a value-changed event. updateSliderPosition keeps the marker on the disc and maps the point into
 * a square of side m_boxSize, offset m_boxPos from m_startPos: saturation falls from 1 at its left
 * edge, and brightness rises from 0 at its bottom. updateDraggerWithHSV runs the inverse mapping
 * and sends no event. Without a background most steps do nothing.
 */
#include "GUI/CCControlExtension/CCControlSaturationBrightnessPicker.h"

#include <algorithm>
#include <cmath>

#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouch.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

namespace {

// The square inside the disc that saturation and brightness map onto.
const int kBoxPos = 35;

}

CCControlSaturationBrightnessPicker::CCControlSaturationBrightnessPicker() = default;

CCControlSaturationBrightnessPicker::~CCControlSaturationBrightnessPicker()
{
    removeAllChildrenWithCleanup(true);
    CC_SAFE_RELEASE(m_background);
    CC_SAFE_RELEASE(m_overlay);
    CC_SAFE_RELEASE(m_shadow);
    CC_SAFE_RELEASE(m_slider);
}

CCControlSaturationBrightnessPicker* CCControlSaturationBrightnessPicker::create(CCNode* target, CCPoint pos)
{
    CCControlSaturationBrightnessPicker* picker = new CCControlSaturationBrightnessPicker();
    if (!picker->initWithTargetAndPos(target, pos))
    {
        delete picker;
        return nullptr;
    }
    picker->autorelease();
    return picker;
}

bool CCControlSaturationBrightnessPicker::initWithTargetAndPos(CCNode* target, CCPoint pos)
{
    if (!CCControl::init())
    {
        return false;
    }
    setTouchEnabled(true);
    const CCPoint corner(0.0f, 0.0f);
    // The sprites are the target's children, which a script may remove: kept with references
    // of their own.
    ccReplaceRetained(m_background, CCControlUtils::addSpriteToTargetWithPosAndAnchor("colourPickerBackground.png",
                                                                                     target, pos, corner));
    ccReplaceRetained(m_overlay, CCControlUtils::addSpriteToTargetWithPosAndAnchor("colourPickerOverlay.png", target,
                                                                                  pos, corner));
    ccReplaceRetained(m_shadow, CCControlUtils::addSpriteToTargetWithPosAndAnchor("colourPickerShadow.png", target,
                                                                                 pos, corner));
    ccReplaceRetained(m_slider, CCControlUtils::addSpriteToTargetWithPosAndAnchor("colourPicker.png", target, pos,
                                                                                 CCPoint(0.5f, 0.5f)));
    m_startPos = pos;
    m_boxPos = kBoxPos;
    // Half the background's width: a disc 150 wide gives a square of 75 from pos + 35 to pos + 110
    // on each axis. Zero without a background, and updateSliderPosition then returns early.
    m_boxSize = m_background ? static_cast<int>(m_background->getContentSize().width / 2) : 0;
    return true;
}

void CCControlSaturationBrightnessPicker::updateWithHSV(HSV hsv)
{
    if (!m_background)
    {
        return;
    }
    HSV pure;
    pure.h = hsv.h;
    // Saturation and brightness are fixed at 1, so the background takes only the hue's full
    // colour.
    pure.s = 1;
    pure.v = 1;
    RGBA rgb = CCControlUtils::RGBfromHSV(pure);
    // RGB components in 0 to 1 are scaled to bytes in 0 to 255.
    m_background->setColor(ccc3(static_cast<GLubyte>(rgb.r * 255), static_cast<GLubyte>(rgb.g * 255),
                                static_cast<GLubyte>(rgb.b * 255)));
}

void CCControlSaturationBrightnessPicker::updateDraggerWithHSV(HSV hsv)
{
    // Inverse of updateSliderPosition's mapping: with a box of 75, s = 0.2 and v = 0.6 give x =
    // start + 35 + 60 and y = start + 35 + 45.
    CCPoint location(static_cast<float>(m_startPos.x + m_boxPos + m_boxSize * (1 - hsv.s)),
                     static_cast<float>(m_startPos.y + m_boxPos + m_boxSize * hsv.v));
    // Goes through updateSliderPosition, which sends no event, so setting the colour in code does
    // not fire value-changed.
    updateSliderPosition(location);
}

void CCControlSaturationBrightnessPicker::updateSliderPosition(CCPoint location)
{
    if (!m_background || !m_slider || m_boxSize == 0)
    {
        return;
    }
    CCSize size = m_background->getContentSize();
    CCPoint centre(m_startPos.x + size.width * 0.5f, m_startPos.y + size.height * 0.5f);
    float dx = location.x - centre.x;
    float dy = location.y - centre.y;
    float distance = std::sqrt(dx * dx + dy * dy);
    // Half the width is taken as the disc's radius.
    float limit = size.width * 0.5f;
    if (distance > limit)
    {
        // Pulled back onto the rim along its direction.
        float angle = std::atan2(dy, dx);
        location = CCPoint(centre.x + std::cos(angle) * limit, centre.y + std::sin(angle) * limit);
    }
    // The marker is placed before the square clamp below, so it can sit outside the square while
    // the values stop at their limits.
    m_slider->setPosition(location);

    float left = m_startPos.x + m_boxPos;
    float bottom = m_startPos.y + m_boxPos;
    // x stops one short of the right edge while y reaches the top: with a box of 75, the lowest
    // saturation is 1/75 and the highest brightness is 1.
    location.x = std::max(left, std::min(location.x, left + m_boxSize - 1));
    location.y = std::max(bottom, std::min(location.y, bottom + m_boxSize));
    // Both offsets are non-negative after the clamp: x = left + 30 with a box of 75 gives
    // saturation 0.6, and y = bottom + 60 gives brightness 0.8.
    m_saturation = 1.0f - std::fabs((left - location.x) / m_boxSize);
    m_brightness = std::fabs((bottom - location.y) / m_boxSize);
}

bool CCControlSaturationBrightnessPicker::checkSliderPosition(CCPoint location)
{
    if (!m_background)
    {
        return false;
    }
    CCSize size = m_background->getContentSize();
    CCPoint centre(m_startPos.x + size.width * 0.5f, m_startPos.y + size.height * 0.5f);
    float dx = location.x - centre.x;
    float dy = location.y - centre.y;
    // Unlike the rim clamp in updateSliderPosition, a touch beyond the rim is refused, so a drag
    // off the disc leaves the marker where it was.
    if (std::sqrt(dx * dx + dy * dy) > size.width * 0.5f)
    {
        return false;
    }
    updateSliderPosition(location);
    // Only the touch path reports a change.
    sendActionsForControlEvents(CCControlEventValueChanged);
    return true;
}

void CCControlSaturationBrightnessPicker::setEnabled(bool enabled)
{
    CCControl::setEnabled(enabled);
    if (m_slider)
    {
        m_slider->setOpacity(enabled ? 255 : kControlDisabledOpacity);
    }
}

bool CCControlSaturationBrightnessPicker::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    if (!isEnabled() || !isVisible())
    {
        return false;
    }
    return checkSliderPosition(getTouchLocation(touch));
}

void CCControlSaturationBrightnessPicker::ccTouchMoved(CCTouch* touch, CCEvent*)
{
    checkSliderPosition(getTouchLocation(touch));
}

NS_CC_EXT_END
