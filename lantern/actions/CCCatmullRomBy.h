/*
 * Declares the offset Catmull-Rom action. Its two-argument init fixes the tension, and the base's
 * three-argument init stays callable through the using line.
 */
#ifndef LANTERN_CCCATMULLROMBY_H
#define LANTERN_CCCATMULLROMBY_H

// The Catmull-Rom path: a cardinal spline of tension 0.5.

#include "actions/CCCardinalSplineBy.h"

NS_CC_BEGIN

class CC_DLL CCCatmullRomBy : public CCCardinalSplineBy
{
public:
    static CCCatmullRomBy* create(float duration, CCPointArray* points);
    bool initWithDuration(float duration, CCPointArray* points);
    using CCCardinalSplineBy::initWithDuration;

    CCObject* copyWithZone(CCZone* pZone) override;
};

NS_CC_END

#endif
