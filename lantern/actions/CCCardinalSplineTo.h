#ifndef LANTERN_CCCARDINALSPLINETO_H
#define LANTERN_CCCARDINALSPLINETO_H

// Moves its target along a cardinal spline through absolute control points, one segment per
// equal share of the duration. Moves made meanwhile by other actions or by code are kept:
// they shift the rest of the path. A path of fewer than two points leaves the target alone.

#include "actions/CCActionInterval.h"
#include "actions/CCPointArray.h"

NS_CC_BEGIN

// The point at t (0 to 1) of the segment from p1 to p2, shaped by p0 and p3. Tension 0.5
// gives the Catmull-Rom curve, 1 straight segments.
CC_DLL CCPoint ccCardinalSplineAt(CCPoint& p0, CCPoint& p1, CCPoint& p2, CCPoint& p3, float tension, float t);

class CC_DLL CCCardinalSplineTo : public CCActionInterval
{
public:
    CCCardinalSplineTo();
    ~CCCardinalSplineTo() override;

    // Null for a null point array.
    static CCCardinalSplineTo* create(float duration, CCPointArray* points, float tension);
    bool initWithDuration(float duration, CCPointArray* points, float tension);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;
    // The same path backwards, over a reversed copy of the points.
    CCActionInterval* reverse() override;
    virtual void updatePosition(CCPoint& newPosition);

    CCPointArray* getPoints() { return m_pPoints; }
    // Retains the new points and releases the old.
    void setPoints(CCPointArray* points);

protected:
    // Fills the copy's spline part: the shared points and the tension.
    void copySplineTo(CCCardinalSplineTo* pCopy);

    CCPointArray* m_pPoints;
    float m_fDeltaT;
    float m_fTension;
    CCPoint m_previousPosition;
    CCPoint m_accumulatedDiff;
};

NS_CC_END

#endif
