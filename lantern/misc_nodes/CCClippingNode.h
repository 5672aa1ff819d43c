#ifndef LANTERN_CCCLIPPINGNODE_H
#define LANTERN_CCCLIPPINGNODE_H

// Draws its children only where a stencil node draws (inverted: only where it does not),
// with one bit of the stencil buffer per nesting level. The stencil is no child: it is drawn
// into the stencil buffer only, in this node's space.

#include "base_nodes/CCNode.h"

NS_CC_BEGIN

class CC_DLL CCClippingNode : public CCNode
{
public:
    CCClippingNode();
    CCClippingNode(const CCClippingNode&) = delete;
    CCClippingNode& operator=(const CCClippingNode&) = delete;
    ~CCClippingNode() override;

    static CCClippingNode* create();
    // A null stencil gives a node that draws nothing (everything when inverted).
    static CCClippingNode* create(CCNode* pStencil);

    bool init() override;
    virtual bool init(CCNode* pStencil);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void visit() override;

    CCNode* getStencil() const { return m_pStencil; }
    // A stencil set while running gets no enter call.
    void setStencil(CCNode* pStencil);
    // Stencil pixels whose texture alpha is not above this do not count; 1 tests nothing.
    float getAlphaThreshold() const { return m_fAlphaThreshold; }
    void setAlphaThreshold(float fAlphaThreshold) { m_fAlphaThreshold = fAlphaThreshold; }
    bool isInverted() const { return m_bInverted; }
    void setInverted(bool bInverted) { m_bInverted = bInverted; }

    // The stencil bits the first initialised node found, -1 before; tests reset it to read
    // it again.
    static int stencilBits();
    static void resetStencilBits();

protected:
    void drawStencilLayer(int layer);

    CCNode* m_pStencil;
    float m_fAlphaThreshold;
    bool m_bInverted;
};

NS_CC_END

#endif
