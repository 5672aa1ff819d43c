#ifndef LANTERN_EXT_CCCONTROLCOLOURPICKER_H
#define LANTERN_EXT_CCCONTROLCOLOURPICKER_H

// A hue ring around a saturation and brightness disc, drawn from one sprite sheet; the
// colour is kept as hue, saturation and value. Main thread only.

#include "GUI/CCControlExtension/CCControl.h"
#include "GUI/CCControlExtension/CCControlUtils.h"

namespace lantern {
class CCSprite;
}

NS_CC_EXT_BEGIN

class CCControlHuePicker;
class CCControlSaturationBrightnessPicker;

class CC_DLL CCControlColourPicker : public CCControl
{
public:
    // The sheet every picker draws from, with its frame list.
    static const char* const kSheetFrames;
    static const char* const kSheetTexture;

    CCControlColourPicker();
    ~CCControlColourPicker() override;

    // Null when the sheet or one of its frames is missing.
    static CCControlColourPicker* create();

    CCControlSaturationBrightnessPicker* getcolourPicker() const { return m_colourPicker; }
    void setcolourPicker(CCControlSaturationBrightnessPicker* picker);
    CCControlHuePicker* getHuePicker() const { return m_huePicker; }
    void setHuePicker(CCControlHuePicker* picker);
    lantern::CCSprite* getBackground() const { return m_background; }
    void setBackground(lantern::CCSprite* sprite);
    HSV getHSV() const { return m_hsv; }

    void hueSliderValueChanged(lantern::CCObject* sender, CCControlEvent controlEvent);
    void colourSliderValueChanged(lantern::CCObject* sender, CCControlEvent controlEvent);

    bool init() override;
    void setColor(const lantern::ccColor3B& colour) override;
    void setEnabled(bool enabled) override;
    // The two parts take the touches.
    bool ccTouchBegan(lantern::CCTouch* touch, lantern::CCEvent* event) override;

protected:
    void updateControlPicker();
    void updateHueAndControlPicker();
    void takeColourFromHSV();
    // Leaves the part's list of targets.
    void stopHearing(CCControl* picker);

    HSV m_hsv;
    CCControlSaturationBrightnessPicker* m_colourPicker = nullptr;
    CCControlHuePicker* m_huePicker = nullptr;
    lantern::CCSprite* m_background = nullptr;
};

NS_CC_EXT_END

#endif
