/*
 * Creates and copies offset splines with the tension fixed at 0.5, which makes the factor s in
 * ccCardinalSplineAt (1 - 0.5) * 0.5 = 0.25. A copy shares the original's point array.
 */
#include "actions/CCCatmullRomBy.h"

#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

namespace {

const float kCatmullRomTension = 0.5f;

}

CCCatmullRomBy* CCCatmullRomBy::create(float duration, CCPointArray* points)
{
    return createAutoreleased(new CCCatmullRomBy(), [&](CCCatmullRomBy* p) { return p->initWithDuration(duration, points); });
}

bool CCCatmullRomBy::initWithDuration(float duration, CCPointArray* points)
{
    return CCCardinalSplineBy::initWithDuration(duration, points, kCatmullRomTension);
}

CCObject* CCCatmullRomBy::copyWithZone(CCZone* pZone)
{
    return copyAs<CCCatmullRomBy>(pZone, [this](CCCatmullRomBy* pCopy) { copySplineTo(pCopy); });
}

NS_CC_END
