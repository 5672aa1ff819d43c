#ifndef LANTERN_CCRGBASTATE_H
#define LANTERN_CCRGBASTATE_H

// Colour and opacity of an RGBA node and the steps that cascade them, shared by the
// classes that implement CCRGBAProtocol on different node bases (CCNodeRGBA, CCLayerRGBA).
// Real values are what the owner set; displayed values are real times the parent's.

#include "base_nodes/CCRGBAProtocol.h"
#include "ccTypes.h"
#include "cocoa/CCArray.h"

NS_CC_BEGIN

class CCNode;

class CC_DLL CCRGBAState
{
protected:
    CCRGBAState();
    ~CCRGBAState() = default;

    // White and opaque; the cascade flags are left alone.
    void resetColorAndOpacity();

    // setOpacity: the value becomes real and displayed; when cascading, the owner's
    // updateDisplayedOpacity runs with what a cascading parent shows (else 255), so that
    // subclasses overriding it see the change.
    void storeOpacity(CCRGBAProtocol* owner, CCNode* parent, unsigned char opacity);
    // updateDisplayedOpacity: real times the parent's, passed on to every RGBA child when
    // cascading.
    void cascadeOpacity(unsigned char parentOpacity, CCArray* children);

    // The same two steps for the colour, channel by channel; a parent that does not cascade
    // counts as white.
    void storeColor(CCRGBAProtocol* owner, CCNode* parent, const ccColor3B& color);
    void cascadeColor(const ccColor3B& parentColor, CCArray* children);

    // Calls visit with each child that has a colour and an opacity; children may be null.
    template <typename Visit>
    static void forEachRGBAChild(CCArray* children, Visit visit)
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

    unsigned char _displayedOpacity;
    unsigned char _realOpacity;
    ccColor3B _displayedColor;
    ccColor3B _realColor;
    bool _cascadeColorEnabled;
    bool _cascadeOpacityEnabled;
};

NS_CC_END

#endif
