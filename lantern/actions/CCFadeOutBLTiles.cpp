/*
 * Overrides only the sweep test: n = grid · (1 − t) shrinks, so tiles with the largest i + j fall
 * below 1 first.
 */
#include "actions/CCFadeOutBLTiles.h"

#include <cmath>

#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCFadeOutBLTiles* CCFadeOutBLTiles::create(float duration, const CCSize& gridSize)
{
    return createAutoreleased(new CCFadeOutBLTiles(), [&](CCFadeOutBLTiles* p) { return p->initWithDuration(duration, gridSize); });
}

CCObject* CCFadeOutBLTiles::copyWithZone(CCZone* pZone)
{
    return copyAs<CCFadeOutBLTiles>(pZone, [this](CCFadeOutBLTiles* pCopy) { pCopy->initWithDuration(m_fDuration, m_sGridSize); });
}

float CCFadeOutBLTiles::testFunc(const CCSize& pos, float time)
{
    const CCPoint n(m_sGridSize.width * (1.0f - time), m_sGridSize.height * (1.0f - time));
    if (pos.width + pos.height == 0.0f)
    {
        return 1.0f;
    }
    // On a 4 × 4 grid at t = 0.5, n.x + n.y = 4: tile (3, 3) gets (4/6)^6 ≈ 0.088 and shrinks,
    // while (2, 2) gets 1 and stays whole.
    return powf((n.x + n.y) / (pos.width + pos.height), 6);
}

NS_CC_END
