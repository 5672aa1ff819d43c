#ifndef LANTERN_CCGRID3DACTION_H
#define LANTERN_CCGRID3DACTION_H

// The base of the effects that bend the picture as one continuous mesh (CCGrid3D).

#include "actions/CCGridAction.h"
#include "ccTypes.h"
#include "effects/CCGrid3D.h"

NS_CC_BEGIN

class CC_DLL CCGrid3DAction : public CCGridAction
{
public:
    CCGridBase* getGrid() override;
    bool isGridOfItsKind(CCGridBase* pGrid) const override { return !pGrid->isTiled(); }

    // The points of the target's grid. Without a target, a grid or a grid of this kind they
    // read as (0, 0, 0) and write nothing, with a log line.
    ccVertex3F vertex(const CCPoint& position);
    ccVertex3F originalVertex(const CCPoint& position);
    void setVertex(const CCPoint& position, const ccVertex3F& vertex);

protected:
    // The grid an update may write: see drawableGrid.
    CCGrid3D* drawableGrid3D();

    // Sets each point (i, j) of the drawable grid, border <= i <= W - border and likewise for
    // j, outer loop over i, to what move (i, j, v) makes of its resting position v. Nothing
    // without a drawable grid.
    template <typename Move>
    void movePoints(Move move, int border = 0)
    {
        CCGrid3D* pGrid = drawableGrid3D();
        if (!pGrid)
        {
            return;
        }
        const int w = static_cast<int>(m_sGridSize.width);
        const int h = static_cast<int>(m_sGridSize.height);
        for (int i = border; i <= w - border; ++i)
        {
            for (int j = border; j <= h - border; ++j)
            {
                const CCPoint point(static_cast<float>(i), static_cast<float>(j));
                ccVertex3F v = pGrid->originalVertex(point);
                move(i, j, v);
                pGrid->setVertex(point, v);
            }
        }
    }

private:
    CCGrid3D* targetGrid(const char* operation);
};

NS_CC_END

#endif
