/*
 * Wraps any node as a menu item. The item takes the label's size, scales itself up while touched
 * and back when released, and while disabled swaps the label's colour for the disabled colour,
 * keeping the old one to restore. The zoom in selected, the zoom back in unselected and the snap
 * in activate all share kCCZoomActionTag and m_fOriginalScale, the resting scale.
 */
#include "menu_nodes/CCMenuItemLabel.h"

#include "actions/CCScaleTo.h"
#include "base_nodes/CCRGBAProtocol.h"
#include "label_nodes/CCLabelProtocol.h"
#include "support/CCPointExtension.h"

NS_CC_BEGIN

namespace {

// The zoom lasts 0.1 s and reaches 1.2 times the resting scale.
const float kZoomSeconds = 0.1f;
const float kZoomFactor = 1.2f;
const ccColor3B kDefaultDisabledColor = {126, 126, 126};

}

CCMenuItemLabel::CCMenuItemLabel()
    : m_tDisabledColor(kDefaultDisabledColor)
    , m_pLabel(nullptr)
    , m_tColorBackup(ccWHITE)
    , m_fOriginalScale(1.0f)
{
}

CCMenuItemLabel::~CCMenuItemLabel()
{
    // Drops the reference that setLabel keeps.
    CC_SAFE_RELEASE(m_pLabel);
}

CCMenuItemLabel* CCMenuItemLabel::create(CCNode* label, CCObject* target, SEL_MenuHandler selector)
{
    CCMenuItemLabel* item = new CCMenuItemLabel();
    item->initWithLabel(label, target, selector);
    item->autorelease();
    return item;
}

CCMenuItemLabel* CCMenuItemLabel::create(CCNode* label)
{
    return create(label, nullptr, nullptr);
}

bool CCMenuItemLabel::initWithLabel(CCNode* label, CCObject* target, SEL_MenuHandler selector)
{
    // Resetting the scale and the colour backup lets a re-init start from a resting, enabled look.
    CCMenuItem::initWithTarget(target, selector);
    m_fOriginalScale = 1.0f;
    m_tColorBackup = ccWHITE;
    setDisabledColor(kDefaultDisabledColor);
    setLabel(label);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

CCNode* CCMenuItemLabel::getLabel()
{
    return m_pLabel;
}

void CCMenuItemLabel::setLabel(CCNode* label)
{
    if (label)
    {
        addChild(label);
        // Anchor (0,0) puts the label's lower-left corner at the item's origin, so the content
        // size below covers it.
        label->setAnchorPoint(ccp(0, 0));
        setContentSize(label->getContentSize());
    }
    // Passing the current label again keeps it rather than removing it.
    if (m_pLabel && m_pLabel != label)
    {
        removeChild(m_pLabel, true);
    }
    // Kept with a reference of its own: a script may take the label out of the item.
    ccReplaceRetained(m_pLabel, label);
}

const ccColor3B& CCMenuItemLabel::getDisabledColor()
{
    return m_tDisabledColor;
}

void CCMenuItemLabel::setDisabledColor(const ccColor3B& color)
{
    m_tDisabledColor = color;
}

void CCMenuItemLabel::setString(const char* label)
{
    // A node without the label protocol keeps its text and its size.
    CCLabelProtocol* text = dynamic_cast<CCLabelProtocol*>(m_pLabel);
    if (!text)
    {
        return;
    }
    text->setString(label);
    setContentSize(m_pLabel->getContentSize());
}

void CCMenuItemLabel::activate()
{
    if (!m_bEnabled)
    {
        return;
    }
    // The zoom is stopped and the resting scale restored before the callback, so the target sees
    // the item at normal size.
    stopAllActions();
    setScale(m_fOriginalScale);
    CCMenuItem::activate();
}

void CCMenuItemLabel::selected()
{
    if (!m_bEnabled)
    {
        return;
    }
    CCMenuItem::selected();
    // While a zoom is still running, the stored resting scale is kept. Example: resting 1.0,
    // released at 1.1 and touched again leads to 1.2, not 1.32.
    if (CCAction* zoom = getActionByTag(kCCZoomActionTag))
    {
        stopAction(zoom);
    }
    else
    {
        m_fOriginalScale = getScale();
    }
    CCAction* zoomAction = CCScaleTo::create(kZoomSeconds, m_fOriginalScale * kZoomFactor);
    zoomAction->setTag(kCCZoomActionTag);
    runAction(zoomAction);
}

void CCMenuItemLabel::unselected()
{
    if (!m_bEnabled)
    {
        return;
    }
    CCMenuItem::unselected();
    stopActionByTag(kCCZoomActionTag);
    CCAction* zoomAction = CCScaleTo::create(kZoomSeconds, m_fOriginalScale);
    zoomAction->setTag(kCCZoomActionTag);
    runAction(zoomAction);
}

void CCMenuItemLabel::setEnabled(bool enabled)
{
    // The colour swaps only on a real change, so disabling twice cannot store the grey as the
    // backup.
    if (m_bEnabled != enabled)
    {
        if (CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(m_pLabel))
        {
            if (enabled)
            {
                rgba->setColor(m_tColorBackup);
            }
            else
            {
                m_tColorBackup = rgba->getColor();
                rgba->setColor(m_tDisabledColor);
            }
        }
    }
    // The base call runs even when the state is unchanged.
    CCMenuItem::setEnabled(enabled);
}

NS_CC_END
