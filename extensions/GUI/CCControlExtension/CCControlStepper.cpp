/*
 * Implements a two-part stepper: the left sprite lowers and the right sprite raises a double value
 * kept within a range. setValueWithSendingEvent is the one place that clamps or wraps the value
 * and recolours the "-" and "+" labels, and the range, wrap and value setters all route through
 * it. The touch handlers pick the pressed part by comparing the touch x with the minus sprite's
 * width and tint that sprite. While the touch stays inside, a scheduled update repeats the step,
 * and lifting the finger inside steps once more. Initialisation must succeed before touches
 * arrive, because the handlers and layout read the sprites it stores.
 */
#include "GUI/CCControlExtension/CCControlStepper.h"

#include "CCTimer.h"
#include "GUI/CCControlExtension/CCControlUtils.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouch.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

namespace {

// Label tint for a part that can still step; the lighter tint marks a part sitting at its end of
// the range when the stepper does not wrap.
const ccColor3B kLabelColourEnabled = {55, 55, 55};
const ccColor3B kLabelColourDisabled = {147, 147, 147};
const char* const kLabelFont = "CourierNewPSMT";
const float kLabelFontSize = 40;
// The first repeat comes after the delay; then a tick every interval, of which only every
// third acts until the slow count is reached.
const float kAutorepeatDelay = 0.45f;
const float kAutorepeatInterval = 0.15f;
const int kAutorepeatSlowTicks = 12;
const int kAutorepeatSlowEvery = 3;

// Creates a label in the fixed font, tints it, centres it in the sprite's own content space and
// adds it as the sprite's child. The label is returned so the caller can store it through a
// setter.
CCLabelTTF* partLabel(const char* text, CCSprite* sprite, const ccColor3B& colour)
{
    CCLabelTTF* label = CCLabelTTF::create(text, kLabelFont, kLabelFontSize);
    label->setColor(colour);
    CCSize size = sprite->getContentSize();
    label->setPosition(CCPoint(size.width / 2, size.height / 2));
    sprite->addChild(label);
    return label;
}

}

CCControlStepper::CCControlStepper() = default;

CCControlStepper::~CCControlStepper()
{
    // Unscheduling first means no autorepeat tick can reach update while the members are being
    // released. Each release pairs with the setter that stored that pointer.
    unscheduleAllSelectors();
    CC_SAFE_RELEASE(m_pMinusSprite);
    CC_SAFE_RELEASE(m_pPlusSprite);
    CC_SAFE_RELEASE(m_pMinusLabel);
    CC_SAFE_RELEASE(m_pPlusLabel);
}

CCControlStepper* CCControlStepper::create(CCSprite* minusSprite, CCSprite* plusSprite)
{
    // On failure the object is deleted directly because it has not been autoreleased yet. On
    // success it is autoreleased, so the caller must retain it or add it to a parent.
    CCControlStepper* stepper = new CCControlStepper();
    if (!stepper->initWithMinusSpriteAndPlusSprite(minusSprite, plusSprite))
    {
        delete stepper;
        return nullptr;
    }
    stepper->autorelease();
    return stepper;
}

bool CCControlStepper::initWithMinusSpriteAndPlusSprite(CCSprite* minusSprite, CCSprite* plusSprite)
{
    // Both sprites are required; a null one fails before the base control is initialised.
    if (!minusSprite || !plusSprite || !CCControl::init())
    {
        return false;
    }
    setTouchEnabled(true);
    m_bAutorepeat = true;
    m_bContinuous = true;
    // Default range 0..100 with step 1 and value 0. Because the value starts at the minimum, the
    // minus label starts disabled and the plus label starts enabled below, which matches what
    // setValueWithSendingEvent would choose.
    m_dMinimumValue = 0;
    m_dMaximumValue = 100;
    m_dValue = 0;
    m_dStepValue = 1;
    m_bWraps = false;
    ignoreAnchorPointForPosition(false);

    CCSize minusSize = minusSprite->getContentSize();
    CCSize plusSize = plusSprite->getContentSize();
    setMinusSprite(minusSprite);
    // The minus sprite's box starts at the origin. The plus sprite is placed right after it, and
    // both are centred on the minus sprite's height.
    minusSprite->setPosition(CCPoint(minusSize.width / 2, minusSize.height / 2));
    addChild(minusSprite);
    setMinusLabel(partLabel("-", minusSprite, kLabelColourDisabled));

    setPlusSprite(plusSprite);
    plusSprite->setPosition(CCPoint(minusSize.width + plusSize.width / 2, minusSize.height / 2));
    addChild(plusSprite);
    setPlusLabel(partLabel("+", plusSprite, kLabelColourEnabled));

    // Width is the sum of the two widths. Height comes from the union of the boxes: minus 40 high
    // with plus 30 high gives 40, while plus 60 high spans -10..50 and gives 60.
    CCRect bounds = CCControlUtils::CCRectUnion(minusSprite->boundingBox(), plusSprite->boundingBox());
    setContentSize(CCSizeMake(minusSize.width + plusSize.width, bounds.size.height));
    return true;
}

void CCControlStepper::setMinusSprite(CCSprite* sprite)
{
    ccReplaceRetained(m_pMinusSprite, sprite);
}

void CCControlStepper::setPlusSprite(CCSprite* sprite)
{
    ccReplaceRetained(m_pPlusSprite, sprite);
}

void CCControlStepper::setMinusLabel(CCLabelTTF* label)
{
    ccReplaceRetained(m_pMinusLabel, label);
}

void CCControlStepper::setPlusLabel(CCLabelTTF* label)
{
    ccReplaceRetained(m_pPlusLabel, label);
}

void CCControlStepper::setWraps(bool wraps)
{
    // With wrapping, either end can step round, so both labels are enabled. Turning wrapping off
    // leaves the recolouring to setValue below, which also re-clamps and sends a value-changed
    // event.
    m_bWraps = wraps;
    if (wraps)
    {
        if (m_pMinusLabel)
        {
            m_pMinusLabel->setColor(kLabelColourEnabled);
        }
        if (m_pPlusLabel)
        {
            m_pPlusLabel->setColor(kLabelColourEnabled);
        }
    }
    setValue(m_dValue);
}

void CCControlStepper::setMinimumValue(double minimumValue)
{
    // Re-clamps the current value into the new range and sends value-changed even if nothing
    // moved; nothing orders min against max.
    m_dMinimumValue = minimumValue;
    setValue(m_dValue);
}

void CCControlStepper::setMaximumValue(double maximumValue)
{
    m_dMaximumValue = maximumValue;
    setValue(m_dValue);
}

void CCControlStepper::setValue(double value)
{
    setValueWithSendingEvent(value, true);
}

void CCControlStepper::setValueWithSendingEvent(double value, bool send)
{
    // Wrapping jumps to the opposite end rather than carrying the remainder. With range 0..100 and
    // step 30, 90 + 30 = 120 becomes 0 when wrapping and 100 when not.
    if (value < m_dMinimumValue)
    {
        value = m_bWraps ? m_dMaximumValue : m_dMinimumValue;
    }
    else if (value > m_dMaximumValue)
    {
        value = m_bWraps ? m_dMinimumValue : m_dMaximumValue;
    }
    m_dValue = value;
    // The labels are only recoloured when not wrapping. Exact equality with the bounds holds
    // because clamping assigns the bound itself.
    if (!m_bWraps)
    {
        if (m_pMinusLabel)
        {
            m_pMinusLabel->setColor(value == m_dMinimumValue ? kLabelColourDisabled : kLabelColourEnabled);
        }
        if (m_pPlusLabel)
        {
            m_pPlusLabel->setColor(value == m_dMaximumValue ? kLabelColourDisabled : kLabelColourEnabled);
        }
    }
    // The event goes out whenever send is true, even if the value did not change.
    if (send)
    {
        sendActionsForControlEvents(CCControlEventValueChanged);
    }
}

void CCControlStepper::startAutorepeat()
{
    // Starting at -1 makes the first tick, after the delay, land on count 0, which acts.
    m_nAutorepeatCount = -1;
    schedule(schedule_selector(CCControlStepper::update), kAutorepeatInterval, kCCRepeatForever, kAutorepeatDelay);
}

void CCControlStepper::stopAutorepeat()
{
    unschedule(schedule_selector(CCControlStepper::update));
}

void CCControlStepper::update(float)
{
    // With delay 0.45 and interval 0.15, counts 0, 3, 6 and 9 act, at 0.45 s, 0.9 s, 1.35 s and
    // 1.8 s. From count 12 (2.25 s) on, every tick acts. m_bContinuous decides whether each
    // repeated step sends an event.
    ++m_nAutorepeatCount;
    if (m_nAutorepeatCount < kAutorepeatSlowTicks && m_nAutorepeatCount % kAutorepeatSlowEvery != 0)
    {
        return;
    }
    if (m_eTouchedPart == kCCControlStepperPartMinus)
    {
        setValueWithSendingEvent(m_dValue - m_dStepValue, m_bContinuous);
    }
    else if (m_eTouchedPart == kCCControlStepperPartPlus)
    {
        setValueWithSendingEvent(m_dValue + m_dStepValue, m_bContinuous);
    }
}

void CCControlStepper::updateLayoutUsingTouchLocation(CCPoint location)
{
    if (!m_pMinusSprite || !m_pPlusSprite)
    {
        return;
    }
    float minusWidth = m_pMinusSprite->getContentSize().width;
    // A part is pressed only if it can still move the value: minus needs value > min and plus
    // needs value < max. Otherwise the part is None, so autorepeat does nothing at a limit,
    // whatever the wrap setting.
    if (location.x < minusWidth && m_dValue > m_dMinimumValue)
    {
        m_eTouchedPart = kCCControlStepperPartMinus;
        m_pMinusSprite->setColor(kControlPressedColour);
        m_pPlusSprite->setColor(ccWHITE);
    }
    else if (location.x >= minusWidth && m_dValue < m_dMaximumValue)
    {
        m_eTouchedPart = kCCControlStepperPartPlus;
        m_pMinusSprite->setColor(ccWHITE);
        m_pPlusSprite->setColor(kControlPressedColour);
    }
    else
    {
        m_eTouchedPart = kCCControlStepperPartNone;
        m_pMinusSprite->setColor(ccWHITE);
        m_pPlusSprite->setColor(ccWHITE);
    }
}

bool CCControlStepper::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    // Returning false leaves the touch to others; returning true claims it for the move, end and
    // cancel calls.
    if (!isTouchInside(touch) || !isEnabled() || !isVisible())
    {
        return false;
    }
    updateLayoutUsingTouchLocation(getTouchLocation(touch));
    m_bTouchInsideFlag = true;
    if (m_bAutorepeat)
    {
        startAutorepeat();
    }
    return true;
}

void CCControlStepper::ccTouchMoved(CCTouch* touch, CCEvent*)
{
    if (isTouchInside(touch))
    {
        updateLayoutUsingTouchLocation(getTouchLocation(touch));
        // Re-entering after leaving restarts autorepeat from its slow phase.
        if (!m_bTouchInsideFlag)
        {
            m_bTouchInsideFlag = true;
            if (m_bAutorepeat)
            {
                startAutorepeat();
            }
        }
        return;
    }
    // Leaving the control clears the pressed part, untints both sprites and stops repeating;
    // nothing is stepped.
    m_bTouchInsideFlag = false;
    m_eTouchedPart = kCCControlStepperPartNone;
    if (m_pMinusSprite && m_pPlusSprite)
    {
        m_pMinusSprite->setColor(ccWHITE);
        m_pPlusSprite->setColor(ccWHITE);
    }
    if (m_bAutorepeat)
    {
        stopAutorepeat();
    }
}

void CCControlStepper::ccTouchEnded(CCTouch* touch, CCEvent*)
{
    if (m_pMinusSprite && m_pPlusSprite)
    {
        m_pMinusSprite->setColor(ccWHITE);
        m_pPlusSprite->setColor(ccWHITE);
    }
    if (m_bAutorepeat)
    {
        stopAutorepeat();
    }
    // The final step ignores m_eTouchedPart and the limits. It uses only the side where the finger
    // lifted, and setValue clamps or wraps the result.
    if (!isTouchInside(touch) || !m_pMinusSprite)
    {
        return;
    }
    CCPoint location = getTouchLocation(touch);
    bool minus = location.x < m_pMinusSprite->getContentSize().width;
    setValue(m_dValue + (minus ? -m_dStepValue : m_dStepValue));
}

void CCControlStepper::ccTouchCancelled(CCTouch*, CCEvent*)
{
    // Runs even with autorepeat off, unlike the moved and ended handlers.
    m_bTouchInsideFlag = false;
    m_eTouchedPart = kCCControlStepperPartNone;
    if (m_pMinusSprite && m_pPlusSprite)
    {
        m_pMinusSprite->setColor(ccWHITE);
        m_pPlusSprite->setColor(ccWHITE);
    }
    stopAutorepeat();
}

NS_CC_EXT_END
