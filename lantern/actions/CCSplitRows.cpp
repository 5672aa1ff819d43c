/*
 * Slides the picture's rows apart sideways over the action's run. create builds an autoreleased
 * action whose tiled grid is one tile wide and rows high. startWithTarget reads the window size in
 * pixels once. Each update then shifts every row's four resting corners by a signed share of the
 * window width. update depends on startWithTarget having run first, since m_winSize is only set
 * there.
 */
#include "actions/CCSplitRows.h"

#include "CCDirector.h"
#include "actions/ccGridActionSupport.h"
#include "effects/CCTiledGrid3D.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCSplitRows* CCSplitRows::create(float duration, unsigned int rows)
{
    return createAutoreleased(new CCSplitRows(), [&](CCSplitRows* p) { return p->initWithDuration(duration, rows); });
}

bool CCSplitRows::initWithDuration(float duration, unsigned int rows)
{
    if (!CCTiledGrid3DAction::initWithDuration(duration, CCSize(1, static_cast<float>(rows))))
    {
        return false;
    }
    m_nRows = rows;
    return true;
}

CCObject* CCSplitRows::copyWithZone(CCZone* pZone)
{
    return copyAs<CCSplitRows>(pZone, [this](CCSplitRows* pCopy) { pCopy->initWithDuration(m_fDuration, m_nRows); });
}

void CCSplitRows::startWithTarget(CCNode* pTarget)
{
    CCTiledGrid3DAction::startWithTarget(pTarget);
    m_winSize = CCDirector::sharedDirector()->getWinSizeInPixels();
}

void CCSplitRows::update(float time)
{
    CCTiledGrid3D* pGrid = drawableTiledGrid();
    if (!pGrid)
    {
        return;
    }
    // The loop bound is the grid height stored by the init, which is rows converted to float and
    // back.
    const int count = static_cast<int>(m_sGridSize.height);
    for (int k = 0; k < count; ++k)
    {
        const CCPoint tile = CCPoint(0, static_cast<float>(k));
        // Each update starts from the tile's original corners, so the offset is absolute and does
        // not build up over frames.
        ccQuad3 q = pGrid->originalTile(tile);
        // Even rows go left and odd rows go right. With an 800-pixel window at time 0.25, row 0
        // moves by -200 and row 1 by +200.
        const float direction = k % 2 == 0 ? -1.0f : 1.0f;
        const float move = direction * m_winSize.width * time;
        q.bl.x += move;
        q.br.x += move;
        q.tl.x += move;
        q.tr.x += move;
        pGrid->setTile(tile, q);
    }
}

NS_CC_END
