#include "layers_scenes_transitions_nodes/CCLayerRGBA.h"

#include "cocoa/CCArray.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

namespace {

unsigned char cascade(unsigned char real, unsigned char parent)
{
    return static_cast<unsigned char>(real * parent / 255.0);
}

// The parent when it passes its colour and opacity on, else null.
CCRGBAProtocol* cascadingParent(CCNode* parent, bool (CCRGBAProtocol::*isCascading)())
{
    CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(parent);
    return rgba && (rgba->*isCascading)() ? rgba : nullptr;
}

template <typename Visit>
void forEachRGBAChild(CCArray* children, Visit visit)
{
    CCObject* child = nullptr;
    CCARRAY_FOREACH(children, child)
    {
        if (CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(child))
        {
            visit(rgba);
        }
    }
}

}

CCLayerRGBA::CCLayerRGBA()
    : _displayedOpacity(255)
    , _realOpacity(255)
    , _displayedColor(ccWHITE)
    , _realColor(ccWHITE)
    , _cascadeOpacityEnabled(false)
    , _cascadeColorEnabled(false)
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
    _displayedOpacity = _realOpacity = 255;
    _displayedColor = _realColor = ccWHITE;
    setCascadeOpacityEnabled(false);
    setCascadeColorEnabled(false);
    return true;
}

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
    _displayedOpacity = _realOpacity = opacity;
    if (!_cascadeOpacityEnabled)
    {
        return;
    }
    CCRGBAProtocol* parent = cascadingParent(m_pParent, &CCRGBAProtocol::isCascadeOpacityEnabled);
    updateDisplayedOpacity(parent ? parent->getDisplayedOpacity() : 255);
}

void CCLayerRGBA::updateDisplayedOpacity(unsigned char parentOpacity)
{
    _displayedOpacity = cascade(_realOpacity, parentOpacity);
    if (_cascadeOpacityEnabled)
    {
        forEachRGBAChild(m_pChildren,
                         [this](CCRGBAProtocol* child) { child->updateDisplayedOpacity(_displayedOpacity); });
    }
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
    _displayedColor = _realColor = color;
    if (!_cascadeColorEnabled)
    {
        return;
    }
    CCRGBAProtocol* parent = cascadingParent(m_pParent, &CCRGBAProtocol::isCascadeColorEnabled);
    updateDisplayedColor(parent ? parent->getDisplayedColor() : ccWHITE);
}

void CCLayerRGBA::updateDisplayedColor(const ccColor3B& parentColor)
{
    _displayedColor.r = cascade(_realColor.r, parentColor.r);
    _displayedColor.g = cascade(_realColor.g, parentColor.g);
    _displayedColor.b = cascade(_realColor.b, parentColor.b);
    if (_cascadeColorEnabled)
    {
        forEachRGBAChild(m_pChildren,
                         [this](CCRGBAProtocol* child) { child->updateDisplayedColor(_displayedColor); });
    }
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
