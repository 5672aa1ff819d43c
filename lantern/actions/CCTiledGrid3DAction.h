#ifndef LANTERN_CCTILEDGRID3DACTION_H
#define LANTERN_CCTILEDGRID3DACTION_H

// The base of the effects that move the picture's tiles apart (CCTiledGrid3D).

#include "actions/CCGridAction.h"
#include "ccTypes.h"
#include "effects/CCTiledGrid3D.h"

NS_CC_BEGIN

class CC_DLL CCTiledGrid3DAction : public CCGridAction
{
public:
    // Also refuses, with a log line, sizes whose tiles have more corners than 16-bit indices
    // reach.
    bool initWithDuration(float duration, const CCSize& gridSize) override;
    using CCGridAction::initWithDuration;

    CCGridBase* getGrid() override;
    bool isGridOfItsKind(CCGridBase* pGrid) const override { return pGrid->isTiled(); }

    // The tiles of the target's grid. Without a target, a grid or a grid of this kind they
    // read as four (0, 0, 0) corners and write nothing, with a log line.
    ccQuad3 tile(const CCPoint& position);
    ccQuad3 originalTile(const CCPoint& position);
    void setTile(const CCPoint& position, const ccQuad3& coords);

protected:
    // The grid an update may write: see drawableGrid.
    CCTiledGrid3D* drawableTiledGrid();

    // Sets each tile (i, j) of the drawable grid, outer loop over i, to what move (i, j, q)
    // makes of its resting corners q. Nothing without a drawable grid.
    template <typename Move>
    void moveTiles(Move move)
    {
        CCTiledGrid3D* pGrid = drawableTiledGrid();
        if (!pGrid)
        {
            return;
        }
        const int w = static_cast<int>(m_sGridSize.width);
        const int h = static_cast<int>(m_sGridSize.height);
        for (int i = 0; i < w; ++i)
        {
            for (int j = 0; j < h; ++j)
            {
                const CCPoint tile(static_cast<float>(i), static_cast<float>(j));
                ccQuad3 q = pGrid->originalTile(tile);
                move(i, j, q);
                pGrid->setTile(tile, q);
            }
        }
    }

private:
    CCTiledGrid3D* targetGrid(const char* operation);
};

NS_CC_END

#endif
