/*
 * Declares the horizontal slider control. It has a value clamped to a minimum and maximum, a
 * separate allowed range that limits values chosen by touch, and three sprites stored through
 * setters and released in the destructor. Protected helpers carry a touch from sliderBegan through
 * sliderMoved to sliderEnded.
 */
#ifndef LANTERN_EXT_CCCONTROLSLIDER_H
#define LANTERN_EXT_CCCONTROLSLIDER_H

// A horizontal bar with a thumb: the value follows the touch along the background, and the
// progress sprite is cut to the thumb. Main thread only.

#include "GUI/CCControlExtension/CCControl.h"

namespace lantern {
class CCSprite;
}

NS_CC_EXT_BEGIN

class CC_DLL CCControlSlider : public CCControl
{
public:
    CCControlSlider();
    ~CCControlSlider() override;

    static CCControlSlider* create(const char* bgFile, const char* progressFile, const char* thumbFile);
    // Null when a sprite is missing.
    static CCControlSlider* create(lantern::CCSprite* backgroundSprite, lantern::CCSprite* progressSprite,
                                   lantern::CCSprite* thumbSprite);

    virtual float getValue() const { return m_value; }
    // Clamps to the minimum and maximum, relays out, and sends a value-changed event on every
    // call, even when the value does not change.
    virtual void setValue(float value);
    virtual float getMinimumValue() const { return m_minimumValue; }
    virtual void setMinimumValue(float value);
    virtual float getMaximumValue() const { return m_maximumValue; }
    virtual void setMaximumValue(float value);
    virtual float getMinimumAllowedValue() const { return m_minimumAllowedValue; }
    // Stored as given: it is not checked against the minimum or maximum, and the current value is
    // not clamped again.
    virtual void setMinimumAllowedValue(float value) { m_minimumAllowedValue = value; }
    virtual float getMaximumAllowedValue() const { return m_maximumAllowedValue; }
    // Like the allowed minimum, this only takes effect on the next value read from a touch.
    virtual void setMaximumAllowedValue(float value) { m_maximumAllowedValue = value; }
    virtual lantern::CCSprite* getThumbSprite() const { return m_thumbSprite; }
    virtual void setThumbSprite(lantern::CCSprite* sprite);
    virtual lantern::CCSprite* getProgressSprite() const { return m_progressSprite; }
    virtual void setProgressSprite(lantern::CCSprite* sprite);
    virtual lantern::CCSprite* getBackgroundSprite() const { return m_backgroundSprite; }
    virtual void setBackgroundSprite(lantern::CCSprite* sprite);
    virtual bool initWithSprites(lantern::CCSprite* backgroundSprite, lantern::CCSprite* progressSprite,
                                 lantern::CCSprite* thumbSprite);

    // The touch in the slider's space, x clamped to the background.
    lantern::CCPoint locationFromTouch(lantern::CCTouch* touch);

    void setEnabled(bool enabled) override;
    bool isTouchInside(lantern::CCTouch* touch) override;
    void needsLayout() override;
    bool ccTouchBegan(lantern::CCTouch* touch, lantern::CCEvent* event) override;
    void ccTouchMoved(lantern::CCTouch* touch, lantern::CCEvent* event) override;
    void ccTouchEnded(lantern::CCTouch* touch, lantern::CCEvent* event) override;

protected:
    // Turns an x on the background into a value, clamped to the allowed range. If the background
    // has no width, the value is left unchanged.
    float valueForLocation(lantern::CCPoint location);
    void sliderBegan(lantern::CCPoint location);
    void sliderMoved(lantern::CCPoint location);
    void sliderEnded(lantern::CCPoint location);

    float m_value = 0;
    float m_minimumValue = 0;
    float m_maximumValue = 0;
    // Bound only values taken from touches. setMinimumValue and setMaximumValue reset them to the
    // new limits.
    float m_minimumAllowedValue = 0;
    float m_maximumAllowedValue = 0;
    // Each sprite is also added as a child in initWithSprites and released in the destructor.
    lantern::CCSprite* m_thumbSprite = nullptr;
    lantern::CCSprite* m_progressSprite = nullptr;
    lantern::CCSprite* m_backgroundSprite = nullptr;
};

NS_CC_EXT_END

#endif
