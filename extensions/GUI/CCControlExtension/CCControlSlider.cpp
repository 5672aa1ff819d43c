/*
 * Maps a touch along a horizontal bar to a value and draws it as a thumb position and a cropped
 * progress sprite. Values set through setValue are clamped to the minimum and maximum. Values from
 * touches are also clamped to the allowed range in valueForLocation. Touches pass through
 * isTouchInside, which uses parent space, then locationFromTouch, which uses the slider's own
 * space with x clamped to the background's width. They go on to sliderBegan, sliderMoved and
 * sliderEnded, each calling setValue. setValue then calls needsLayout to move the thumb and crop
 * the progress texture, and sends a value-changed event.
 */
#include "GUI/CCControlExtension/CCControlSlider.h"

#include <algorithm>

#include "GUI/CCControlExtension/CCControlUtils.h"
#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouch.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

CCControlSlider::CCControlSlider() = default;

CCControlSlider::~CCControlSlider()
{
    CC_SAFE_RELEASE(m_thumbSprite);
    CC_SAFE_RELEASE(m_progressSprite);
    CC_SAFE_RELEASE(m_backgroundSprite);
}

CCControlSlider* CCControlSlider::create(const char* bgFile, const char* progressFile, const char* thumbFile)
{
    // A file that fails to load gives a null sprite, and the other create then returns null.
    return create(CCSprite::create(bgFile), CCSprite::create(progressFile), CCSprite::create(thumbFile));
}

CCControlSlider* CCControlSlider::create(CCSprite* backgroundSprite, CCSprite* progressSprite, CCSprite* thumbSprite)
{
    CCControlSlider* slider = new CCControlSlider();
    if (!slider->initWithSprites(backgroundSprite, progressSprite, thumbSprite))
    {
        delete slider;
        return nullptr;
    }
    slider->autorelease();
    return slider;
}

bool CCControlSlider::initWithSprites(CCSprite* backgroundSprite, CCSprite* progressSprite, CCSprite* thumbSprite)
{
    if (!backgroundSprite || !progressSprite || !thumbSprite || !CCControl::init())
    {
        return false;
    }
    ignoreAnchorPointForPosition(false);
    setTouchEnabled(true);
    setBackgroundSprite(backgroundSprite);
    setProgressSprite(progressSprite);
    setThumbSprite(thumbSprite);

    // The union lets a thumb taller or wider than the bar fit inside the content size.
    CCRect bounds = CCControlUtils::CCRectUnion(backgroundSprite->boundingBox(), thumbSprite->boundingBox());
    setContentSize(bounds.size);
    CCSize size = getContentSize();

    backgroundSprite->setAnchorPoint(CCPoint(0.5f, 0.5f));
    backgroundSprite->setPosition(CCPoint(size.width / 2, size.height / 2));
    addChild(backgroundSprite);
    progressSprite->setAnchorPoint(CCPoint(0.0f, 0.5f));
    // Anchored at its left end, so cropping its width in needsLayout shortens it from the right.
    progressSprite->setPosition(CCPoint(0.0f, size.height / 2));
    addChild(progressSprite);
    thumbSprite->setPosition(CCPoint(0.0f, size.height / 2));
    addChild(thumbSprite);

    m_minimumValue = 0;
    m_maximumValue = 1;
    m_minimumAllowedValue = 0;
    m_maximumAllowedValue = 1;
    // This sends a value-changed event during init, and the thumb starts at x = 0.
    setValue(m_minimumValue);
    return true;
}

void CCControlSlider::setThumbSprite(CCSprite* sprite)
{
    ccReplaceRetained(m_thumbSprite, sprite);
}

void CCControlSlider::setProgressSprite(CCSprite* sprite)
{
    ccReplaceRetained(m_progressSprite, sprite);
}

void CCControlSlider::setBackgroundSprite(CCSprite* sprite)
{
    ccReplaceRetained(m_backgroundSprite, sprite);
}

void CCControlSlider::setEnabled(bool enabled)
{
    CCControl::setEnabled(enabled);
    if (m_thumbSprite)
    {
        m_thumbSprite->setOpacity(enabled ? 255 : kControlDisabledOpacity);
    }
}

void CCControlSlider::setValue(float value)
{
    // Clamped to the minimum and maximum only; the allowed range is applied in valueForLocation,
    // not here.
    m_value = std::max(m_minimumValue, std::min(value, m_maximumValue));
    needsLayout();
    sendActionsForControlEvents(CCControlEventValueChanged);
}

void CCControlSlider::setMinimumValue(float value)
{
    m_minimumValue = value;
    // Setting the minimum also resets the allowed minimum, so a narrower allowed range must be set
    // after it. A minimum of 5 against a maximum of 1 moves the maximum to 6.
    m_minimumAllowedValue = value;
    if (m_minimumValue >= m_maximumValue)
    {
        m_maximumValue = m_minimumValue + 1.0f;
    }
    // Re-clamps the current value into the new range and relays out the thumb.
    setValue(m_value);
}

void CCControlSlider::setMaximumValue(float value)
{
    m_maximumValue = value;
    m_maximumAllowedValue = value;
    if (m_maximumValue <= m_minimumValue)
    {
        m_minimumValue = m_maximumValue - 1.0f;
    }
    setValue(m_value);
}

bool CCControlSlider::isTouchInside(CCTouch* touch)
{
    CCPoint location = touch->getLocation();
    // boundingBox is in the parent's space, so the touch is converted there first.
    if (CCNode* parent = getParent())
    {
        location = parent->convertToNodeSpace(location);
    }
    CCRect box = boundingBox();
    float thumbWidth = m_thumbSprite ? m_thumbSprite->getContentSize().width : 0;
    // Widened by the thumb's width, half on each side: a box 200 wide with a 20-wide thumb accepts
    // x from its origin - 10 to its origin + 210.
    box.size.width += thumbWidth;
    box.origin.x -= thumbWidth / 2;
    return box.containsPoint(location);
}

CCPoint CCControlSlider::locationFromTouch(CCTouch* touch)
{
    // In the slider's own space the bar runs from x = 0 to the background's width, matching what
    // needsLayout and valueForLocation use.
    CCPoint location = convertToNodeSpace(touch->getLocation());
    float width = m_backgroundSprite ? m_backgroundSprite->getContentSize().width : 0;
    location.x = std::max(0.0f, std::min(location.x, width));
    return location;
}

bool CCControlSlider::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    // The thumb is checked first because sliderBegan uses it without a check.
    if (!m_thumbSprite || !isTouchInside(touch) || !isEnabled() || !isVisible())
    {
        return false;
    }
    sliderBegan(locationFromTouch(touch));
    return true;
}

void CCControlSlider::ccTouchMoved(CCTouch* touch, CCEvent*)
{
    sliderMoved(locationFromTouch(touch));
}

void CCControlSlider::ccTouchEnded(CCTouch*, CCEvent*)
{
    sliderEnded(CCPointZero);
}

void CCControlSlider::needsLayout()
{
    if (!m_thumbSprite || !m_backgroundSprite || !m_progressSprite)
    {
        return;
    }
    float range = m_maximumValue - m_minimumValue;
    // An empty range leaves the thumb where it was.
    if (range == 0)
    {
        return;
    }
    float fraction = (m_value - m_minimumValue) / range;
    CCPoint position = m_thumbSprite->getPosition();
    // For example, a range of 0 to 10, a value of 2.5 and a background 200 wide put the thumb at x
    // = 50.
    position.x = fraction * m_backgroundSprite->getContentSize().width;
    m_thumbSprite->setPosition(position);

    CCRect textureRect = m_progressSprite->getTextureRect();
    // The progress sprite shows only up to the thumb, so at the minimum its width is 0.
    textureRect.size.width = position.x;
    m_progressSprite->setTextureRect(textureRect, m_progressSprite->isTextureRectRotated(), textureRect.size);
}

float CCControlSlider::valueForLocation(CCPoint location)
{
    float width = m_backgroundSprite ? m_backgroundSprite->getContentSize().width : 0;
    // A bar of no width cannot place a value: the value stays.
    if (width == 0)
    {
        return m_value;
    }
    // For example, x = 50 on a bar 200 wide with a range of 0 to 10 gives 2.5; with an allowed
    // maximum of 2 this returns 2.
    float value = m_minimumValue + location.x / width * (m_maximumValue - m_minimumValue);
    return std::max(std::min(value, m_maximumAllowedValue), m_minimumAllowedValue);
}

void CCControlSlider::sliderBegan(CCPoint location)
{
    setSelected(true);
    m_thumbSprite->setColor(kControlPressedColour);
    setValue(valueForLocation(location));
}

void CCControlSlider::sliderMoved(CCPoint location)
{
    setValue(valueForLocation(location));
}

void CCControlSlider::sliderEnded(CCPoint)
{
    if (!m_thumbSprite)
    {
        return;
    }
    if (isSelected())
    {
        // Sets the value again from the thumb's x so that it matches where the thumb was drawn.
        setValue(valueForLocation(m_thumbSprite->getPosition()));
    }
    m_thumbSprite->setColor(ccWHITE);
    setSelected(false);
}

NS_CC_EXT_END
