#ifndef LANTERN_CCEASEOUT_H
#define LANTERN_CCEASEOUT_H

// Eases out: powf (t, 1 / rate), slow at the end.

#include "actions/CCEaseRateAction.h"

NS_CC_BEGIN

class CC_DLL CCEaseOut : public CCEaseRateAction
{
public:
    static CCEaseOut* create(CCActionInterval* pAction, float fRate);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    // An ease-out of the inner reverse with rate 1 / rate.
    CCActionInterval* reverse() override;

private:
    float curve(float time);
};

NS_CC_END

#endif
