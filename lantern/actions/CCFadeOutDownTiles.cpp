/*
 * Overrides only the sweep test, by rows: n.y = height · (1 − t) shrinks, so the top rows fall
 * below 1 and shrink first.
 */
#include "actions/CCFadeOutDownTiles.h"

#include <cmath>

#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCFadeOutDownTiles* CCFadeOutDownTiles::create(float duration, const CCSize& gridSize)
{
    return createAutoreleased(new CCFadeOutDownTiles(), [&](CCFadeOutDownTiles* p) { return p->initWithDuration(duration, gridSize); });
}

CCObject* CCFadeOutDownTiles::copyWithZone(CCZone* pZone)
{
    return copyAs<CCFadeOutDownTiles>(pZone, [this](CCFadeOutDownTiles* pCopy) { pCopy->initWithDuration(m_fDuration, m_sGridSize); });
}

float CCFadeOutDownTiles::testFunc(const CCSize& pos, float time)
{
    const CCPoint n(m_sGridSize.width * (1.0f - time), m_sGridSize.height * (1.0f - time));
    // Row 0 would divide by zero; it always stays whole.
    if (pos.height == 0.0f)
    {
        return 1.0f;
    }
    // Height 4 at t = 0.5: row 3 gets (2/3)^6 ≈ 0.088, row 2 gets 1.
    return powf(n.y / pos.height, 6);
}

NS_CC_END
