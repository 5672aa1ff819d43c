#ifndef LANTERN_EXT_CCCONTROLPOTENTIOMETER_H
#define LANTERN_EXT_CCCONTROLPOTENTIOMETER_H

// A rotary knob: turning a touch around the dial's centre moves the value, shown by a radial
// progress timer and the thumb's rotation. Main thread only.

#include "GUI/CCControlExtension/CCControl.h"

namespace lantern {
class CCProgressTimer;
class CCSprite;
}

NS_CC_EXT_BEGIN

class CC_DLL CCControlPotentiometer : public CCControl
{
public:
    CCControlPotentiometer();
    ~CCControlPotentiometer() override;

    static CCControlPotentiometer* create(const char* backgroundFile, const char* progressFile,
                                          const char* thumbFile);

    virtual lantern::CCSprite* getThumbSprite() const { return m_pThumbSprite; }
    virtual void setThumbSprite(lantern::CCSprite* sprite);
    virtual lantern::CCProgressTimer* getProgressTimer() const { return m_pProgressTimer; }
    virtual void setProgressTimer(lantern::CCProgressTimer* timer);
    virtual lantern::CCPoint getPreviousLocation() const { return m_tPreviousLocation; }
    virtual void setPreviousLocation(lantern::CCPoint location) { m_tPreviousLocation = location; }

    bool initWithTrackSprite_ProgressTimer_ThumbSprite(lantern::CCSprite* trackSprite,
                                                       lantern::CCProgressTimer* progressTimer,
                                                       lantern::CCSprite* thumbSprite);
    void setValue(float value);
    float getValue() const { return m_fValue; }
    // Kept as scripts know it: a new minimum moves the value to the maximum.
    void setMinimumValue(float minimumValue);
    float getMinimumValue() const { return m_fMinimumValue; }
    // And a new maximum moves it to the minimum.
    void setMaximumValue(float maximumValue);
    float getMaximumValue() const { return m_fMaximumValue; }

    void setEnabled(bool enabled) override;
    bool isTouchInside(lantern::CCTouch* touch) override;
    bool ccTouchBegan(lantern::CCTouch* touch, lantern::CCEvent* event) override;
    void ccTouchMoved(lantern::CCTouch* touch, lantern::CCEvent* event) override;
    void ccTouchEnded(lantern::CCTouch* touch, lantern::CCEvent* event) override;

    void potentiometerBegan(lantern::CCPoint location);
    void potentiometerMoved(lantern::CCPoint location);
    void potentiometerEnded(lantern::CCPoint location);

    float distanceBetweenPointAndPoint(lantern::CCPoint point1, lantern::CCPoint point2);
    // The angle in degrees from the second line to the first, each measured from the +y axis.
    float angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(lantern::CCPoint beginLineA,
                                                                             lantern::CCPoint endLineA,
                                                                             lantern::CCPoint beginLineB,
                                                                             lantern::CCPoint endLineB);

protected:
    lantern::CCSprite* m_pThumbSprite = nullptr;
    lantern::CCProgressTimer* m_pProgressTimer = nullptr;
    lantern::CCPoint m_tPreviousLocation;
    float m_fValue = 0;
    float m_fMinimumValue = 0;
    float m_fMaximumValue = 0;
};

NS_CC_EXT_END

#endif
