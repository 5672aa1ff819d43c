/*
 * Each update walks every tile of the target's tiled grid, asks testFunc how far the sweep is from
 * it, then switches the tile off, shrinks it through transformTile, or restores its original
 * corners. Subclasses change the direction by overriding testFunc and the shrink by overriding
 * transformTile; both are virtual, so update uses their versions.
 */
#include "actions/CCFadeOutTRTiles.h"

#include <cmath>
#include <cstring>

#include "base_nodes/CCNode.h"
#include "effects/CCGridBase.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCFadeOutTRTiles* CCFadeOutTRTiles::create(float duration, const CCSize& gridSize)
{
    return createAutoreleased(new CCFadeOutTRTiles(),
                              [&](CCFadeOutTRTiles* p) { return p->initWithDuration(duration, gridSize); });
}

CCObject* CCFadeOutTRTiles::copyWithZone(CCZone* pZone)
{
    return copyAs<CCFadeOutTRTiles>(
        pZone, [this](CCFadeOutTRTiles* pCopy) { pCopy->initWithDuration(m_fDuration, m_sGridSize); });
}

float CCFadeOutTRTiles::testFunc(const CCSize& pos, float time)
{
    const CCPoint n(m_sGridSize.width * time, m_sGridSize.height * time);
    // At t = 0 the sum is 0; every tile stays whole instead of dividing by zero.
    if (n.x + n.y == 0.0f)
    {
        return 1.0f;
    }
    // 4 × 4 grid at t = 0.5: tile (0, 0) gets 0 and is off, (1, 1) gets (2/4)^6 ≈ 0.016 and is
    // nearly gone, (2, 2) gets 1.
    return powf((pos.width + pos.height) / (n.x + n.y), 6);
}

void CCFadeOutTRTiles::turnOnTile(const CCPoint& pos)
{
    setTile(pos, originalTile(pos));
}

void CCFadeOutTRTiles::turnOffTile(const CCPoint& pos)
{
    ccQuad3 coords;
    std::memset(&coords, 0, sizeof(coords));
    setTile(pos, coords);
}

CCPoint CCFadeOutTRTiles::gridStep()
{
    CCGridBase* pGrid = m_pTarget ? m_pTarget->getGrid() : nullptr;
    return pGrid ? pGrid->getStep() : CCPoint(0, 0);
}

void CCFadeOutTRTiles::transformTile(const CCPoint& pos, float distance)
{
    ccQuad3 coords = originalTile(pos);
    const CCPoint step = gridStep();
    // Each side moves in by half the step times 1 − distance: step 32 at distance 0.5 gives 8,
    // leaving a 16-wide tile; distance 0 collapses it to its centre.
    const float sx = (1.0f - distance) * step.x / 2;
    const float sy = (1.0f - distance) * step.y / 2;
    coords.bl.x += sx;
    coords.bl.y += sy;
    coords.br.x -= sx;
    coords.br.y += sy;
    coords.tl.x += sx;
    coords.tl.y -= sy;
    coords.tr.x -= sx;
    coords.tr.y -= sy;
    setTile(pos, coords);
}

void CCFadeOutTRTiles::update(float time)
{
    // Without a drawable tiled grid the frame changes nothing.
    if (!drawableTiledGrid())
    {
        return;
    }
    // The grid size is truncated to whole tiles.
    const int w = static_cast<int>(m_sGridSize.width);
    const int h = static_cast<int>(m_sGridSize.height);
    for (int i = 0; i < w; ++i)
    {
        for (int j = 0; j < h; ++j)
        {
            const float distance = testFunc(CCSize(static_cast<float>(i), static_cast<float>(j)), time);
            const CCPoint tile(static_cast<float>(i), static_cast<float>(j));
            if (distance == 0.0f)
            {
                turnOffTile(tile);
            }
            else if (distance < 1.0f)
            {
                transformTile(tile, distance);
            }
            else
            {
                turnOnTile(tile);
            }
        }
    }
}

NS_CC_END
