/*
 * Declares the switch control, which keeps the on/off state and touch-tracking values while a
 * CCControlSwitchSprite does the drawing. The two create and init overloads differ only in the
 * optional labels, and the shorter ones pass null for both.
 */
#ifndef LANTERN_EXT_CCCONTROLSWITCH_H
#define LANTERN_EXT_CCCONTROLSWITCH_H

// An on/off switch: a tap toggles it, a drag slides it and the release settles it on the
// nearer side, animated. Main thread only.

#include "GUI/CCControlExtension/CCControl.h"

namespace lantern {
class CCLabelTTF;
class CCSprite;
}

NS_CC_EXT_BEGIN

class CCControlSwitchSprite;

class CC_DLL CCControlSwitch : public CCControl
{
public:
    CCControlSwitch();
    ~CCControlSwitch() override;

    // Each is null when initialisation fails.
    static CCControlSwitch* create(lantern::CCSprite* maskSprite, lantern::CCSprite* onSprite,
                                   lantern::CCSprite* offSprite, lantern::CCSprite* thumbSprite);
    static CCControlSwitch* create(lantern::CCSprite* maskSprite, lantern::CCSprite* onSprite,
                                   lantern::CCSprite* offSprite, lantern::CCSprite* thumbSprite,
                                   lantern::CCLabelTTF* onLabel, lantern::CCLabelTTF* offLabel);

    bool initWithMaskSprite(lantern::CCSprite* maskSprite, lantern::CCSprite* onSprite, lantern::CCSprite* offSprite,
                            lantern::CCSprite* thumbSprite);
    bool initWithMaskSprite(lantern::CCSprite* maskSprite, lantern::CCSprite* onSprite, lantern::CCSprite* offSprite,
                            lantern::CCSprite* thumbSprite, lantern::CCLabelTTF* onLabel,
                            lantern::CCLabelTTF* offLabel);

    // Moves the slider without animation and still sends value-changed.
    void setOn(bool isOn);
    void setOn(bool isOn, bool animated);
    bool isOn() { return m_bOn; }
    // True once any move event arrived in the current touch; reset at touch began.
    bool hasMoved() { return m_bMoved; }
    lantern::CCPoint locationFromTouch(lantern::CCTouch* touch);
    CCControlSwitchSprite* getSwitchSprite() { return m_pSwitchSprite; }

    void setEnabled(bool enabled) override;
    bool ccTouchBegan(lantern::CCTouch* touch, lantern::CCEvent* event) override;
    void ccTouchMoved(lantern::CCTouch* touch, lantern::CCEvent* event) override;
    void ccTouchEnded(lantern::CCTouch* touch, lantern::CCEvent* event) override;
    void ccTouchCancelled(lantern::CCTouch* touch, lantern::CCEvent* event) override;

protected:
    // Shared by the ended and cancelled handlers: untints the thumb, then toggles on a tap or
    // picks the side on a drag.
    void settle(lantern::CCTouch* touch);

    CCControlSwitchSprite* m_pSwitchSprite = nullptr;
    // Finger x minus slider position at touch began, so a drag keeps the same point of the slider
    // under the finger.
    float m_fInitialTouchXPosition = 0;
    bool m_bMoved = false;
    bool m_bOn = false;
};

NS_CC_EXT_END

#endif
