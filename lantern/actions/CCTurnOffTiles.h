#ifndef LANTERN_CCTURNOFFTILES_H
#define LANTERN_CCTURNOFFTILES_H

// Switches tiles off one after another in a random order fixed when the action starts: the
// generator is reseeded with the seed unless the seed is 0xFFFFFFFF.

#include <vector>

#include "actions/CCTiledGrid3DAction.h"

NS_CC_BEGIN

class CC_DLL CCTurnOffTiles : public CCTiledGrid3DAction
{
public:
    CCTurnOffTiles() : m_nSeed(0), m_nTilesCount(0) {}

    // Seed 0: the same order on every run.
    static CCTurnOffTiles* create(float duration, const CCSize& gridSize);
    static CCTurnOffTiles* create(float duration, const CCSize& gridSize, unsigned int seed);
    using CCTiledGrid3DAction::initWithDuration;
    virtual bool initWithDuration(float duration, const CCSize& gridSize, unsigned int seed);

    // Shuffles the first count elements in place.
    void shuffle(unsigned int* pArray, unsigned int nLen);
    // The tile's resting corners.
    void turnOnTile(const CCPoint& pos);
    // All four corners at (0, 0, 0): the tile vanishes.
    void turnOffTile(const CCPoint& pos);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    unsigned int m_nSeed;
    unsigned int m_nTilesCount;
    std::vector<unsigned int> m_pTilesOrder;
};

NS_CC_END

#endif
