#ifndef LANTERN_CCEASEIN_H
#define LANTERN_CCEASEIN_H

// Eases in: powf (t, rate), slow at the start.

#include "actions/CCEaseRateAction.h"

NS_CC_BEGIN

class CC_DLL CCEaseIn : public CCEaseRateAction
{
public:
    static CCEaseIn* create(CCActionInterval* pAction, float fRate);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    // An ease-in of the inner reverse with rate 1 / rate.
    CCActionInterval* reverse() override;

private:
    float curve(float time);
};

NS_CC_END

#endif
