#ifndef LANTERN_CCSTOPGRID_H
#define LANTERN_CCSTOPGRID_H

// Switches the target's active grid off, so the node is drawn normally again; the grid stays
// on the node.

#include "actions/CCActionInstant.h"

NS_CC_BEGIN

class CC_DLL CCStopGrid : public CCActionInstant
{
public:
    static CCStopGrid* create();

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
};

NS_CC_END

#endif
