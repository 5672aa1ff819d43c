#ifndef LANTERN_CCLAYERCOLOR_H
#define LANTERN_CCLAYERCOLOR_H

// A layer that fills its rectangle with one colour and opacity, blended with the source's
// alpha.

#include "base_nodes/CCBlendProtocol.h"
#include "layers_scenes_transitions_nodes/CCLayerRGBA.h"

NS_CC_BEGIN

class CC_DLL CCLayerColor : public CCLayerRGBA, public CCBlendProtocol
{
public:
    CCLayerColor();
    ~CCLayerColor() override;

    // Transparent black, window-sized.
    static CCLayerColor* create();
    static CCLayerColor* create(const ccColor4B& color, float width, float height);
    // Window-sized.
    static CCLayerColor* create(const ccColor4B& color);

    bool init() override;
    virtual bool initWithColor(const ccColor4B& color, float width, float height);
    virtual bool initWithColor(const ccColor4B& color);

    // The square's corners follow the size.
    void setContentSize(const CCSize& size) override;
    void changeWidthAndHeight(float w, float h);
    void changeWidth(float w);
    void changeHeight(float h);

    void draw() override;
    void setColor(const ccColor3B& color) override;
    void setOpacity(unsigned char opacity) override;

    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(ccBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }

protected:
    // Vertex colours from the displayed colour and opacity.
    virtual void updateColor();

    ccBlendFunc m_tBlendFunc;
    // (0, 0), (width, 0), (0, height), (width, height): a triangle strip.
    ccVertex2F m_pSquareVertices[4];
    ccColor4F m_pSquareColors[4];
};

NS_CC_END

#endif
