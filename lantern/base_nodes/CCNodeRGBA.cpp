/*
 * Gives a node colour and opacity by handing each setter and update to the shared state steps,
 * passing itself as the owner along with its parent node. The getters read the stored real and
 * displayed values directly. init must run before these values are relied on, because it sets them
 * back to white and fully opaque with cascading off.
 */
#include "base_nodes/CCNodeRGBA.h"

NS_CC_BEGIN

CCNodeRGBA::CCNodeRGBA() = default;

CCNodeRGBA::~CCNodeRGBA() = default;

bool CCNodeRGBA::init()
{
    resetColorAndOpacity();
    // Both flags are off, so setOpacity and setColor only store the value: they neither read the
    // parent's displayed value nor reach the children.
    _cascadeOpacityEnabled = _cascadeColorEnabled = false;
    return true;
}

unsigned char CCNodeRGBA::getOpacity()
{
    return _realOpacity;
}

unsigned char CCNodeRGBA::getDisplayedOpacity()
{
    return _displayedOpacity;
}

void CCNodeRGBA::setOpacity(unsigned char opacity)
{
    storeOpacity(this, m_pParent, opacity);
}

void CCNodeRGBA::updateDisplayedOpacity(unsigned char parentOpacity)
{
    cascadeOpacity(parentOpacity, m_pChildren);
}

bool CCNodeRGBA::isCascadeOpacityEnabled()
{
    return _cascadeOpacityEnabled;
}

void CCNodeRGBA::setCascadeOpacityEnabled(bool cascadeOpacityEnabled)
{
    _cascadeOpacityEnabled = cascadeOpacityEnabled;
}

const ccColor3B& CCNodeRGBA::getColor()
{
    return _realColor;
}

const ccColor3B& CCNodeRGBA::getDisplayedColor()
{
    return _displayedColor;
}

void CCNodeRGBA::setColor(const ccColor3B& color)
{
    storeColor(this, m_pParent, color);
}

void CCNodeRGBA::updateDisplayedColor(const ccColor3B& parentColor)
{
    cascadeColor(parentColor, m_pChildren);
}

bool CCNodeRGBA::isCascadeColorEnabled()
{
    return _cascadeColorEnabled;
}

void CCNodeRGBA::setCascadeColorEnabled(bool cascadeColorEnabled)
{
    _cascadeColorEnabled = cascadeColorEnabled;
}

NS_CC_END
