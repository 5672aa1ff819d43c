/*
 * Darkens the screen except in chosen rectangles. A coloured layer sits inside an inverted
 * clipping node, so it is drawn only where the stencil draw node has drawn nothing. Each added
 * rectangle is filled on the stencil and becomes a clear hole; clearing the stencil removes every
 * hole.
 */
#include "UserGuideLayer.h"

#include "draw_nodes/CCDrawNode.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "misc_nodes/CCClippingNode.h"

USING_NS_CC;

UserGuideLayer* UserGuideLayer::create(unsigned char alpha, float width, float height)
{
    UserGuideLayer* layer = new UserGuideLayer();
    if (!layer->init(alpha, width, height))
    {
        // The layer is not autoreleased yet, so a failed init deletes it.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

UserGuideLayer::~UserGuideLayer()
{
    CC_SAFE_RELEASE(m_stencil);
    CC_SAFE_RELEASE(m_clipper);
}

bool UserGuideLayer::init(unsigned char alpha, float width, float height)
{
    // Kept with references of their own: a script may take the clipper out of the layer, or
    // give it another stencil.
    ccReplaceRetained(m_stencil, CCDrawNode::create());
    ccReplaceRetained(m_clipper, CCClippingNode::create(m_stencil));
    if (!m_stencil || !m_clipper)
    {
        return false;
    }
    // Covers width by height from the clipper's origin, in black at the given alpha.
    m_clipper->addChild(CCLayerColor::create(ccc4(0, 0, 0, alpha), width, height));
    m_clipper->setInverted(true);
    addChild(m_clipper);
    return CCLayer::init();
}

void UserGuideLayer::addChipRect(const CCRect& rect)
{
    if (!m_stencil)
    {
        return;
    }
    const float x = rect.origin.x;
    const float y = rect.origin.y;
    const float w = rect.size.width;
    const float h = rect.size.height;
    // Corners run clockwise from the top left: the rect (10, 20, 100, 50) gives (10,70), (110,70),
    // (110,20) and (10,20).
    CCPoint corners[] = {CCPoint(x, y + h), CCPoint(x + w, y + h), CCPoint(x + w, y), CCPoint(x, y)};
    const ccColor4F white = {1, 1, 1, 1};
    // Fill and border are opaque white with zero border width; the dark layer is cut only where
    // the stencil has drawn.
    m_stencil->drawPolygon(corners, 4, white, 0, white);
}

void UserGuideLayer::clearChip()
{
    if (m_stencil)
    {
        m_stencil->clear();
    }
}
