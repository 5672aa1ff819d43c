#ifndef LANTERN_EXT_CCCONTROLHUEPICKER_H
#define LANTERN_EXT_CCCONTROLHUEPICKER_H

// The colour picker's hue ring: a marker dragged around the ring gives the hue. Its sprites
// live on the target it is built on (the picker's batch node). Main thread only.

#include "GUI/CCControlExtension/CCControl.h"

namespace lantern {
class CCSprite;
}

NS_CC_EXT_BEGIN

class CC_DLL CCControlHuePicker : public CCControl
{
public:
    CCControlHuePicker();
    ~CCControlHuePicker() override;

    static CCControlHuePicker* create(lantern::CCNode* target, lantern::CCPoint pos);
    virtual bool initWithTargetAndPos(lantern::CCNode* target, lantern::CCPoint pos);

    virtual float getHue() { return m_hue; }
    virtual void setHue(float hue);
    virtual float getHuePercentage() { return m_huePercentage; }
    virtual void setHuePercentage(float percentage);
    virtual lantern::CCSprite* getBackground() { return m_background; }
    virtual void setBackground(lantern::CCSprite* sprite);
    virtual lantern::CCSprite* getSlider() { return m_slider; }
    virtual void setSlider(lantern::CCSprite* sprite);
    virtual lantern::CCPoint getStartPos() { return m_startPos; }

    void setEnabled(bool enabled) override;
    bool ccTouchBegan(lantern::CCTouch* touch, lantern::CCEvent* event) override;
    void ccTouchMoved(lantern::CCTouch* touch, lantern::CCEvent* event) override;

protected:
    void updateSliderPosition(lantern::CCPoint location);
    bool checkSliderPosition(lantern::CCPoint location);

    float m_hue = 0;
    float m_huePercentage = 0;
    lantern::CCSprite* m_background = nullptr;
    lantern::CCSprite* m_slider = nullptr;
    lantern::CCPoint m_startPos;
};

NS_CC_EXT_END

#endif
