/*
 * Slides every tile of a tiled grid toward the place another tile held, following an order drawn
 * at start. startWithTarget fills m_pTilesOrder through ccGridTileOrder, then builds one Tile per
 * cell with its delta from getDelta. Each update scales every delta by progress, and placeTile
 * shifts the tile's quad by that many grid steps. update does nothing until startWithTarget has
 * sized the tile list to the grid.
 */
#include "actions/CCShuffleTiles.h"


#include "actions/ccGridActionSupport.h"
#include "base_nodes/CCNode.h"
#include "effects/CCGridBase.h"
#include "platform/CCCommon.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCShuffleTiles* CCShuffleTiles::create(float duration, const CCSize& gridSize, unsigned int seed)
{
    return createAutoreleased(new CCShuffleTiles(),
                              [&](CCShuffleTiles* p) { return p->initWithDuration(duration, gridSize, seed); });
}

bool CCShuffleTiles::initWithDuration(float duration, const CCSize& gridSize, unsigned int seed)
{
    if (!CCTiledGrid3DAction::initWithDuration(duration, gridSize))
    {
        return false;
    }
    m_nSeed = seed;
    return true;
}

CCObject* CCShuffleTiles::copyWithZone(CCZone* pZone)
{
    return copyAs<CCShuffleTiles>(
        pZone, [this](CCShuffleTiles* pCopy) { pCopy->initWithDuration(m_fDuration, m_sGridSize, m_nSeed); });
}

void CCShuffleTiles::shuffle(unsigned int* pArray, unsigned int nLen)
{
    ccGridShuffle(pArray, nLen);
}

CCSize CCShuffleTiles::getDelta(const CCSize& pos)
{
    const float w = m_sGridSize.width;
    const float h = m_sGridSize.height;
    // Written so that NaN fails too.
    if (!(pos.width >= 0.0f && pos.width < w && pos.height >= 0.0f && pos.height < h))
    {
        CCLog("CCShuffleTiles: getDelta: no tile (%g, %g) in a grid of %g x %g tiles", pos.width, pos.height, w, h);
        return CCSize(0, 0);
    }
    // Cells are numbered column by column: in a 4-row grid, (2, 1) is 2 × 4 + 1 = 9.
    const unsigned int index = static_cast<unsigned int>(pos.width * h + pos.height);
    if (index >= m_pTilesOrder.size())
    {
        return CCSize(0, 0);
    }
    const unsigned int k = m_pTilesOrder[index];
    const unsigned int rows = static_cast<unsigned int>(h);
    // The target index is read the same way: with 4 rows, k = 9 is column 2, row 1, so tile (0, 0)
    // gets delta (2, 1).
    const float x = static_cast<float>(k / rows) - pos.width;
    const float y = static_cast<float>(k % rows) - pos.height;
    return CCSize(static_cast<float>(static_cast<int>(x)), static_cast<float>(static_cast<int>(y)));
}

void CCShuffleTiles::placeTile(const CCPoint& pos, Tile* t)
{
    if (!t)
    {
        CCLog("CCShuffleTiles: placeTile: no tile to place at (%g, %g)", pos.x, pos.y);
        return;
    }
    CCGridBase* pGrid = m_pTarget ? m_pTarget->getGrid() : nullptr;
    if (!pGrid)
    {
        CCLog("CCShuffleTiles: placeTile: the target has no grid");
        return;
    }
    // The offset is added to what originalTile returns, not to a running position.
    ccQuad3 coords = originalTile(pos);
    const CCPoint step = pGrid->getStep();
    // Offsets are truncated to whole points: 0.33 tiles at step 40 gives 13.
    const float dx = static_cast<float>(static_cast<int>(t->position.x * step.x));
    const float dy = static_cast<float>(static_cast<int>(t->position.y * step.y));
    // All four corners move by the same offset, so the tile keeps its shape.
    for (ccVertex3F* corner : {&coords.bl, &coords.br, &coords.tl, &coords.tr})
    {
        corner->x += dx;
        corner->y += dy;
    }
    setTile(pos, coords);
}

void CCShuffleTiles::startWithTarget(CCNode* pTarget)
{
    CCTiledGrid3DAction::startWithTarget(pTarget);
    m_nTilesCount = static_cast<unsigned int>(m_sGridSize.width * m_sGridSize.height);
    ccGridTileOrder(&m_pTilesOrder, m_nTilesCount, m_nSeed);

    // Slot i × h + j matches getDelta's numbering, so each Tile lines up with its entry in the
    // order.
    m_pTiles.resize(m_nTilesCount);
    const int w = static_cast<int>(m_sGridSize.width);
    const int h = static_cast<int>(m_sGridSize.height);
    for (int i = 0; i < w; ++i)
    {
        for (int j = 0; j < h; ++j)
        {
            Tile& tile = m_pTiles[static_cast<size_t>(i) * h + j];
            tile.position = CCPoint(static_cast<float>(i), static_cast<float>(j));
            tile.startPosition = tile.position;
            tile.delta = getDelta(CCSize(static_cast<float>(i), static_cast<float>(j)));
        }
    }
}

void CCShuffleTiles::update(float time)
{
    const int w = static_cast<int>(m_sGridSize.width);
    const int h = static_cast<int>(m_sGridSize.height);
    // Before startWithTarget the tile list is empty, so the size check returns here.
    if (!drawableTiledGrid() || m_pTiles.size() != static_cast<size_t>(w) * h)
    {
        return;
    }
    for (int i = 0; i < w; ++i)
    {
        for (int j = 0; j < h; ++j)
        {
            Tile& tile = m_pTiles[static_cast<size_t>(i) * h + j];
            // For example, delta (2, 1) at time 0.5 gives position (1, 0.5) tiles.
            tile.position = CCPoint(tile.delta.width * time, tile.delta.height * time);
            placeTile(CCPoint(static_cast<float>(i), static_cast<float>(j)), &tile);
        }
    }
}

NS_CC_END
