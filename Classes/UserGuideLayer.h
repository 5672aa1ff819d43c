#ifndef TALVOK_USERGUIDELAYER_H
#define TALVOK_USERGUIDELAYER_H

// A dark overlay for tutorials with see-through rectangles cut into it: the dark colour
// layer sits in an inverted clipping node whose stencil holds the cuts.

#include "layers_scenes_transitions_nodes/CCLayer.h"

namespace lantern {
class CCClippingNode;
class CCDrawNode;
class CCRect;
}

class UserGuideLayer : public lantern::CCLayer
{
public:
    static UserGuideLayer* create(unsigned char alpha, float width, float height);
    ~UserGuideLayer() override;
    virtual bool init(unsigned char alpha, float width, float height);
    using lantern::CCLayer::init;

    // Cuts add up until clearChip.
    void addChipRect(const lantern::CCRect& rect);
    void clearChip();

private:
    lantern::CCDrawNode* m_stencil = nullptr;
    lantern::CCClippingNode* m_clipper = nullptr;
};

#endif
