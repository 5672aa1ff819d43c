#ifndef LANTERN_CCLAYERMULTIPLEX_H
#define LANTERN_CCLAYERMULTIPLEX_H

// A layer that shows one of several layers at a time, as its only child.

#include <cstdarg>
#include <vector>

#include "layers_scenes_transitions_nodes/CCLayer.h"

NS_CC_BEGIN

class CCArray;

class CC_DLL CCLayerMultiplex : public CCLayer
{
public:
    CCLayerMultiplex();
    ~CCLayerMultiplex() override;

    // No layers.
    static CCLayerMultiplex* create();
    // The layers up to a null argument; the first is shown.
    static CCLayerMultiplex* create(CCLayer* layer, ...);
    static CCLayerMultiplex* createWithLayer(CCLayer* layer);
    static CCLayerMultiplex* createWithArray(CCArray* arrayOfLayers);

    // False, with a log line, without a first layer.
    bool initWithLayers(CCLayer* layer, va_list params);
    bool initWithArray(CCArray* arrayOfLayers);

    // Appended; not shown.
    void addLayer(CCLayer* layer);
    // Removes the shown layer with cleanup and shows the one at n. An index out of range, or
    // of a released entry, is refused with a log line.
    void switchTo(unsigned int n);
    // The same, and the list lets go of the layer that was shown.
    void switchToAndReleaseMe(unsigned int n);

    unsigned int getEnabledLayer() const { return m_nEnabledLayer; }

private:
    // Holds the layers (none null) and shows the first; false when there are none.
    bool initWithLayerList(const std::vector<CCLayer*>& layers);
    bool canSwitchTo(unsigned int n) const;
    void releaseLayers();

    unsigned int m_nEnabledLayer;
    // Retained; a released entry is null.
    std::vector<CCLayer*> m_layers;
};

NS_CC_END

#endif
