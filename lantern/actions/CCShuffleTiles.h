#ifndef LANTERN_CCSHUFFLETILES_H
#define LANTERN_CCSHUFFLETILES_H

// Moves every tile to another tile's place, in a random order fixed when the action starts:
// the generator is reseeded with the seed unless the seed is 0xFFFFFFFF.

#include <vector>

#include "actions/CCTiledGrid3DAction.h"

NS_CC_BEGIN

// One tile of a shuffle: where it is now and where it started, in tiles, and the offset in
// tiles to the place it goes to.
struct Tile
{
    CCPoint position;
    CCPoint startPosition;
    CCSize delta;
};

class CC_DLL CCShuffleTiles : public CCTiledGrid3DAction
{
public:
    CCShuffleTiles() : m_nSeed(0), m_nTilesCount(0) {}

    static CCShuffleTiles* create(float duration, const CCSize& gridSize, unsigned int seed);
    using CCTiledGrid3DAction::initWithDuration;
    virtual bool initWithDuration(float duration, const CCSize& gridSize, unsigned int seed);

    // Shuffles the first count elements in place.
    void shuffle(unsigned int* pArray, unsigned int nLen);
    // The offset in tiles from the tile to its place in the order; (0, 0), with a log line
    // for a tile outside the grid, before a start.
    CCSize getDelta(const CCSize& pos);
    // Moves the tile by its position times the grid's step, in whole points; a null tile
    // moves nothing, with a log line.
    void placeTile(const CCPoint& pos, Tile* t);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    unsigned int m_nSeed;
    unsigned int m_nTilesCount;
    std::vector<unsigned int> m_pTilesOrder;
    std::vector<Tile> m_pTiles;
};

NS_CC_END

#endif
