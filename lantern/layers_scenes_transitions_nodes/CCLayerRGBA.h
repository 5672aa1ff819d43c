#ifndef LANTERN_CCLAYERRGBA_H
#define LANTERN_CCLAYERRGBA_H

// A layer with colour and opacity: the values its owner set (real) and those it draws with
// (displayed: real times the parent's displayed values when cascading).

#include "base_nodes/CCRGBAProtocol.h"
#include "base_nodes/CCRGBAState.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

NS_CC_BEGIN

class CC_DLL CCLayerRGBA : public CCLayer, public CCRGBAProtocol, protected CCRGBAState
{
public:
    CCLayerRGBA();
    ~CCLayerRGBA() override;

    static CCLayerRGBA* create();
    // White, opaque, no cascading.
    bool init() override;

    unsigned char getOpacity() override;
    unsigned char getDisplayedOpacity() override;
    void setOpacity(unsigned char opacity) override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
    bool isCascadeOpacityEnabled() override;
    void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) override;

    const ccColor3B& getColor() override;
    const ccColor3B& getDisplayedColor() override;
    void setColor(const ccColor3B& color) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    bool isCascadeColorEnabled() override;
    void setCascadeColorEnabled(bool cascadeColorEnabled) override;

    void setOpacityModifyRGB(bool bValue) override {}
    bool isOpacityModifyRGB() override { return false; }
};

NS_CC_END

#endif
