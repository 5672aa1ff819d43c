/*
 * Declares the stepper control and an enum naming which part a touch is holding. The value, range
 * and wrap setters all funnel into setValueWithSendingEvent, and the touch and autorepeat entry
 * points are tied together in the implementation.
 */
#ifndef LANTERN_EXT_CCCONTROLSTEPPER_H
#define LANTERN_EXT_CCCONTROLSTEPPER_H

// Minus and plus parts that step a value within a range, optionally wrapping; holding a part
// repeats the step, slowly at first. Main thread only.

#include "GUI/CCControlExtension/CCControl.h"

namespace lantern {
class CCLabelTTF;
class CCSprite;
}

NS_CC_EXT_BEGIN

typedef enum
{
    // Order matters only as names; None means no part steps.
    kCCControlStepperPartMinus,
    kCCControlStepperPartPlus,
    kCCControlStepperPartNone,
} CCControlStepperPart;

class CC_DLL CCControlStepper : public CCControl
{
public:
    CCControlStepper();
    ~CCControlStepper() override;

    static CCControlStepper* create(lantern::CCSprite* minusSprite, lantern::CCSprite* plusSprite);

    virtual bool initWithMinusSpriteAndPlusSprite(lantern::CCSprite* minusSprite, lantern::CCSprite* plusSprite);
    virtual void setWraps(bool wraps);
    virtual void setMinimumValue(double minimumValue);
    virtual void setMaximumValue(double maximumValue);
    virtual void setValue(double value);
    virtual double getValue() { return m_dValue; }
    // Takes effect at the next step; the current value is not re-clamped.
    virtual void setStepValue(double stepValue) { m_dStepValue = stepValue; }
    virtual void setValueWithSendingEvent(double value, bool send);
    // True makes every autorepeat step send value-changed.
    virtual bool isContinuous() { return m_bContinuous; }
    virtual lantern::CCSprite* getMinusSprite() const { return m_pMinusSprite; }
    virtual void setMinusSprite(lantern::CCSprite* sprite);
    virtual lantern::CCSprite* getPlusSprite() const { return m_pPlusSprite; }
    virtual void setPlusSprite(lantern::CCSprite* sprite);
    virtual lantern::CCLabelTTF* getMinusLabel() const { return m_pMinusLabel; }
    virtual void setMinusLabel(lantern::CCLabelTTF* label);
    virtual lantern::CCLabelTTF* getPlusLabel() const { return m_pPlusLabel; }
    virtual void setPlusLabel(lantern::CCLabelTTF* label);

    // The autorepeat tick.
    void update(float dt) override;
    // Chooses the pressed part from the x position in the control's space and tints that sprite.
    void updateLayoutUsingTouchLocation(lantern::CCPoint location);
    void startAutorepeat();
    void stopAutorepeat();

    bool ccTouchBegan(lantern::CCTouch* touch, lantern::CCEvent* event) override;
    void ccTouchMoved(lantern::CCTouch* touch, lantern::CCEvent* event) override;
    void ccTouchEnded(lantern::CCTouch* touch, lantern::CCEvent* event) override;
    // A cancelled touch stops the repeat; it steps nothing.
    void ccTouchCancelled(lantern::CCTouch* touch, lantern::CCEvent* event) override;

protected:
    lantern::CCSprite* m_pMinusSprite = nullptr;
    lantern::CCSprite* m_pPlusSprite = nullptr;
    lantern::CCLabelTTF* m_pMinusLabel = nullptr;
    lantern::CCLabelTTF* m_pPlusLabel = nullptr;
    // After any set call this lies within [minimum, maximum]. These member defaults are
    // overwritten by init.
    double m_dValue = 0;
    bool m_bContinuous = false;
    bool m_bAutorepeat = false;
    bool m_bWraps = false;
    double m_dMinimumValue = 0;
    double m_dMaximumValue = 0;
    double m_dStepValue = 0;
    // Whether the active touch is currently inside, so re-entry can restart autorepeat.
    bool m_bTouchInsideFlag = false;
    CCControlStepperPart m_eTouchedPart = kCCControlStepperPartNone;
    // Ticks since autorepeat started; -1 until the first tick.
    int m_nAutorepeatCount = 0;
};

NS_CC_EXT_END

#endif
