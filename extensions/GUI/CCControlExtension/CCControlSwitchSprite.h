#ifndef LANTERN_EXT_CCCONTROLSWITCHSPRITE_H
#define LANTERN_EXT_CCCONTROLSWITCHSPRITE_H

// What a switch shows: the on and off sprites with their labels side by side, slid by
// sliderXPosition, rendered into a texture and drawn through the mask's alpha, with the
// thumb on top. Main thread only.

#include "actions/CCActionTweenDelegate.h"
#include "sprite_nodes/CCSprite.h"

namespace lantern {
class CCLabelTTF;
class CCRenderTexture;
class CCTexture2D;
}

NS_CC_EXT_BEGIN

class CC_DLL CCControlSwitchSprite : public lantern::CCSprite, public lantern::CCActionTweenDelegate
{
public:
    CCControlSwitchSprite();
    ~CCControlSwitchSprite() override;

    bool initWithMaskSprite(lantern::CCSprite* maskSprite, lantern::CCSprite* onSprite, lantern::CCSprite* offSprite,
                            lantern::CCSprite* thumbSprite, lantern::CCLabelTTF* onLabel,
                            lantern::CCLabelTTF* offLabel);

    // The tween's value is the slider position, whatever its key.
    void updateTweenAction(float value, const char* key) override;
    virtual float getOnPosition() { return m_fOnPosition; }
    virtual void setOnPosition(float value) { m_fOnPosition = value; }
    virtual float getOffPosition() { return m_fOffPosition; }
    virtual void setOffPosition(float value) { m_fOffPosition = value; }
    virtual lantern::CCTexture2D* getMaskTexture() { return m_pMaskTexture; }
    virtual void setMaskTexture(lantern::CCTexture2D* texture);
    virtual unsigned int getTextureLocation() { return m_uTextureLocation; }
    virtual void setTextureLocation(unsigned int value) { m_uTextureLocation = value; }
    virtual unsigned int getMaskLocation() { return m_uMaskLocation; }
    virtual void setMaskLocation(unsigned int value) { m_uMaskLocation = value; }
    virtual lantern::CCSprite* getOnSprite() { return m_pOnSprite; }
    virtual void setOnSprite(lantern::CCSprite* sprite);
    virtual lantern::CCSprite* getOffSprite() { return m_pOffSprite; }
    virtual void setOffSprite(lantern::CCSprite* sprite);
    virtual lantern::CCSprite* getThumbSprite() { return m_pThumbSprite; }
    virtual void setThumbSprite(lantern::CCSprite* sprite);
    virtual lantern::CCLabelTTF* getOnLabel() { return m_pOnLabel; }
    virtual void setOnLabel(lantern::CCLabelTTF* label);
    virtual lantern::CCLabelTTF* getOffLabel() { return m_pOffLabel; }
    virtual void setOffLabel(lantern::CCLabelTTF* label);

    float getSliderXPosition() { return m_fSliderXPosition; }
    // Clamped to [off, on]; lays the parts out again.
    void setSliderXPosition(float position);
    void needsLayout();
    float onSideWidth();
    float offSideWidth();

    void draw() override;

private:
    unsigned int m_uTextureLocation = 0;
    unsigned int m_uMaskLocation = 0;
    float m_fSliderXPosition = 0;
    float m_fOnPosition = 0;
    float m_fOffPosition = 0;
    lantern::CCTexture2D* m_pMaskTexture = nullptr;
    lantern::CCSprite* m_pOnSprite = nullptr;
    lantern::CCSprite* m_pOffSprite = nullptr;
    lantern::CCSprite* m_pThumbSprite = nullptr;
    lantern::CCLabelTTF* m_pOnLabel = nullptr;
    lantern::CCLabelTTF* m_pOffLabel = nullptr;
    // Kept from layout to layout: a tween lays the switch out every frame.
    lantern::CCRenderTexture* m_pRenderTexture = nullptr;
};

NS_CC_EXT_END

#endif
