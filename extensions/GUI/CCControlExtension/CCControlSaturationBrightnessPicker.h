#ifndef LANTERN_EXT_CCCONTROLSATURATIONBRIGHTNESSPICKER_H
#define LANTERN_EXT_CCCONTROLSATURATIONBRIGHTNESSPICKER_H

// The colour picker's disc: a marker dragged over the disc, tinted with the hue, gives the
// saturation and brightness. Its sprites live on the target it is built on. Main thread only.

#include "GUI/CCControlExtension/CCControl.h"
#include "GUI/CCControlExtension/CCControlUtils.h"

namespace lantern {
class CCSprite;
}

NS_CC_EXT_BEGIN

class CC_DLL CCControlSaturationBrightnessPicker : public CCControl
{
public:
    CCControlSaturationBrightnessPicker();
    ~CCControlSaturationBrightnessPicker() override;

    static CCControlSaturationBrightnessPicker* create(lantern::CCNode* target, lantern::CCPoint pos);
    virtual bool initWithTargetAndPos(lantern::CCNode* target, lantern::CCPoint pos);

    // Tints the disc with the pure hue.
    virtual void updateWithHSV(HSV hsv);
    // Moves the marker to the saturation and brightness.
    virtual void updateDraggerWithHSV(HSV hsv);

    float getSaturation() const { return m_saturation; }
    float getBrightness() const { return m_brightness; }
    lantern::CCSprite* getBackground() const { return m_background; }
    lantern::CCSprite* getOverlay() const { return m_overlay; }
    lantern::CCSprite* getShadow() const { return m_shadow; }
    lantern::CCSprite* getSlider() const { return m_slider; }
    lantern::CCPoint getStartPos() const { return m_startPos; }

    void setEnabled(bool enabled) override;
    bool ccTouchBegan(lantern::CCTouch* touch, lantern::CCEvent* event) override;
    void ccTouchMoved(lantern::CCTouch* touch, lantern::CCEvent* event) override;

protected:
    void updateSliderPosition(lantern::CCPoint location);
    bool checkSliderPosition(lantern::CCPoint location);

    float m_saturation = 0;
    float m_brightness = 0;
    // Not retained: the target holds them.
    lantern::CCSprite* m_background = nullptr;
    lantern::CCSprite* m_overlay = nullptr;
    lantern::CCSprite* m_shadow = nullptr;
    lantern::CCSprite* m_slider = nullptr;
    lantern::CCPoint m_startPos;
    int m_boxPos = 0;
    int m_boxSize = 0;
};

NS_CC_EXT_END

#endif
