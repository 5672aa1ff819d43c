#ifndef TALVOK_SCROLLVIEWSLIDERDELEGATE_H
#define TALVOK_SCROLLVIEWSLIDERDELEGATE_H

// Keeps a scroll bar in step with a scroll view: the slider node's child tagged 1 is the
// track and the one tagged 2 the thumb, both nine-slice sprites; the thumb's height
// follows the visible share of the content and its place the content offset. The
// delegate is a child of its slider, which keeps it alive.

#include "GUI/CCScrollView/CCScrollViewDelegate.h"
#include "base_nodes/CCNode.h"

class ScrollViewSliderDelegate : public lantern::extension::CCScrollViewDelegate, public lantern::CCNode
{
public:
    static ScrollViewSliderDelegate* create();

    // Null is ignored.
    void SetSliderNode(lantern::CCNode* slider);
    // The parent it was given to, or null once it left it (or the slider went).
    lantern::CCNode* getSliderNode() { return getParent(); }

    void scrollViewDidScroll(lantern::extension::CCScrollView* view) override;
    void scrollViewDidZoom(lantern::extension::CCScrollView* view) override;
};

#endif
