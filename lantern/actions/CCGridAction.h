#ifndef LANTERN_CCGRIDACTION_H
#define LANTERN_CCGRIDACTION_H

// The base of the grid effects: an interval action that puts a grid of its size on the target
// when it starts, or continues on the grid already there when that grid was marked for reuse.
// A restart on the grid its last run installed (a repeat's next run) starts that grid again.
// A plain CCGridAction makes no grid and runs as an interval action that touches none.

#include "actions/CCActionInterval.h"
#include "cocoa/CCGeometry.h"

NS_CC_BEGIN

class CCGridBase;

class CC_DLL CCGridAction : public CCActionInterval
{
public:
    CCGridAction() : m_bDrawsOnGrid(false), m_uGridID(0) {}

    // Null, with a log line, for a grid size that is not whole cells, at least 1 x 1, or
    // that has more points than 16-bit indices reach.
    static CCGridAction* create(float duration, const CCSize& gridSize);
    using CCActionInterval::initWithDuration;
    virtual bool initWithDuration(float duration, const CCSize& gridSize);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    CCActionInterval* reverse() override;

    // A new autoreleased grid of this action's size and kind on every call; null here.
    virtual CCGridBase* getGrid();
    // Whether the grid is of the kind getGrid makes (not its size); never here.
    virtual bool isGridOfItsKind(CCGridBase* pGrid) const;
    const CCSize& getGridSize() { return m_sGridSize; }

protected:
    // The target's grid while it is the one this action installed or reused and still has
    // this action's size; null otherwise, so an effect without one changes nothing.
    CCGridBase* drawableGrid();
    // Whether the grid has this action's size in cells.
    bool isOfItsSize(CCGridBase* pGrid) const;

    CCSize m_sGridSize;
    // Set by a start that installed or reused a grid.
    bool m_bDrawsOnGrid;
    // The id of the grid the last start installed or started again; 0 for none.
    unsigned int m_uGridID;
};

NS_CC_END

#endif
