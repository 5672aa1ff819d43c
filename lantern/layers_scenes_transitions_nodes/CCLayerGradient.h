#ifndef LANTERN_CCLAYERGRADIENT_H
#define LANTERN_CCLAYERGRADIENT_H

// A colour layer that fades from a start colour and opacity to an end colour and opacity
// along a direction vector. The start colour is the layer's colour.

#include "layers_scenes_transitions_nodes/CCLayerColor.h"

NS_CC_BEGIN

class CC_DLL CCLayerGradient : public CCLayerColor
{
public:
    CCLayerGradient();
    ~CCLayerGradient() override;

    // Opaque black to opaque black.
    static CCLayerGradient* create();
    // Downwards: the start colour along the top edge, the end colour along the bottom.
    static CCLayerGradient* create(const ccColor4B& start, const ccColor4B& end);
    static CCLayerGradient* create(const ccColor4B& start, const ccColor4B& end, const CCPoint& v);

    bool init() override;
    virtual bool initWithColor(const ccColor4B& start, const ccColor4B& end);
    virtual bool initWithColor(const ccColor4B& start, const ccColor4B& end, const CCPoint& v);

    virtual const ccColor3B& getStartColor();
    virtual void setStartColor(const ccColor3B& color);
    virtual const ccColor3B& getEndColor();
    virtual void setEndColor(const ccColor3B& color);
    virtual unsigned char getStartOpacity();
    virtual void setStartOpacity(unsigned char opacity);
    virtual unsigned char getEndOpacity();
    virtual void setEndOpacity(unsigned char opacity);
    virtual const CCPoint& getVector();
    virtual void setVector(const CCPoint& vector);
    // On: the two corners furthest along the vector take the pure start and end colours,
    // whatever its direction.
    virtual void setCompressedInterpolation(bool compress);
    virtual bool isCompressedInterpolation();

protected:
    void updateColor() override;

    ccColor3B m_endColor;
    unsigned char m_cStartOpacity;
    unsigned char m_cEndOpacity;
    CCPoint m_AlongVector;
    bool m_bCompressedInterpolation;
};

NS_CC_END

#endif
