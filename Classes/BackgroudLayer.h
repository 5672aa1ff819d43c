#ifndef TALVOK_BACKGROUDLAYER_H
#define TALVOK_BACKGROUDLAYER_H

// A background tiled from one image over an area, from the top of the 960-point design
// height down, and drawn into a viewport of that area's size.

#include "layers_scenes_transitions_nodes/CCLayer.h"

namespace lantern {
class CCSpriteBatchNode;
}

class BackgroudLayer : public lantern::CCLayer
{
public:
    static BackgroudLayer* create(const char* image, float width, float height);
    ~BackgroudLayer() override;
    // True even without tiles (an image that does not load, a size that is not finite or
    // is negative); at most one atlas of tiles is laid.
    virtual bool init(const char* image, float width, float height);
    using lantern::CCLayer::init;

    void visit() override;

    lantern::CCSpriteBatchNode* getTiles() const { return m_tiles; }

private:
    void layTiles();

    lantern::CCSpriteBatchNode* m_tiles = nullptr;
    float m_width = 0;
    float m_height = 0;
};

#endif
