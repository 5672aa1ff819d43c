#ifndef LANTERN_CCRGBAPROTOCOL_H
#define LANTERN_CCRGBAPROTOCOL_H

// Colour and opacity of a node, with the displayed values cascading from parent to children.
// Cascading code finds it on a node by a run-time cast.

#include "ccTypes.h"

NS_CC_BEGIN

class CC_DLL CCRGBAProtocol
{
public:
    virtual void setColor(const ccColor3B& color) = 0;
    virtual const ccColor3B& getColor() = 0;
    virtual const ccColor3B& getDisplayedColor() = 0;
    virtual unsigned char getDisplayedOpacity() = 0;
    virtual unsigned char getOpacity() = 0;
    virtual void setOpacity(unsigned char opacity) = 0;
    virtual void setOpacityModifyRGB(bool bValue) = 0;
    virtual bool isOpacityModifyRGB() = 0;
    virtual bool isCascadeColorEnabled() = 0;
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled) = 0;
    virtual void updateDisplayedColor(const ccColor3B& color) = 0;
    virtual bool isCascadeOpacityEnabled() = 0;
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) = 0;
    virtual void updateDisplayedOpacity(unsigned char opacity) = 0;

protected:
    ~CCRGBAProtocol() = default;
};

NS_CC_END

#endif
