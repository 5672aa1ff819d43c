/*
 * Overrides the sweep test and the shrink for row-by-row fading: n.y = height · t grows, so low
 * rows fall below 1 first, and tiles only lose height.
 */
#include "actions/CCFadeOutUpTiles.h"

#include <cmath>

#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCFadeOutUpTiles* CCFadeOutUpTiles::create(float duration, const CCSize& gridSize)
{
    return createAutoreleased(new CCFadeOutUpTiles(), [&](CCFadeOutUpTiles* p) { return p->initWithDuration(duration, gridSize); });
}

CCObject* CCFadeOutUpTiles::copyWithZone(CCZone* pZone)
{
    return copyAs<CCFadeOutUpTiles>(pZone, [this](CCFadeOutUpTiles* pCopy) { pCopy->initWithDuration(m_fDuration, m_sGridSize); });
}

float CCFadeOutUpTiles::testFunc(const CCSize& pos, float time)
{
    const CCPoint n(m_sGridSize.width * time, m_sGridSize.height * time);
    // At t = 0 every row stays whole instead of dividing by zero.
    if (n.y == 0.0f)
    {
        return 1.0f;
    }
    return powf(pos.height / n.y, 6);
}

void CCFadeOutUpTiles::transformTile(const CCPoint& pos, float distance)
{
    ccQuad3 coords = originalTile(pos);
    // Step 32 at distance 0.75 gives sy = 4, leaving a 24-high tile.
    const float sy = (1.0f - distance) * gridStep().y / 2;
    coords.bl.y += sy;
    coords.br.y += sy;
    coords.tl.y -= sy;
    coords.tr.y -= sy;
    setTile(pos, coords);
}

NS_CC_END
