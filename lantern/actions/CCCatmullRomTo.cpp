/*
 * Creates and copies absolute splines with the tension fixed at 0.5, which makes the factor s in
 * ccCardinalSplineAt (1 - 0.5) * 0.5 = 0.25. A copy shares the original's point array.
 */
#include "actions/CCCatmullRomTo.h"

#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

namespace {

const float kCatmullRomTension = 0.5f;

}

CCCatmullRomTo* CCCatmullRomTo::create(float duration, CCPointArray* points)
{
    return createAutoreleased(new CCCatmullRomTo(), [&](CCCatmullRomTo* p) { return p->initWithDuration(duration, points); });
}

bool CCCatmullRomTo::initWithDuration(float duration, CCPointArray* points)
{
    return CCCardinalSplineTo::initWithDuration(duration, points, kCatmullRomTension);
}

CCObject* CCCatmullRomTo::copyWithZone(CCZone* pZone)
{
    return copyAs<CCCatmullRomTo>(pZone, [this](CCCatmullRomTo* pCopy) { copySplineTo(pCopy); });
}

NS_CC_END
