/*
 * Gives continuous-mesh effects their grid and point access. getGrid makes a CCGrid3D of the
 * action's size, the public point accessors go through the target's current grid, and
 * drawableGrid3D narrows the base class's drawable grid to a CCGrid3D.
 */
#include "actions/CCGrid3DAction.h"

#include "base_nodes/CCNode.h"
#include "effects/CCGrid3D.h"
#include "platform/CCCommon.h"

NS_CC_BEGIN

CCGridBase* CCGrid3DAction::getGrid()
{
    return CCGrid3D::create(m_sGridSize);
}

CCGrid3D* CCGrid3DAction::targetGrid(const char* operation)
{
    // The dynamic_cast yields null for a tiled grid, so a target with another kind of grid is
    // logged the same way as one with no grid.
    CCGrid3D* pGrid = m_pTarget ? dynamic_cast<CCGrid3D*>(m_pTarget->getGrid()) : nullptr;
    if (!pGrid)
    {
        CCLog("CCGrid3DAction: %s: the target has no continuous grid", operation);
    }
    return pGrid;
}

ccVertex3F CCGrid3DAction::vertex(const CCPoint& position)
{
    CCGrid3D* pGrid = targetGrid("vertex");
    // Unlike drawableGrid3D, this reads any continuous grid the target has now, even one this
    // action did not install.
    return pGrid ? pGrid->vertex(position) : vertex3(0, 0, 0);
}

ccVertex3F CCGrid3DAction::originalVertex(const CCPoint& position)
{
    CCGrid3D* pGrid = targetGrid("originalVertex");
    return pGrid ? pGrid->originalVertex(position) : vertex3(0, 0, 0);
}

void CCGrid3DAction::setVertex(const CCPoint& position, const ccVertex3F& vertex)
{
    if (CCGrid3D* pGrid = targetGrid("setVertex"))
    {
        pGrid->setVertex(position, vertex);
    }
}

CCGrid3D* CCGrid3DAction::drawableGrid3D()
{
    // Null both when drawableGrid refuses and when its grid is not a CCGrid3D.
    return dynamic_cast<CCGrid3D*>(drawableGrid());
}

NS_CC_END
