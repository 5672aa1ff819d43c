#ifndef LANTERN_CCJUMPTO_H
#define LANTERN_CCJUMPTO_H

// Jumps its target to a position: the offset is taken anew at every start, so a repeat or a
// copy lands on the destination too.

#include "actions/CCJumpBy.h"

NS_CC_BEGIN

class CC_DLL CCJumpTo : public CCJumpBy
{
public:
    static CCJumpTo* create(float duration, const CCPoint& position, float height, int jumps);
    bool initWithDuration(float duration, const CCPoint& position, float height, int jumps);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;

protected:
    CCPoint m_destination;
};

NS_CC_END

#endif
