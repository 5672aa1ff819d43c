#ifndef LANTERN_CCEASEBOUNCE_H
#define LANTERN_CCEASEBOUNCE_H

// The base of the bounce eases, which land like a dropped ball. Its own curve is t.

#include "actions/CCActionEase.h"

NS_CC_BEGIN

class CC_DLL CCEaseBounce : public CCActionEase
{
public:
    static CCEaseBounce* create(CCActionInterval* pAction);

    // The ball's height at t: 1 at 1 / 2.75, 2 / 2.75, 2.5 / 2.75 and 1, with dips between.
    float bounceTime(float time);

    CCObject* copyWithZone(CCZone* pZone) override;
    CCActionInterval* reverse() override;
};

NS_CC_END

#endif
