/*
 * Gives tiled grid effects their grid and tile access. initWithDuration checks the size before the
 * base init, and getGrid makes a fresh CCTiledGrid3D of the stored size. tile, originalTile and
 * setTile reach the target's grid through targetGrid. Updates use drawableTiledGrid instead.
 */
#include "actions/CCTiledGrid3DAction.h"

#include <cstring>

#include "base_nodes/CCNode.h"
#include "effects/CCGridBase.h"
#include "effects/CCTiledGrid3D.h"
#include "platform/CCCommon.h"

NS_CC_BEGIN

namespace {

// The value the readers return when no tiled grid is found: every byte zero.
ccQuad3 zeroQuad()
{
    ccQuad3 quad;
    std::memset(&quad, 0, sizeof(quad));
    return quad;
}

}

bool CCTiledGrid3DAction::initWithDuration(float duration, const CCSize& gridSize)
{
    // Because of the short-circuit, the base init never runs for a refused size.
    return CCGridBase::isValidGridSize(gridSize, true) && CCGridAction::initWithDuration(duration, gridSize);
}

CCGridBase* CCTiledGrid3DAction::getGrid()
{
    return CCTiledGrid3D::create(m_sGridSize);
}

CCTiledGrid3D* CCTiledGrid3DAction::targetGrid(const char* operation)
{
    // The dynamic_cast turns a grid of another kind into null, so it is treated like no grid and
    // logged.
    CCTiledGrid3D* pGrid = m_pTarget ? dynamic_cast<CCTiledGrid3D*>(m_pTarget->getGrid()) : nullptr;
    if (!pGrid)
    {
        CCLog("CCTiledGrid3DAction: %s: the target has no tiled grid", operation);
    }
    return pGrid;
}

ccQuad3 CCTiledGrid3DAction::tile(const CCPoint& position)
{
    CCTiledGrid3D* pGrid = targetGrid("tile");
    return pGrid ? pGrid->tile(position) : zeroQuad();
}

ccQuad3 CCTiledGrid3DAction::originalTile(const CCPoint& position)
{
    CCTiledGrid3D* pGrid = targetGrid("originalTile");
    return pGrid ? pGrid->originalTile(position) : zeroQuad();
}

void CCTiledGrid3DAction::setTile(const CCPoint& position, const ccQuad3& coords)
{
    if (CCTiledGrid3D* pGrid = targetGrid("setTile"))
    {
        pGrid->setTile(position, coords);
    }
}

CCTiledGrid3D* CCTiledGrid3DAction::drawableTiledGrid()
{
    return dynamic_cast<CCTiledGrid3D*>(drawableGrid());
}

NS_CC_END
