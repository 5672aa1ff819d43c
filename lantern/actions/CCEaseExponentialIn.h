#ifndef LANTERN_CCEASEEXPONENTIALIN_H
#define LANTERN_CCEASEEXPONENTIALIN_H

// Eases in exponentially; it ends at 0.999, not 1.

#include "actions/CCActionEase.h"

NS_CC_BEGIN

class CC_DLL CCEaseExponentialIn : public CCActionEase
{
public:
    static CCEaseExponentialIn* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    // An exponential ease-out of the inner reverse.
    CCActionInterval* reverse() override;

private:
    float curve(float time);
};

NS_CC_END

#endif
