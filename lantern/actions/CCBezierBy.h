#ifndef LANTERN_CCBEZIERBY_H
#define LANTERN_CCBEZIERBY_H

// Moves its target along a cubic Bezier curve given relative to the start position. Moves
// made meanwhile by other actions or by code are kept.

#include "actions/CCActionInterval.h"

NS_CC_BEGIN

// The end point and the two control points of a cubic Bezier curve that starts at (0, 0).
typedef struct _ccBezierConfig
{
    CCPoint endPosition;
    CCPoint controlPoint_1;
    CCPoint controlPoint_2;
} ccBezierConfig;

class CC_DLL CCBezierBy : public CCActionInterval
{
public:
    static CCBezierBy* create(float t, const ccBezierConfig& c);
    bool initWithDuration(float t, const ccBezierConfig& c);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;
    // The curve run backwards from its end, on the configuration of the last start.
    CCActionInterval* reverse() override;

protected:
    ccBezierConfig m_sConfig;
    CCPoint m_startPosition;
    CCPoint m_previousPosition;
};

NS_CC_END

#endif
