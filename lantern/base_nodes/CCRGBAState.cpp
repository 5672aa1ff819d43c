/*
 * Holds an RGBA node's real and displayed colour and opacity and pushes changes down the node
 * tree. A setter stores the new value as both real and displayed. When cascading is on, it then
 * asks the owner to recompute its displayed value from a cascading parent's. That recompute scales
 * real by the parent's value and, again only when cascading, hands the result to each RGBA child,
 * which repeats the same step.
 */
#include "base_nodes/CCRGBAState.h"

#include "base_nodes/CCNode.h"
#include "base_nodes/CCRGBAProtocol.h"
#include "cocoa/CCArray.h"

NS_CC_BEGIN

namespace {

// Real value scaled by the parent's displayed value, truncated as the drawing code expects.
unsigned char cascade(unsigned char real, unsigned char parent)
{
    // Example: real 128 under a parent showing 128 gives 16384 / 255 = 64.25, stored as 64; a
    // parent of 255 leaves the real value as it is.
    return static_cast<unsigned char>(real * parent / 255.0);
}

// The parent when it passes its colour and opacity on, else null.
CCRGBAProtocol* cascadingParent(CCNode* parent, bool (CCRGBAProtocol::*isCascading)())
{
    CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(parent);
    return rgba && (rgba->*isCascading)() ? rgba : nullptr;
}

}

CCRGBAState::CCRGBAState()
    : _displayedOpacity(255)
    , _realOpacity(255)
    , _displayedColor(ccWHITE)
    , _realColor(ccWHITE)
    , _cascadeColorEnabled(false)
    , _cascadeOpacityEnabled(false)
{
}

void CCRGBAState::resetColorAndOpacity()
{
    _displayedOpacity = _realOpacity = 255;
    _displayedColor = _realColor = ccWHITE;
}

void CCRGBAState::storeOpacity(CCRGBAProtocol* owner, CCNode* parent, unsigned char opacity)
{
    _displayedOpacity = _realOpacity = opacity;
    if (!_cascadeOpacityEnabled)
    {
        return;
    }
    CCRGBAProtocol* rgbaParent = cascadingParent(parent, &CCRGBAProtocol::isCascadeOpacityEnabled);
    // Going through the owner rather than calling cascadeOpacity directly lets an overriding
    // updateDisplayedOpacity run; with no cascading parent, 255 makes displayed equal real.
    owner->updateDisplayedOpacity(rgbaParent ? rgbaParent->getDisplayedOpacity() : 255);
}

void CCRGBAState::cascadeOpacity(unsigned char parentOpacity, CCArray* children)
{
    // Displayed is recomputed even with cascading off; only the push to children depends on the
    // flag.
    _displayedOpacity = cascade(_realOpacity, parentOpacity);
    if (_cascadeOpacityEnabled)
    {
        forEachRGBAChild(children,
                         [this](CCRGBAProtocol* child) { child->updateDisplayedOpacity(_displayedOpacity); });
    }
}

void CCRGBAState::storeColor(CCRGBAProtocol* owner, CCNode* parent, const ccColor3B& color)
{
    _displayedColor = _realColor = color;
    if (!_cascadeColorEnabled)
    {
        return;
    }
    CCRGBAProtocol* rgbaParent = cascadingParent(parent, &CCRGBAProtocol::isCascadeColorEnabled);
    owner->updateDisplayedColor(rgbaParent ? rgbaParent->getDisplayedColor() : ccWHITE);
}

void CCRGBAState::cascadeColor(const ccColor3B& parentColor, CCArray* children)
{
    // Each channel scales on its own: real (255, 100, 0) under parent (128, 255, 255) shows (128,
    // 100, 0).
    _displayedColor.r = cascade(_realColor.r, parentColor.r);
    _displayedColor.g = cascade(_realColor.g, parentColor.g);
    _displayedColor.b = cascade(_realColor.b, parentColor.b);
    if (_cascadeColorEnabled)
    {
        forEachRGBAChild(children,
                         [this](CCRGBAProtocol* child) { child->updateDisplayedColor(_displayedColor); });
    }
}

NS_CC_END
