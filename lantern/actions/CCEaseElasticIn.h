#ifndef LANTERN_CCEASEELASTICIN_H
#define LANTERN_CCEASEELASTICIN_H

// Eases in with a swing that grows before the start is left.

#include "actions/CCEaseElastic.h"

NS_CC_BEGIN

class CC_DLL CCEaseElasticIn : public CCEaseElastic
{
public:
    static CCEaseElasticIn* create(CCActionInterval* pAction, float fPeriod = 0.3f);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    // An elastic ease-out of the inner reverse with the same period.
    CCActionInterval* reverse() override;

private:
    float curve(float time);
};

NS_CC_END

#endif
