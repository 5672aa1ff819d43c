#ifndef LANTERN_CCEASEBOUNCEINOUT_H
#define LANTERN_CCEASEBOUNCEINOUT_H

// Eases in and out with bounces at both ends.

#include "actions/CCEaseBounce.h"

NS_CC_BEGIN

class CC_DLL CCEaseBounceInOut : public CCEaseBounce
{
public:
    static CCEaseBounceInOut* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;

private:
    float curve(float time);
};

NS_CC_END

#endif
