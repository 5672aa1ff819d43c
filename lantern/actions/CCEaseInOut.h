#ifndef LANTERN_CCEASEINOUT_H
#define LANTERN_CCEASEINOUT_H

// Eases in and out: the rate curve over each half, mirrored in the second.

#include "actions/CCEaseRateAction.h"

NS_CC_BEGIN

class CC_DLL CCEaseInOut : public CCEaseRateAction
{
public:
    static CCEaseInOut* create(CCActionInterval* pAction, float fRate);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    // The same rate around the inner reverse.
    CCActionInterval* reverse() override;

private:
    float curve(float time);
};

NS_CC_END

#endif
