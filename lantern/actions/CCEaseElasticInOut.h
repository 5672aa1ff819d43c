#ifndef LANTERN_CCEASEELASTICINOUT_H
#define LANTERN_CCEASEELASTICINOUT_H

// Eases in and out with swings at both ends. A period of 0 becomes 0.45 at the first
// update between the ends.

#include "actions/CCEaseElastic.h"

NS_CC_BEGIN

class CC_DLL CCEaseElasticInOut : public CCEaseElastic
{
public:
    static CCEaseElasticInOut* create(CCActionInterval* pAction, float fPeriod = 0.3f);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    // The same period around the inner reverse.
    CCActionInterval* reverse() override;

private:
    float curve(float time);
};

NS_CC_END

#endif
