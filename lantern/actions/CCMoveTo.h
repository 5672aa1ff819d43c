#ifndef LANTERN_CCMOVETO_H
#define LANTERN_CCMOVETO_H

// Moves its target to a position: the offset is taken anew at every start.

#include "actions/CCMoveBy.h"

NS_CC_BEGIN

class CC_DLL CCMoveTo : public CCMoveBy
{
public:
    static CCMoveTo* create(float duration, const CCPoint& position);
    bool initWithDuration(float duration, const CCPoint& position);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;

protected:
    CCPoint m_endPosition;
};

NS_CC_END

#endif
