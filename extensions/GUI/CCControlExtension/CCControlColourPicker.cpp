/*
 * Builds a colour picker from a shared sprite sheet: a panel background, a hue picker and a
 * saturation and brightness picker, placed at fixed offsets from the panel's corner. The colour is
 * kept in m_hsv. Each part's value-changed event writes its channels into it, sets the control
 * colour from it and sends value-changed again. setColor works the other way, turning RGB into HSV
 * and moving both parts. The parts are retained and the picker listens to them, so the destructor
 * takes it out of their target lists before releasing them.
 */
#include "GUI/CCControlExtension/CCControlColourPicker.h"

#include "GUI/CCControlExtension/CCControlHuePicker.h"
#include "GUI/CCControlExtension/CCControlSaturationBrightnessPicker.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTextureCache.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

const char* const CCControlColourPicker::kSheetFrames = "extensions/CCControlColourPickerSpriteSheet.plist";
const char* const CCControlColourPicker::kSheetTexture = "extensions/CCControlColourPickerSpriteSheet.png";

namespace {

const char* const kPanelFrame = "menuColourPanelBackground.png";
// Where the two parts sit from the panel's lower left corner.
const CCPoint kHueOffset(8, 8);
const CCPoint kDiscOffset(28, 28);

// Scales a channel from 0 to 1 up to 0 to 255, truncating: 0.5 gives 127.
GLubyte channel(double value)
{
    return static_cast<GLubyte>(value * 255.0);
}

}

CCControlColourPicker::CCControlColourPicker() = default;

CCControlColourPicker::~CCControlColourPicker()
{
    stopHearing(m_huePicker);
    stopHearing(m_colourPicker);
    CC_SAFE_RELEASE(m_background);
    CC_SAFE_RELEASE(m_huePicker);
    CC_SAFE_RELEASE(m_colourPicker);
}

void CCControlColourPicker::stopHearing(CCControl* picker)
{
    // A script may move a picker to a parent of its own: it must not call this one once gone.
    if (picker)
    {
        picker->removeTargetWithActionForControlEvents(this, nullptr, CCControlEventValueChanged);
    }
}

CCControlColourPicker* CCControlColourPicker::create()
{
    CCControlColourPicker* picker = new CCControlColourPicker();
    if (!picker->init())
    {
        delete picker;
        return nullptr;
    }
    picker->autorelease();
    return picker;
}

void CCControlColourPicker::setcolourPicker(CCControlSaturationBrightnessPicker* picker)
{
    // The old picker stops calling back only when a different picker replaces it; this method adds
    // no target to the new picker, since only init subscribes.
    if (picker != m_colourPicker)
    {
        stopHearing(m_colourPicker);
    }
    ccReplaceRetained(m_colourPicker, picker);
}

void CCControlColourPicker::setHuePicker(CCControlHuePicker* picker)
{
    if (picker != m_huePicker)
    {
        stopHearing(m_huePicker);
    }
    ccReplaceRetained(m_huePicker, picker);
}

void CCControlColourPicker::setBackground(CCSprite* sprite)
{
    ccReplaceRetained(m_background, sprite);
}

bool CCControlColourPicker::init()
{
    if (!CCControl::init())
    {
        return false;
    }
    setTouchEnabled(true);

    // The frames must be in the shared cache before any sprite is made from them.
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kSheetFrames);
    CCSpriteBatchNode* sheet = CCSpriteBatchNode::create(kSheetTexture);
    if (!sheet)
    {
        CCLog("CCControlColourPicker: no sprite sheet %s", kSheetTexture);
        return false;
    }
    addChild(sheet);

    // The panel is placed at the origin with a centred anchor, so its corner is minus half its
    // size: a 200×200 panel gives (−100, −100), the hue picker at (−92, −92) and the disc at (−72,
    // −72).
    setBackground(CCControlUtils::addSpriteToTargetWithPosAndAnchor(kPanelFrame, sheet, CCPointZero,
                                                                    CCPoint(0.5f, 0.5f)));
    if (!m_background)
    {
        CCLog("CCControlColourPicker: no frame %s", kPanelFrame);
        return false;
    }
    CCSize panel = m_background->getContentSize();
    CCPoint corner(m_background->getPosition().x - panel.width / 2, m_background->getPosition().y - panel.height / 2);

    m_hsv = HSV();
    setHuePicker(CCControlHuePicker::create(sheet, CCPoint(corner.x + kHueOffset.x, corner.y + kHueOffset.y)));
    setcolourPicker(CCControlSaturationBrightnessPicker::create(
        sheet, CCPoint(corner.x + kDiscOffset.x, corner.y + kDiscOffset.y)));
    // Any missing part or frame fails init after logging; the sheet added above stays a child.
    if (!m_huePicker || !m_colourPicker || !m_huePicker->getBackground() || !m_huePicker->getSlider() ||
        !m_colourPicker->getBackground() || !m_colourPicker->getOverlay() || !m_colourPicker->getShadow() ||
        !m_colourPicker->getSlider())
    {
        CCLog("CCControlColourPicker: a frame of %s is missing", kSheetFrames);
        return false;
    }

    m_huePicker->addTargetWithActionForControlEvents(
        this, cccontrol_selector(CCControlColourPicker::hueSliderValueChanged), CCControlEventValueChanged);
    m_colourPicker->addTargetWithActionForControlEvents(
        this, cccontrol_selector(CCControlColourPicker::colourSliderValueChanged), CCControlEventValueChanged);

    // Puts both parts at the starting HSV before they are added as children.
    updateHueAndControlPicker();
    addChild(m_huePicker);
    addChild(m_colourPicker);
    setContentSize(panel);
    return true;
}

void CCControlColourPicker::setColor(const ccColor3B& colour)
{
    CCControl::setColor(colour);
    RGBA rgba;
    // Each channel from 0 to 255 becomes 0 to 1, so (255, 0, 0) is passed as (1, 0, 0) with full
    // alpha; the base colour keeps the value as given.
    rgba.r = colour.r / 255.0;
    rgba.g = colour.g / 255.0;
    rgba.b = colour.b / 255.0;
    rgba.a = 1.0;
    m_hsv = CCControlUtils::HSVfromRGB(rgba);
    updateHueAndControlPicker();
}

void CCControlColourPicker::setEnabled(bool enabled)
{
    CCControl::setEnabled(enabled);
    if (m_huePicker)
    {
        m_huePicker->setEnabled(enabled);
    }
    if (m_colourPicker)
    {
        m_colourPicker->setEnabled(enabled);
    }
}

void CCControlColourPicker::updateControlPicker()
{
    if (m_huePicker)
    {
        m_huePicker->setHue(static_cast<float>(m_hsv.h));
    }
    if (m_colourPicker)
    {
        m_colourPicker->updateWithHSV(m_hsv);
    }
}

void CCControlColourPicker::updateHueAndControlPicker()
{
    updateControlPicker();
    if (m_colourPicker)
    {
        m_colourPicker->updateDraggerWithHSV(m_hsv);
    }
}

void CCControlColourPicker::takeColourFromHSV()
{
    RGBA rgb = CCControlUtils::RGBfromHSV(m_hsv);
    // Sets the base colour directly, because this class's setColor would convert back to HSV and
    // move both parts again.
    CCControl::setColor(ccc3(channel(rgb.r), channel(rgb.g), channel(rgb.b)));
}

void CCControlColourPicker::hueSliderValueChanged(CCObject*, CCControlEvent)
{
    if (!m_huePicker)
    {
        return;
    }
    m_hsv.h = m_huePicker->getHue();
    takeColourFromHSV();
    sendActionsForControlEvents(CCControlEventValueChanged);
    updateControlPicker();
}

void CCControlColourPicker::colourSliderValueChanged(CCObject*, CCControlEvent)
{
    if (!m_colourPicker)
    {
        return;
    }
    // A change on the disc leaves the hue ring alone, so no part is updated.
    m_hsv.s = m_colourPicker->getSaturation();
    m_hsv.v = m_colourPicker->getBrightness();
    takeColourFromHSV();
    sendActionsForControlEvents(CCControlEventValueChanged);
}

bool CCControlColourPicker::ccTouchBegan(CCTouch*, CCEvent*)
{
    return false;
}

NS_CC_EXT_END
