/*
 * Declares the absolute Catmull-Rom action. Its two-argument init fixes the tension, and the
 * base's three-argument init stays callable through the using line.
 */
#ifndef LANTERN_CCCATMULLROMTO_H
#define LANTERN_CCCATMULLROMTO_H

// The Catmull-Rom path: a cardinal spline of tension 0.5.

#include "actions/CCCardinalSplineTo.h"

NS_CC_BEGIN

class CC_DLL CCCatmullRomTo : public CCCardinalSplineTo
{
public:
    static CCCatmullRomTo* create(float duration, CCPointArray* points);
    bool initWithDuration(float duration, CCPointArray* points);
    using CCCardinalSplineTo::initWithDuration;

    CCObject* copyWithZone(CCZone* pZone) override;
};

NS_CC_END

#endif
