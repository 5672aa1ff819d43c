/*
 * Turns a touch on a hue ring into an angle and keeps a marker sprite on the ring at that angle.
 * Touches pass from ccTouchBegan or ccTouchMoved to checkSliderPosition, which accepts only points
 * inside a distance band. It then calls updateSliderPosition, which measures the point's angle
 * around the background's centre, calls setHue and sends a value-changed event. setHue and
 * setHuePercentage keep m_hue and m_huePercentage in step (hue = percentage × 360) and move the
 * marker. The background and marker are added to the target, anchored so that m_startPos is the
 * background's lower-left corner, and are released in the destructor.
 */
#include "GUI/CCControlExtension/CCControlHuePicker.h"

#include <cmath>

#include "GUI/CCControlExtension/CCControlUtils.h"
#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouch.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

namespace {

// The marker runs this far inside the ring's outer edge.
const float kRingInset = 15;
// The band of the ring that takes touches, around a point just left of the ring's origin.
const CCPoint kRingTouchCentre(-10, 0);
// Touches count only at distances strictly between these two from kRingTouchCentre: 70 is taken,
// while 59 and 80 are not.
const float kRingInner = 59;
const float kRingOuter = 80;
const double kPi = 3.14159265358979323846;

}

CCControlHuePicker::CCControlHuePicker() = default;

CCControlHuePicker::~CCControlHuePicker()
{
    removeAllChildrenWithCleanup(true);
    CC_SAFE_RELEASE(m_background);
    CC_SAFE_RELEASE(m_slider);
}

CCControlHuePicker* CCControlHuePicker::create(CCNode* target, CCPoint pos)
{
    CCControlHuePicker* picker = new CCControlHuePicker();
    if (!picker->initWithTargetAndPos(target, pos))
    {
        delete picker;
        return nullptr;
    }
    picker->autorelease();
    return picker;
}

bool CCControlHuePicker::initWithTargetAndPos(CCNode* target, CCPoint pos)
{
    if (!CCControl::init())
    {
        return false;
    }
    setTouchEnabled(true);
    setBackground(CCControlUtils::addSpriteToTargetWithPosAndAnchor("huePickerBackground.png", target, pos,
                                                                    CCPoint(0.0f, 0.0f)));
    setSlider(CCControlUtils::addSpriteToTargetWithPosAndAnchor("colourPicker.png", target, pos,
                                                                CCPoint(0.5f, 0.5f)));
    if (m_slider && m_background)
    {
        // Starts the marker at the background's left edge at half its height, the direction
        // setHuePercentage gives hue 0, but without kRingInset.
        m_slider->setPosition(CCPoint(pos.x, pos.y + m_background->boundingBox().size.height * 0.5f));
    }
    m_startPos = pos;
    m_hue = 0;
    m_huePercentage = 0;
    return true;
}

void CCControlHuePicker::setBackground(CCSprite* sprite)
{
    ccReplaceRetained(m_background, sprite);
}

void CCControlHuePicker::setSlider(CCSprite* sprite)
{
    ccReplaceRetained(m_slider, sprite);
}

void CCControlHuePicker::setHue(float hue)
{
    m_hue = hue;
    // For example, hue 180 becomes percentage 0.5, which in turn sets m_hue back to 180.
    setHuePercentage(m_hue / 360.0f);
}

void CCControlHuePicker::setHuePercentage(float percentage)
{
    m_huePercentage = percentage;
    m_hue = percentage * 360.0f;
    if (!m_background || !m_slider)
    {
        return;
    }
    CCRect box = m_background->boundingBox();
    CCPoint centre(m_startPos.x + box.size.width * 0.5f, m_startPos.y + box.size.height * 0.5f);
    // For example, a background 160 wide gives a radius of 80 - 15 = 65.
    float radius = box.size.width * 0.5f - kRingInset;
    // Percentage 0 maps to -180 degrees, left of centre; 0.25 gives -90 degrees, so the marker
    // sits one radius below the centre; 1 comes round to the left again.
    double angle = (percentage * 360.0 - 180.0) * kPi / 180.0;
    m_slider->setPosition(CCPoint(centre.x + radius * static_cast<float>(std::cos(angle)),
                                  centre.y + radius * static_cast<float>(std::sin(angle))));
}

void CCControlHuePicker::setEnabled(bool enabled)
{
    CCControl::setEnabled(enabled);
    if (m_slider)
    {
        m_slider->setOpacity(enabled ? 255 : kControlDisabledOpacity);
    }
}

void CCControlHuePicker::updateSliderPosition(CCPoint location)
{
    if (!m_background)
    {
        return;
    }
    CCRect box = m_background->boundingBox();
    CCPoint centre(m_startPos.x + box.size.width * 0.5f, m_startPos.y + box.size.height * 0.5f);
    // atan2 gives -180 to 180 degrees, shifted to 0 to 360 so it undoes setHuePercentage: a point
    // straight below the centre gives -90 + 180 = 90, which setHue turns back into -90 degrees.
    double angle = std::atan2(location.y - centre.y, location.x - centre.x) * 180.0 / kPi + 180.0;
    setHue(static_cast<float>(angle));
    sendActionsForControlEvents(CCControlEventValueChanged);
}

bool CCControlHuePicker::checkSliderPosition(CCPoint location)
{
    // The band is tested around a fixed point, independent of m_startPos and the background's
    // size, while the angle itself is taken around the background's centre.
    float dx = location.x - kRingTouchCentre.x;
    float dy = location.y - kRingTouchCentre.y;
    float distance = std::sqrt(dx * dx + dy * dy);
    if (distance > kRingInner && distance < kRingOuter)
    {
        updateSliderPosition(location);
        return true;
    }
    return false;
}

bool CCControlHuePicker::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    if (!isEnabled() || !isVisible())
    {
        // Returning false declines the touch, so no moves for it follow.
        return false;
    }
    return checkSliderPosition(getTouchLocation(touch));
}

void CCControlHuePicker::ccTouchMoved(CCTouch* touch, CCEvent*)
{
    // Moves outside the band are ignored: the marker stays and no event is sent.
    checkSliderPosition(getTouchLocation(touch));
}

NS_CC_EXT_END
