#include "base_nodes/CCNodeRGBA.h"

#include "cocoa/CCArray.h"

NS_CC_BEGIN

namespace {

// Real value scaled by the parent's displayed value, truncated as the drawing code expects.
unsigned char cascade(unsigned char real, unsigned char parent)
{
    return static_cast<unsigned char>(real * parent / 255.0);
}

CCRGBAProtocol* rgbaOf(CCNode* node)
{
    return dynamic_cast<CCRGBAProtocol*>(node);
}

}

CCNodeRGBA::CCNodeRGBA()
    : _displayedOpacity(255)
    , _realOpacity(255)
    , _displayedColor(ccWHITE)
    , _realColor(ccWHITE)
    , _cascadeColorEnabled(false)
    , _cascadeOpacityEnabled(false)
{
}

CCNodeRGBA::~CCNodeRGBA() = default;

bool CCNodeRGBA::init()
{
    _displayedOpacity = _realOpacity = 255;
    _displayedColor = _realColor = ccWHITE;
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
    _displayedOpacity = _realOpacity = opacity;
    if (!_cascadeOpacityEnabled)
    {
        return;
    }
    unsigned char parentOpacity = 255;
    CCRGBAProtocol* parent = rgbaOf(m_pParent);
    if (parent && parent->isCascadeOpacityEnabled())
    {
        parentOpacity = parent->getDisplayedOpacity();
    }
    updateDisplayedOpacity(parentOpacity);
}

void CCNodeRGBA::updateDisplayedOpacity(unsigned char parentOpacity)
{
    _displayedOpacity = cascade(_realOpacity, parentOpacity);
    if (!_cascadeOpacityEnabled)
    {
        return;
    }
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pChildren, obj)
    {
        if (CCRGBAProtocol* child = rgbaOf(static_cast<CCNode*>(obj)))
        {
            child->updateDisplayedOpacity(_displayedOpacity);
        }
    }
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
    _displayedColor = _realColor = color;
    if (!_cascadeColorEnabled)
    {
        return;
    }
    ccColor3B parentColor = ccWHITE;
    CCRGBAProtocol* parent = rgbaOf(m_pParent);
    if (parent && parent->isCascadeColorEnabled())
    {
        parentColor = parent->getDisplayedColor();
    }
    updateDisplayedColor(parentColor);
}

void CCNodeRGBA::updateDisplayedColor(const ccColor3B& parentColor)
{
    _displayedColor.r = cascade(_realColor.r, parentColor.r);
    _displayedColor.g = cascade(_realColor.g, parentColor.g);
    _displayedColor.b = cascade(_realColor.b, parentColor.b);
    if (!_cascadeColorEnabled)
    {
        return;
    }
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pChildren, obj)
    {
        if (CCRGBAProtocol* child = rgbaOf(static_cast<CCNode*>(obj)))
        {
            child->updateDisplayedColor(_displayedColor);
        }
    }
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
