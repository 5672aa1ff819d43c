/*
 * Covers an area with copies of one texture, all held in one sprite batch node. create runs init,
 * which stores the area, keeps the batch node with a reference of its own, adds it as a child and
 * lays the tiles once, column by column. The width and height are read again only by visit, which
 * narrows the GL viewport to the area while the layer and its tiles draw and then gives the
 * director its own viewport back.
 */
#include "BackgroudLayer.h"

#include <cmath>

#include "CCDirector.h"
#include "platform/linux/CCEGLView.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"

USING_NS_CC;

namespace {

// Capacity handed to the batch node when it is made; layTiles is not held to it, only to
// kMaxAtlasQuads.
const unsigned int kTileCapacity = 29;
const float kDesignHeight = 960;
// Wider than any surface: keeps a huge area's viewport a valid GL size.
const float kMaxViewportSide = 16384;

// Rejects NaN, infinities and negative sides; zero passes.
bool usableSize(float side)
{
    return std::isfinite(side) && side >= 0;
}

// How many tiles of the step fit the side, rounded to the nearest.
double tileCount(float side, unsigned int step)
{
    // A side of 1000 with a 256-pixel step gives 3.906 + 0.5, floored to 4 tiles; a side of 100
    // gives 0.89, floored to 0. The division is done in double.
    return std::floor(static_cast<double>(side) / step + 0.5);
}

float viewportSide(float side)
{
    // Clamped to kMaxViewportSide and cut to whole points: 20000.7 gives 16384, 639.9 gives 639,
    // and an unusable side gives 0.
    return usableSize(side) ? std::trunc(std::fmin(side, kMaxViewportSide)) : 0;
}

}

// On a failed init the object is deleted rather than autoreleased, and null is returned.
BackgroudLayer* BackgroudLayer::create(const char* image, float width, float height)
{
    BackgroudLayer* layer = new BackgroudLayer();
    if (!layer->init(image, width, height))
    {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

BackgroudLayer::~BackgroudLayer()
{
    // Drops the reference init took; m_tiles is null when no batch node was made, which the safe
    // release allows.
    CC_SAFE_RELEASE(m_tiles);
}

bool BackgroudLayer::init(const char* image, float width, float height)
{
    if (!CCLayer::init())
    {
        return false;
    }
    m_width = width;
    m_height = height;
    // Kept with a reference of its own: a script may take the tiles out of the layer.
    ccReplaceRetained(m_tiles, image ? CCSpriteBatchNode::create(image, kTileCapacity) : nullptr);
    if (!m_tiles)
    {
        return true;
    }
    addChild(m_tiles);
    layTiles();
    return true;
}

void BackgroudLayer::layTiles()
{
    CCTexture2D* texture = m_tiles->getTexture();
    const unsigned int tw = texture ? texture->getPixelsWide() : 0;
    const unsigned int th = texture ? texture->getPixelsHigh() : 0;
    if (tw == 0 || th == 0 || !usableSize(m_width) || !usableSize(m_height))
    {
        return;
    }
    // A texture without pixels or a non-finite size was turned away above, so both counts are
    // finite here.
    const double columns = tileCount(m_width, tw);
    const double rows = tileCount(m_height, th);
    // An area less than half a tile high or wide lays nothing.
    if (columns < 1 || rows < 1)
    {
        return;
    }
    unsigned int laid = 0;
    for (double c = 0; c < columns; ++c)
    {
        for (double r = 0; r < rows; ++r)
        {
            // Tiles fill column by column, so when the atlas limit is reached the rightmost
            // columns are the ones left short.
            if (laid == CCTextureAtlas::kMaxAtlasQuads)
            {
                return;
            }
            CCSprite* tile = CCSprite::createWithTexture(texture);
            // Anchored at the top left, so the position is the tile's top-left corner: a 256 x 256
            // tile at c = 1, r = 2 has it at (256, 448).
            tile->setAnchorPoint(CCPoint(0, 1));
            tile->setPosition(CCPoint(static_cast<float>(c * tw), static_cast<float>(kDesignHeight - r * th)));
            m_tiles->addChild(tile);
            ++laid;
        }
    }
}

void BackgroudLayer::visit()
{
    CCDirector* director = CCDirector::sharedDirector();
    CCEGLView* view = director->getOpenGLView();
    if (view)
    {
        // The viewport starts at the origin and has the area's size in points while the children
        // draw.
        view->setViewPortInPoints(0, 0, viewportSide(m_width), viewportSide(m_height));
    }
    CCNode::visit();
    if (view)
    {
        // Restores the director's viewport so later nodes draw over the whole screen; skipped,
        // like the narrowing above, when there is no view.
        director->setViewport();
    }
}
