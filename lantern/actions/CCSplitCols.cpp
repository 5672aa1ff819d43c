/*
 * Slides the picture's columns apart vertically over the action's run. create builds an
 * autoreleased action whose tiled grid is cols wide and one tile high. startWithTarget reads the
 * window size in pixels once. Each update then shifts every column's four resting corners by a
 * signed share of that height. update depends on startWithTarget having run first, since m_winSize
 * is only set there.
 */
#include "actions/CCSplitCols.h"

#include "CCDirector.h"
#include "actions/ccGridActionSupport.h"
#include "effects/CCTiledGrid3D.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCSplitCols* CCSplitCols::create(float duration, unsigned int cols)
{
    return createAutoreleased(new CCSplitCols(), [&](CCSplitCols* p) { return p->initWithDuration(duration, cols); });
}

bool CCSplitCols::initWithDuration(float duration, unsigned int cols)
{
    if (!CCTiledGrid3DAction::initWithDuration(duration, CCSize(static_cast<float>(cols), 1)))
    {
        return false;
    }
    m_nCols = cols;
    return true;
}

CCObject* CCSplitCols::copyWithZone(CCZone* pZone)
{
    return copyAs<CCSplitCols>(pZone, [this](CCSplitCols* pCopy) { pCopy->initWithDuration(m_fDuration, m_nCols); });
}

void CCSplitCols::startWithTarget(CCNode* pTarget)
{
    CCTiledGrid3DAction::startWithTarget(pTarget);
    m_winSize = CCDirector::sharedDirector()->getWinSizeInPixels();
}

void CCSplitCols::update(float time)
{
    CCTiledGrid3D* pGrid = drawableTiledGrid();
    if (!pGrid)
    {
        return;
    }
    // The loop bound is the grid width stored by the init, which is cols converted to float and
    // back.
    const int count = static_cast<int>(m_sGridSize.width);
    for (int k = 0; k < count; ++k)
    {
        const CCPoint tile = CCPoint(static_cast<float>(k), 0);
        // Each update starts from the tile's original corners, so the offset is absolute and does
        // not build up over frames.
        ccQuad3 q = pGrid->originalTile(tile);
        // Even columns go down and odd columns go up. With a 480-pixel window at time 0.5, column
        // 0 moves by -240 and column 1 by +240.
        const float direction = k % 2 == 0 ? -1.0f : 1.0f;
        const float move = direction * m_winSize.height * time;
        q.bl.y += move;
        q.br.y += move;
        q.tl.y += move;
        q.tr.y += move;
        pGrid->setTile(tile, q);
    }
}

NS_CC_END
