/*
 * Keeps a layer's real and displayed colour and opacity in the inherited state. The getters read
 * its fields. Setters and parent updates go to that state's helpers, together with the parent or
 * the list of children. init must run first: it resets the colour and opacity and turns both
 * cascades off.
 */
#include "layers_scenes_transitions_nodes/CCLayerRGBA.h"

#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCLayerRGBA::CCLayerRGBA()
{
}

CCLayerRGBA::~CCLayerRGBA()
{
}

CCLayerRGBA* CCLayerRGBA::create()
{
    return createAutoreleased(new CCLayerRGBA(), [](CCLayerRGBA* layer) { return layer->init(); });
}

bool CCLayerRGBA::init()
{
    if (!CCLayer::init())
    {
        return false;
    }
    resetColorAndOpacity();
    // Both cascades start off, so a parent's colour or opacity leaves this layer's displayed
    // values alone until cascading is enabled.
    setCascadeOpacityEnabled(false);
    setCascadeColorEnabled(false);
    return true;
}

// The real value, as the owner set it; getDisplayedOpacity gives the value that is drawn.
unsigned char CCLayerRGBA::getOpacity()
{
    return _realOpacity;
}

unsigned char CCLayerRGBA::getDisplayedOpacity()
{
    return _displayedOpacity;
}

void CCLayerRGBA::setOpacity(unsigned char opacity)
{
    // The parent is passed along because, when cascading, the displayed value depends on the
    // parent's displayed one; m_pParent is null while the layer is detached.
    storeOpacity(this, m_pParent, opacity);
}

void CCLayerRGBA::updateDisplayedOpacity(unsigned char parentOpacity)
{
    cascadeOpacity(parentOpacity, m_pChildren);
}

bool CCLayerRGBA::isCascadeOpacityEnabled()
{
    return _cascadeOpacityEnabled;
}

void CCLayerRGBA::setCascadeOpacityEnabled(bool cascadeOpacityEnabled)
{
    _cascadeOpacityEnabled = cascadeOpacityEnabled;
}

const ccColor3B& CCLayerRGBA::getColor()
{
    return _realColor;
}

const ccColor3B& CCLayerRGBA::getDisplayedColor()
{
    return _displayedColor;
}

void CCLayerRGBA::setColor(const ccColor3B& color)
{
    storeColor(this, m_pParent, color);
}

void CCLayerRGBA::updateDisplayedColor(const ccColor3B& parentColor)
{
    cascadeColor(parentColor, m_pChildren);
}

bool CCLayerRGBA::isCascadeColorEnabled()
{
    return _cascadeColorEnabled;
}

void CCLayerRGBA::setCascadeColorEnabled(bool cascadeColorEnabled)
{
    _cascadeColorEnabled = cascadeColorEnabled;
}

NS_CC_END
