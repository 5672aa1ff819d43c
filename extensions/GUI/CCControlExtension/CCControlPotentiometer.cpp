/*
 * Drives a value by turning a touch around a dial whose centre is the progress timer's position.
 * ccTouchBegan accepts touches inside a circle around that centre and records the location. Each
 * move then takes the signed angle swept since the last location, turns it into a share of the
 * range and calls setValue. setValue clamps the value, sets the timer's percentage and the thumb's
 * rotation, and sends a value-changed event. m_tPreviousLocation carries the reference point from
 * one move to the next, so a begin must come before the moves.
 */
#include "GUI/CCControlExtension/CCControlPotentiometer.h"

#include <algorithm>
#include <cmath>

#include "GUI/CCControlExtension/CCControlUtils.h"
#include "misc_nodes/CCProgressTimer.h"
#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouch.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

namespace {

const float kPi = 3.14159265358979f;

}

CCControlPotentiometer::CCControlPotentiometer() = default;

CCControlPotentiometer::~CCControlPotentiometer()
{
    CC_SAFE_RELEASE(m_pThumbSprite);
    CC_SAFE_RELEASE(m_pProgressTimer);
}

CCControlPotentiometer* CCControlPotentiometer::create(const char* backgroundFile, const char* progressFile,
                                                       const char* thumbFile)
{
    CCSprite* track = CCSprite::create(backgroundFile);
    CCSprite* progress = CCSprite::create(progressFile);
    CCSprite* thumb = CCSprite::create(thumbFile);
    // A missing progress sprite leaves the timer null, which makes init fail and create return
    // null.
    CCProgressTimer* timer = progress ? CCProgressTimer::create(progress) : nullptr;
    CCControlPotentiometer* knob = new CCControlPotentiometer();
    if (!knob->initWithTrackSprite_ProgressTimer_ThumbSprite(track, timer, thumb))
    {
        delete knob;
        return nullptr;
    }
    knob->autorelease();
    return knob;
}

bool CCControlPotentiometer::initWithTrackSprite_ProgressTimer_ThumbSprite(CCSprite* trackSprite,
                                                                          CCProgressTimer* progressTimer,
                                                                          CCSprite* thumbSprite)
{
    // Any missing piece fails init, and create then deletes the knob.
    if (!trackSprite || !progressTimer || !thumbSprite || !CCControl::init())
    {
        return false;
    }
    setTouchEnabled(true);
    setProgressTimer(progressTimer);
    setThumbSprite(thumbSprite);
    // Puts the thumb on the dial centre that potentiometerMoved measures angles around.
    thumbSprite->setPosition(progressTimer->getPosition());
    // Z orders stack the thumb above the progress timer, which sits above the track.
    addChild(thumbSprite, 2);
    addChild(progressTimer, 1);
    addChild(trackSprite);
    // The track's size becomes the control's size, which isTouchInside uses for the hit radius.
    setContentSize(trackSprite->getContentSize());
    m_fMinimumValue = 0;
    m_fMaximumValue = 1;
    // This sends a value-changed event during init.
    setValue(m_fMinimumValue);
    return true;
}

void CCControlPotentiometer::setThumbSprite(CCSprite* sprite)
{
    ccReplaceRetained(m_pThumbSprite, sprite);
}

void CCControlPotentiometer::setProgressTimer(CCProgressTimer* timer)
{
    ccReplaceRetained(m_pProgressTimer, timer);
}

void CCControlPotentiometer::setEnabled(bool enabled)
{
    CCControl::setEnabled(enabled);
    if (m_pThumbSprite)
    {
        m_pThumbSprite->setOpacity(enabled ? 255 : kControlDisabledOpacity);
    }
}

void CCControlPotentiometer::setValue(float value)
{
    float range = m_fMaximumValue - m_fMinimumValue;
    // An empty range cannot place a value: it stays.
    if (range == 0)
    {
        return;
    }
    m_fValue = std::max(m_fMinimumValue, std::min(value, m_fMaximumValue));
    // For example, a range of 0 to 10 and a value of 2.5 give a fraction of 0.25, so the timer
    // shows 25 percent and the thumb turns 90 degrees.
    float fraction = (m_fValue - m_fMinimumValue) / range;
    if (m_pProgressTimer)
    {
        m_pProgressTimer->setPercentage(fraction * 100.0f);
    }
    if (m_pThumbSprite)
    {
        m_pThumbSprite->setRotation(fraction * 360.0f);
    }
    sendActionsForControlEvents(CCControlEventValueChanged);
}

void CCControlPotentiometer::setMinimumValue(float minimumValue)
{
    m_fMinimumValue = minimumValue;
    if (m_fMinimumValue >= m_fMaximumValue)
    {
        m_fMaximumValue = m_fMinimumValue + 1.0f;
    }
    // For example, a minimum of 5 against a maximum of 1 moves the maximum to 6, and the value
    // becomes 6.
    setValue(m_fMaximumValue);
}

void CCControlPotentiometer::setMaximumValue(float maximumValue)
{
    m_fMaximumValue = maximumValue;
    if (m_fMaximumValue <= m_fMinimumValue)
    {
        m_fMinimumValue = m_fMaximumValue - 1.0f;
    }
    // For example, a maximum of -2 against a minimum of 0 moves the minimum to -3, and the value
    // becomes -3.
    setValue(m_fMinimumValue);
}

bool CCControlPotentiometer::isTouchInside(CCTouch* touch)
{
    if (!m_pProgressTimer)
    {
        return false;
    }
    CCPoint location = getTouchLocation(touch);
    float distance = distanceBetweenPointAndPoint(m_pProgressTimer->getPosition(), location);
    CCSize size = getContentSize();
    // The hit radius is half the shorter side: a 100 by 80 control accepts touches under 40 from
    // the timer's position.
    return distance < std::min(size.width / 2, size.height / 2);
}

bool CCControlPotentiometer::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    if (!isTouchInside(touch) || !isEnabled() || !isVisible())
    {
        return false;
    }
    // Seeds the reference point so the first move measures from where the touch began.
    m_tPreviousLocation = getTouchLocation(touch);
    potentiometerBegan(m_tPreviousLocation);
    return true;
}

void CCControlPotentiometer::ccTouchMoved(CCTouch* touch, CCEvent*)
{
    potentiometerMoved(getTouchLocation(touch));
}

void CCControlPotentiometer::ccTouchEnded(CCTouch* touch, CCEvent*)
{
    // Ends the drag wherever the touch lifts; the location is not used.
    potentiometerEnded(CCPointZero);
}

void CCControlPotentiometer::potentiometerBegan(CCPoint)
{
    setSelected(true);
    if (m_pThumbSprite)
    {
        m_pThumbSprite->setColor(kControlPressedColour);
    }
}

void CCControlPotentiometer::potentiometerMoved(CCPoint location)
{
    if (!m_pProgressTimer)
    {
        return;
    }
    CCPoint centre = m_pProgressTimer->getPosition();
    // Current line first, previous second, so clockwise motion is positive: from straight above
    // the centre (0 degrees) to straight right of it (90 degrees) gives +90.
    float angle = angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(centre, location, centre,
                                                                                     m_tPreviousLocation);
    // The raw difference can reach ±360 when the touch crosses straight below the centre: moving
    // from -170 to 170 gives 340, which is folded to -20, a small counter-clockwise step.
    if (angle > 180)
    {
        angle -= 360;
    }
    else if (angle < -180)
    {
        angle += 360;
    }
    // For example, +90 degrees over a range of 0 to 1 adds 0.25; setValue clamps, so turning past
    // either end does nothing more.
    setValue(m_fValue + angle / 360.0f * (m_fMaximumValue - m_fMinimumValue));
    // Updated after each move so the next delta is measured from here.
    m_tPreviousLocation = location;
}

void CCControlPotentiometer::potentiometerEnded(CCPoint)
{
    if (m_pThumbSprite)
    {
        m_pThumbSprite->setColor(ccWHITE);
    }
    setSelected(false);
}

float CCControlPotentiometer::distanceBetweenPointAndPoint(CCPoint point1, CCPoint point2)
{
    float dx = point1.x - point2.x;
    float dy = point1.y - point2.y;
    return std::sqrt(dx * dx + dy * dy);
}

float CCControlPotentiometer::angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(
    CCPoint beginLineA, CCPoint endLineA, CCPoint beginLineB, CCPoint endLineB)
{
    float a = endLineA.x - beginLineA.x;
    float b = endLineA.y - beginLineA.y;
    float c = endLineB.x - beginLineB.x;
    float d = endLineB.y - beginLineB.y;
    // atan2 takes x first and y second, so each angle grows clockwise from +y, in -180 to 180.
    float atanA = std::atan2(a, b);
    float atanB = std::atan2(c, d);
    return (atanA - atanB) * 180.0f / kPi;
}

NS_CC_EXT_END
