#ifndef LANTERN_CCPOINTARRAY_H
#define LANTERN_CCPOINTARRAY_H

// The control points of a spline path: an ordered list of points, each owned by the array.
// Indexes beyond the list are refused with a log line; reads beyond the end give the last
// point, and an empty array reads as (0, 0).

#include <vector>

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CC_DLL CCPointArray : public CCObject
{
public:
    CCPointArray();
    ~CCPointArray() override;
    CCPointArray(const CCPointArray&) = delete;
    CCPointArray& operator=(const CCPointArray&) = delete;

    // An empty array; the capacity is only a hint.
    static CCPointArray* create(unsigned int capacity);
    bool initWithCapacity(unsigned int capacity);

    void addControlPoint(CCPoint controlPoint);
    // Before the point at index; index may be the count (appends).
    void insertControlPoint(CCPoint& controlPoint, unsigned int index);
    void replaceControlPoint(CCPoint& controlPoint, unsigned int index);
    // The point at min(index, count - 1).
    CCPoint getControlPointAtIndex(unsigned int index);
    void removeControlPointAtIndex(unsigned int index);
    unsigned int count();

    // A new autoreleased array of the points in reverse order.
    CCPointArray* reverse();
    void reverseInline();

    // A new array (not autoreleased) with copies of the points.
    CCObject* copyWithZone(CCZone* pZone) override;

    const std::vector<CCPoint*>* getControlPoints();
    // Takes the list and its points; the previous ones are freed.
    void setControlPoints(std::vector<CCPoint*>* controlPoints);

private:
    void freePoints();

    std::vector<CCPoint*>* m_pControlPoints;
};

NS_CC_END

#endif
