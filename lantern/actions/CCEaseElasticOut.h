#ifndef LANTERN_CCEASEELASTICOUT_H
#define LANTERN_CCEASEELASTICOUT_H

// Eases out with a swing past the end that dies away.

#include "actions/CCEaseElastic.h"

NS_CC_BEGIN

class CC_DLL CCEaseElasticOut : public CCEaseElastic
{
public:
    static CCEaseElasticOut* create(CCActionInterval* pAction, float fPeriod = 0.3f);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    // An elastic ease-in of the inner reverse with the same period.
    CCActionInterval* reverse() override;

private:
    float curve(float time);
};

NS_CC_END

#endif
