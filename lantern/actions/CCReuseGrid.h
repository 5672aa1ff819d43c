#ifndef LANTERN_CCREUSEGRID_H
#define LANTERN_CCREUSEGRID_H

// Lets the next grid actions started on the target continue on its active grid, from the
// shape it has then, instead of installing a fresh one.

#include "actions/CCActionInstant.h"

NS_CC_BEGIN

class CC_DLL CCReuseGrid : public CCActionInstant
{
public:
    CCReuseGrid() : m_nTimes(0) {}

    static CCReuseGrid* create(int times);
    bool initWithTimes(int times);

    CCObject* copyWithZone(CCZone* pZone) override;
    // Adds the times to the reuse count of the target's grid, when that grid is active.
    void startWithTarget(CCNode* pTarget) override;

protected:
    int m_nTimes;
};

NS_CC_END

#endif
