#ifndef LANTERN_CCJUMPBY_H
#define LANTERN_CCJUMPBY_H

// Moves its target by an offset in a number of parabolic jumps of a given height. Moves made
// meanwhile by other actions or by code are kept.

#include "actions/CCActionInterval.h"

NS_CC_BEGIN

class CC_DLL CCJumpBy : public CCActionInterval
{
public:
    CCJumpBy() : m_height(0.0f), m_nJumps(0) {}

    static CCJumpBy* create(float duration, const CCPoint& position, float height, unsigned int jumps);
    bool initWithDuration(float duration, const CCPoint& position, float height, unsigned int jumps);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;
    CCActionInterval* reverse() override;

protected:
    CCPoint m_startPosition;
    CCPoint m_delta;
    float m_height;
    unsigned int m_nJumps;
    CCPoint m_previousPos;
};

NS_CC_END

#endif
