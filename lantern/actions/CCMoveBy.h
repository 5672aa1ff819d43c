#ifndef LANTERN_CCMOVEBY_H
#define LANTERN_CCMOVEBY_H

// Moves its target by an offset. Moves made meanwhile by other actions or by code are kept:
// they are added to the start position.

#include "actions/CCActionInterval.h"

NS_CC_BEGIN

class CC_DLL CCMoveBy : public CCActionInterval
{
public:
    static CCMoveBy* create(float duration, const CCPoint& deltaPosition);
    bool initWithDuration(float duration, const CCPoint& deltaPosition);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;
    // A move by minus the delta of the last start.
    CCActionInterval* reverse() override;

protected:
    CCPoint m_positionDelta;
    CCPoint m_startPosition;
    CCPoint m_previousPosition;
};

NS_CC_END

#endif
