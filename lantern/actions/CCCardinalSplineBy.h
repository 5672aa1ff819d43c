#ifndef LANTERN_CCCARDINALSPLINEBY_H
#define LANTERN_CCCARDINALSPLINEBY_H

// A cardinal spline whose control points are offsets from the position found at start, the
// first usually (0, 0).

#include "actions/CCCardinalSplineTo.h"

NS_CC_BEGIN

class CC_DLL CCCardinalSplineBy : public CCCardinalSplineTo
{
public:
    CCCardinalSplineBy();

    static CCCardinalSplineBy* create(float duration, CCPointArray* points, float tension);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    // Offsets that retrace the path from its end back to its start.
    CCActionInterval* reverse() override;
    void updatePosition(CCPoint& newPosition) override;

protected:
    // The reversed offsets of the points, as a new autoreleased array.
    CCPointArray* reversedOffsets();

    CCPoint m_startPosition;
};

NS_CC_END

#endif
