/*
 * Hides the tiles of a grid in a shuffled order over the action's run. startWithTarget counts the
 * tiles and fills m_pTilesOrder through ccGridTileOrder, using the stored seed. Each update turns
 * off the first share of that order and restores every other tile from its resting corners. As a
 * result, progress that moves back brings tiles back.
 */
#include "actions/CCTurnOffTiles.h"

#include <cstring>

#include "actions/ccGridActionSupport.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTurnOffTiles* CCTurnOffTiles::create(float duration, const CCSize& gridSize)
{
    // The two-argument form passes seed 0.
    return create(duration, gridSize, 0);
}

CCTurnOffTiles* CCTurnOffTiles::create(float duration, const CCSize& gridSize, unsigned int seed)
{
    return createAutoreleased(new CCTurnOffTiles(),
                              [&](CCTurnOffTiles* p) { return p->initWithDuration(duration, gridSize, seed); });
}

bool CCTurnOffTiles::initWithDuration(float duration, const CCSize& gridSize, unsigned int seed)
{
    if (!CCTiledGrid3DAction::initWithDuration(duration, gridSize))
    {
        return false;
    }
    m_nSeed = seed;
    return true;
}

CCObject* CCTurnOffTiles::copyWithZone(CCZone* pZone)
{
    return copyAs<CCTurnOffTiles>(
        pZone, [this](CCTurnOffTiles* pCopy) { pCopy->initWithDuration(m_fDuration, m_sGridSize, m_nSeed); });
}

void CCTurnOffTiles::shuffle(unsigned int* pArray, unsigned int nLen)
{
    ccGridShuffle(pArray, nLen);
}

void CCTurnOffTiles::turnOnTile(const CCPoint& pos)
{
    setTile(pos, originalTile(pos));
}

void CCTurnOffTiles::turnOffTile(const CCPoint& pos)
{
    ccQuad3 coords;
    // Zeroing every byte puts all four corners at the origin.
    std::memset(&coords, 0, sizeof(coords));
    setTile(pos, coords);
}

void CCTurnOffTiles::startWithTarget(CCNode* pTarget)
{
    CCTiledGrid3DAction::startWithTarget(pTarget);
    // The count is width times height: a 4-by-3 grid gives 12.
    m_nTilesCount = static_cast<unsigned int>(m_sGridSize.width * m_sGridSize.height);
    ccGridTileOrder(&m_pTilesOrder, m_nTilesCount, m_nSeed);
}

void CCTurnOffTiles::update(float time)
{
    // Skips the update when there are no tiles, the order's length does not match the count, or
    // there is no drawable grid.
    if (m_nTilesCount == 0 || m_pTilesOrder.size() != m_nTilesCount || !drawableTiledGrid())
    {
        return;
    }
    // The float product is truncated: with 12 tiles at time 0.5, l is 6, so the first six entries
    // go off.
    const unsigned int l = static_cast<unsigned int>(m_nTilesCount * time);
    const unsigned int rows = static_cast<unsigned int>(m_sGridSize.height);
    for (unsigned int i = 0; i < m_nTilesCount; ++i)
    {
        const unsigned int k = m_pTilesOrder[i];
        // An index runs down a column first: with 3 rows, k = 7 gives column 2, row 1.
        const CCPoint tile(static_cast<float>(static_cast<unsigned int>(static_cast<float>(k) / rows)),
                           static_cast<float>(k % rows));
        if (i < l)
        {
            turnOffTile(tile);
        }
        else
        {
            turnOnTile(tile);
        }
    }
}

NS_CC_END
